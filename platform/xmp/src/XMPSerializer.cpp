// XMPMeta::SerializeToBuffer: the canonical RDF/XML of the node tree.
//
//   packet wrapper (<?xpacket?>, x:xmpmeta) unless omitted
//   rdf:RDF, then one rdf:Description per schema, declaring the namespaces its subtree uses
//   simple value        <pfx:name>text</pfx:name>, or <pfx:name rdf:resource="uri"/>
//   structure           <pfx:name rdf:parseType="Resource"> fields </pfx:name>
//   array               <pfx:name><rdf:Bag> <rdf:li>...</rdf:li> </rdf:Bag></pfx:name>
//   xml:lang            an attribute of the element
//   other qualifiers    <pfx:name rdf:parseType="Resource"><rdf:value>...</rdf:value> quals </pfx:name>
// The compact option writes simple unqualified top-level properties as attributes instead.

#include <korvelxmp/XMPMeta.h>

#include <map>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPNamespaces.h>
#include "XMPNode.h"

namespace korvel {
namespace xmp {
namespace {

// Turns the node tree of an XMP object into RDF/XML text in one walk. Write puts the outer
// elements in place and hands each schema that has properties to WriteSchema, which first gathers
// the namespaces of the whole subtree, because they are declared on the opening tag, ahead of the
// elements that use them. WriteProperty then writes an element's name, language and qualifiers,
// and WriteValueBody its value, going back to WriteProperty for fields and items. The text grows
// in out_ strictly in document order, so a Writer serves for one call of Write.
constexpr char kIndentUnit[] = "  ";
// A hex escape takes in as many hex digits as follow it, so a digit or a letter from a to f put
// straight after \xBF would change the byte.
constexpr char kPacketHeader[] = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";

// Works byte by byte, which suits UTF-8: the bytes of a multi-byte character are never equal to
// these ASCII characters. Line feeds and tabs are escaped only in attributes, where an XML reader
// would turn the literal characters into spaces; in element text they survive as they are.
void AppendEscaped(std::string& out, std::string_view text, bool inAttribute) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': if (inAttribute) out += "&quot;"; else out += c; break;
      case '\r': out += "&#xD;"; break;  // a literal CR would be read back as LF
      case '\n': if (inAttribute) out += "&#xA;"; else out += c; break;
      case '\t': if (inAttribute) out += "&#x9;"; else out += c; break;
      default: out += c;
    }
  }
}

class Writer {
 public:
  Writer(XMPMeta::Impl const& impl, OptionBits options) : impl_(impl), options_(options) {}

  std::string Write() {
    int indent = 0;
    if (!(options_ & kSerialize_OmitPacketWrapper)) {
      out_ += kPacketHeader;
      out_ += "<x:xmpmeta xmlns:x=\"";
      out_ += ns::kPacketWrapper;
      out_ += "\">\n";
      indent = 1;
    }
    Indent(indent);
    out_ += "<rdf:RDF xmlns:rdf=\"";
    out_ += ns::kRDF;
    out_ += "\">\n";
    bool wroteDescription = false;
    for (auto const& schema : impl_.root.children) {
      // A schema node without properties would give an empty description that only declares a
      // namespace, so it is left out and does not count as written.
      if (schema->children.empty()) continue;
      WriteSchema(*schema, indent + 1);
      wroteDescription = true;
    }
    if (!wroteDescription && !impl_.objectName.empty()) {
      // An object with a name and no properties still says which resource it describes.
      Indent(indent + 1);
      out_ += "<rdf:Description rdf:about=\"";
      AppendEscaped(out_, impl_.objectName, true);
      out_ += "\"/>\n";
    }
    Indent(indent);
    out_ += "</rdf:RDF>\n";
    if (!(options_ & kSerialize_OmitPacketWrapper)) {
      out_ += "</x:xmpmeta>\n";
      out_ += (options_ & kSerialize_ReadOnlyPacket) ? "<?xpacket end=\"r\"?>" : "<?xpacket end=\"w\"?>";
    }
    // out_ is a member, so a plain return would copy it; the move leaves this Writer without its
    // text.
    return std::move(out_);
  }

 private:
  void Indent(int level) {
    for (int i = 0; i < level; ++i) out_ += kIndentUnit;
  }

  /// The registered prefix of uri; a namespace that lost its registration gets a new one.
  std::string const& Prefix(std::string const* uri) {
    // Looks up by address, not by text, which works because namespace strings are interned: one
    // URI has one pointer.
    auto const known = prefixes_.find(uri);
    if (known != prefixes_.end()) return known->second;
    std::string prefix;
    // "ns" is only a suggestion; the prefix used is the one the registry hands back. Serializing a
    // const object can thus add to the namespace registry.
    if (!GetNamespacePrefix(*uri, &prefix)) RegisterNamespace(*uri, "ns", &prefix);
    return prefixes_.emplace(uri, prefix).first->second;
  }

  // Goes through children and qualifiers alike, since both end up as elements with a prefix. Three
  // namespaces need no declaration: the empty one of array items, xml, which XML itself
  // predefines, and rdf, which is declared on rdf:RDF.
  void CollectNamespaces(Node const& node, std::map<std::string, std::string const*>& used) {
    if (node.ns != EmptyNS() && node.ns != XmlNS() && node.ns != RdfNS())
      used.emplace(Prefix(node.ns), node.ns);
    for (auto const& child : node.children) CollectNamespaces(*child, used);
    for (auto const& qual : node.qualifiers) CollectNamespaces(*qual, used);
  }

  // An attribute can hold nothing but text, so structures, arrays, qualified values and URI
  // values, which need rdf:resource, stay elements.
  static bool IsCompactAttribute(Node const& prop) {
    return !prop.IsComposite() && prop.qualifiers.empty() && !(prop.options & kProp_ValueIsURI);
  }

  void WriteSchema(Node const& schema, int indent) {
    // Keyed by prefix, so the declarations come out sorted and without repeats, and the same tree
    // gives the same text.
    std::map<std::string, std::string const*> used;
    used.emplace(Prefix(schema.ns), schema.ns);
    for (auto const& prop : schema.children) CollectNamespaces(*prop, used);

    Indent(indent);
    out_ += "<rdf:Description rdf:about=\"";
    AppendEscaped(out_, impl_.objectName, true);
    out_ += '"';
    for (auto const& [prefix, uri] : used) {
      out_ += "\n";
      Indent(indent + 2);
      out_ += "xmlns:" + prefix + "=\"";
      AppendEscaped(out_, *uri, true);
      out_ += '"';
    }
    bool const compact = (options_ & kSerialize_UseCompactFormat) != 0;
    // Attributes have to be complete before the tag is closed, hence two passes over the
    // properties: this one writes the compact ones and notes whether elements remain for the
    // second.
    bool hasElements = false;
    for (auto const& prop : schema.children) {
      if (compact && IsCompactAttribute(*prop)) {
        out_ += "\n";
        Indent(indent + 2);
        out_ += Prefix(prop->ns) + ":" + prop->name + "=\"";
        AppendEscaped(out_, prop->value, true);
        out_ += '"';
      } else {
        hasElements = true;
      }
    }
    if (!hasElements) {
      out_ += "/>\n";
      return;
    }
    out_ += ">\n";
    for (auto const& prop : schema.children) {
      if (!(compact && IsCompactAttribute(*prop))) WriteProperty(*prop, indent + 1);
    }
    Indent(indent);
    out_ += "</rdf:Description>\n";
  }

  std::string ElementName(Node const& node) {
    // Both tests are needed: a property in a real namespace could have the same local name as an
    // array item.
    if (node.name == kArrayItemName && node.ns == EmptyNS()) return "rdf:li";
    return Prefix(node.ns) + ":" + node.name;
  }

  void WriteProperty(Node const& node, int indent) {
    std::string const element = ElementName(node);
    Indent(indent);
    out_ += '<';
    out_ += element;
    if (std::string const* lang = node.Lang()) {
      out_ += " xml:lang=\"";
      AppendEscaped(out_, *lang, true);
      out_ += '"';
    }
    // The language is already written as an attribute, so it is not counted. With xml:lang and one
    // note the result is 1 and the value moves into rdf:value; with xml:lang alone it is 0 and the
    // element keeps its plain form.
    std::size_t const otherQualifiers = node.qualifiers.size() - (node.Lang() ? 1 : 0);
    if (otherQualifiers != 0) {
      out_ += " rdf:parseType=\"Resource\">\n";
      WriteValue(node, "rdf:value", indent + 1);
      for (auto const& qual : node.qualifiers) {
        // Skips the first qualifier when there is a language, which relies on xml:lang being kept
        // at the front of the list.
        if (&*qual != node.qualifiers.front().get() || !node.Lang()) WriteProperty(*qual, indent + 1);
      }
      Indent(indent);
      out_ += "</" + element + ">\n";
      return;
    }
    WriteValueBody(node, element, indent);
  }

  /// Writes <element> with node's value (not its qualifiers) as a whole element.
  void WriteValue(Node const& node, std::string const& element, int indent) {
    Indent(indent);
    out_ += '<';
    out_ += element;
    WriteValueBody(node, element, indent);
  }

  /// The rest of an element whose "<name" and attributes are written: the value's form.
  void WriteValueBody(Node const& node, std::string const& element, int indent) {
    if (node.IsStruct()) {
      out_ += " rdf:parseType=\"Resource\"";
      if (node.children.empty()) {
        out_ += "/>\n";
        return;
      }
      out_ += ">\n";
      for (auto const& field : node.children) WriteProperty(*field, indent + 1);
      Indent(indent);
      out_ += "</" + element + ">\n";
      return;
    }
    if (node.IsArray()) {
      // Alternate is tested before ordered, so an array with both flags becomes rdf:Alt.
      char const* const container = (node.options & kProp_ArrayIsAlternate) ? "rdf:Alt"
                                    : (node.options & kProp_ArrayIsOrdered)  ? "rdf:Seq"
                                                                             : "rdf:Bag";
      out_ += ">\n";
      Indent(indent + 1);
      out_ += '<';
      out_ += container;
      if (node.children.empty()) {
        out_ += "/>\n";
      } else {
        out_ += ">\n";
        for (auto const& item : node.children) WriteProperty(*item, indent + 2);
        Indent(indent + 1);
        out_ += "</";
        out_ += container;
        out_ += ">\n";
      }
      Indent(indent);
      out_ += "</" + element + ">\n";
      return;
    }
    // Comes before the test for an empty value, so an empty URI is still written as
    // rdf:resource="" and keeps its kind.
    if (node.options & kProp_ValueIsURI) {
      out_ += " rdf:resource=\"";
      AppendEscaped(out_, node.value, true);
      out_ += "\"/>\n";
      return;
    }
    if (node.value.empty()) {
      out_ += "/>\n";
      return;
    }
    out_ += '>';
    AppendEscaped(out_, node.value, false);
    out_ += "</" + element + ">\n";
  }

  XMPMeta::Impl const& impl_;
  OptionBits options_;
  std::string out_;
  std::map<std::string const*, std::string> prefixes_;
};

}  // namespace

std::string XMPMeta::SerializeToBuffer(OptionBits options) const {
  return Writer(*impl_, options).Write();
}

}  // namespace xmp
}  // namespace korvel
