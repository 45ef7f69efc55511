// XMPMeta::SerializeToBuffer: the canonical RDF/XML of the node tree, in the compact form other
// XMP writers use: simple values that need nothing else are attributes of the element that holds
// them. The parser reads attributes before elements, so only the simple values ahead of a
// schema's or structure's first other child become attributes: reading the packet back gives
// every child in its order.
//
//   packet wrapper (<?xpacket?>, x:xmpmeta) unless omitted
//   rdf:RDF, then one rdf:Description per schema, declaring the namespaces its subtree uses;
//     its leading simple top-level properties are attributes, the others elements
//   simple value        <pfx:name>text</pfx:name>, <pfx:name/> when empty,
//                       <pfx:name rdf:resource="uri"/> for a URI
//   structure           simple fields only:      <pfx:name pfx:a="1" pfx:b="2"/>
//                       first field not simple:  <pfx:name rdf:parseType="Resource"> fields </pfx:name>
//                       simple fields, then not: <pfx:name><rdf:Description pfx:a="1"> other fields
//                                                </rdf:Description></pfx:name>
//                       no fields:               <pfx:name rdf:parseType="Resource"/>
//   array               <pfx:name><rdf:Bag> <rdf:li>...</rdf:li> </rdf:Bag></pfx:name>
//   xml:lang            an attribute of the element
//   other qualifiers    <pfx:name rdf:parseType="Resource"><rdf:value>...</rdf:value> quals </pfx:name>
// A simple value counts as simple here when it has no qualifiers and is no URI. Each level of the
// data model takes at most three elements (a qualified array: the element, rdf:value and the
// container), which keeps every tree the data model allows within the parser's element depth.

#include <korvelxmp/XMPMeta.h>

#include <map>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPNamespaces.h>
#include "XMPNames.h"
#include "XMPNode.h"

namespace korvel {
namespace xmp {
namespace {

constexpr char kIndentUnit = ' ';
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

/// A node that an attribute can hold.
bool IsSimple(Node const& node) {
  return !node.IsComposite() && node.qualifiers.empty() && !(node.options & kProp_ValueIsURI);
}

/// How many of the children, from the first, are written as attributes.
std::size_t LeadingSimpleChildren(ChildList const& children) {
  std::size_t count = 0;
  while (count < children.size() && IsSimple(*children[count])) ++count;
  return count;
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
  void Indent(int level) { out_.append(static_cast<std::size_t>(level), kIndentUnit); }

  /// The registered prefix of uri; a namespace that lost its registration gets a new one.
  std::string const& Prefix(std::string const* uri) {
    if (uri == lastURI_) return *lastPrefix_;
    auto known = prefixes_.find(uri);
    if (known == prefixes_.end()) {
      std::string prefix;
      if (!GetNamespacePrefix(*uri, &prefix)) RegisterNamespace(*uri, "ns", &prefix);
      known = prefixes_.emplace(uri, prefix).first;
    }
    lastURI_ = uri;
    lastPrefix_ = &known->second;
    return known->second;
  }

  void CollectNamespaces(Node const& node, std::map<std::string, std::string const*>& used) {
    if (node.ns != EmptyNS() && node.ns != XmlNS() && node.ns != RdfNS() && node.ns != lastCollected_) {
      used.emplace(Prefix(node.ns), node.ns);
      lastCollected_ = node.ns;
    }
    for (auto const& child : node.children) CollectNamespaces(*child, used);
    for (auto const& qual : node.qualifiers) CollectNamespaces(*qual, used);
  }

  void AppendName(Node const& node) {
    if (node.name == kArrayItemName && node.ns == EmptyNS()) {
      out_ += "rdf:li";
      return;
    }
    out_ += Prefix(node.ns);
    out_ += ':';
    out_ += node.name;
  }

  /// Writes node as an attribute on a line of its own.
  void WriteAttribute(Node const& node, int indent) {
    out_ += '\n';
    Indent(indent);
    AppendName(node);
    out_ += "=\"";
    AppendEscaped(out_, node.value, true);
    out_ += '"';
  }

  void WriteEndTag(Node const* node, char const* name, int indent) {
    Indent(indent);
    out_ += "</";
    if (node) AppendName(*node); else out_ += name;
    out_ += ">\n";
  }

  void WriteSchema(Node const& schema, int indent) {
    std::map<std::string, std::string const*> used;
    lastCollected_ = nullptr;
    used.emplace(Prefix(schema.ns), schema.ns);
    for (auto const& prop : schema.children) CollectNamespaces(*prop, used);

    Indent(indent);
    out_ += "<rdf:Description rdf:about=\"";
    AppendEscaped(out_, impl_.objectName, true);
    out_ += '"';
    for (auto const& [prefix, uri] : used) {
      out_ += '\n';
      Indent(indent + 1);
      out_ += "xmlns:";
      out_ += prefix;
      out_ += "=\"";
      AppendEscaped(out_, *uri, true);
      out_ += '"';
    }
    std::size_t const attributes = LeadingSimpleChildren(schema.children);
    for (std::size_t i = 0; i < attributes; ++i) WriteAttribute(*schema.children[i], indent + 1);
    if (attributes == schema.children.size()) {
      out_ += "/>\n";
      return;
    }
    out_ += ">\n";
    for (std::size_t i = attributes; i < schema.children.size(); ++i)
      WriteElement(*schema.children[i], indent + 1, 1);
    WriteEndTag(nullptr, "rdf:Description", indent);
  }

  /// Writes node, a property, field, array item or qualifier at data-model depth depth, as an
  /// element.
  void WriteElement(Node const& node, int indent, std::size_t depth) {
    // The data model refuses deeper trees when they are set or parsed; the writer holds to the
    // same bound rather than trust every way a tree can be made.
    if (depth > kMaxNodeDepth)
      ThrowXMPError(kErr_BadSerialize, "The data model nests deeper than " +
                                           std::to_string(kMaxNodeDepth) + " levels");
    Indent(indent);
    out_ += '<';
    AppendName(node);
    std::string const* const lang = node.Lang();
    if (lang) {
      out_ += " xml:lang=\"";
      AppendEscaped(out_, *lang, true);
      out_ += '"';
    }
    if (node.qualifiers.size() > (lang ? 1u : 0u)) {
      // The value moves into rdf:value and the qualifiers other than xml:lang become fields
      // beside it.
      out_ += " rdf:parseType=\"Resource\">\n";
      Indent(indent + 1);
      out_ += "<rdf:value";
      WriteBody(node, nullptr, "rdf:value", indent + 1, depth);
      for (auto const& qual : node.qualifiers) {
        if (qual.get() != node.qualifiers.front().get() || !lang) WriteElement(*qual, indent + 1, depth + 1);
      }
      WriteEndTag(&node, nullptr, indent);
      return;
    }
    WriteBody(node, &node, nullptr, indent, depth);
  }

  /// The rest of an element whose start tag is open ("<name" and its attributes are written):
  /// node's value in its form, then the end tag, named by nameNode or else by name.
  void WriteBody(Node const& node, Node const* nameNode, char const* name, int indent,
                 std::size_t depth) {
    if (node.IsStruct()) {
      WriteStructBody(node, nameNode, name, indent, depth);
      return;
    }
    if (node.IsArray()) {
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
        for (auto const& item : node.children) WriteElement(*item, indent + 2, depth + 1);
        WriteEndTag(nullptr, container, indent + 1);
      }
      WriteEndTag(nameNode, name, indent);
      return;
    }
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
    out_ += "</";
    if (nameNode) AppendName(*nameNode); else out_ += name;
    out_ += ">\n";
  }

  void WriteStructBody(Node const& node, Node const* nameNode, char const* name, int indent,
                       std::size_t depth) {
    std::size_t const attributes = LeadingSimpleChildren(node.children);
    if (node.children.empty()) {
      out_ += " rdf:parseType=\"Resource\"/>\n";
      return;
    }
    if (attributes == node.children.size()) {
      for (auto const& field : node.children) WriteAttribute(*field, indent + 1);
      out_ += "/>\n";
      return;
    }
    if (attributes == 0) {
      out_ += " rdf:parseType=\"Resource\">\n";
      for (auto const& field : node.children) WriteElement(*field, indent + 1, depth + 1);
      WriteEndTag(nameNode, name, indent);
      return;
    }
    out_ += ">\n";
    Indent(indent + 1);
    out_ += "<rdf:Description";
    for (std::size_t i = 0; i < attributes; ++i) WriteAttribute(*node.children[i], indent + 2);
    out_ += ">\n";
    for (std::size_t i = attributes; i < node.children.size(); ++i)
      WriteElement(*node.children[i], indent + 2, depth + 1);
    WriteEndTag(nullptr, "rdf:Description", indent + 1);
    WriteEndTag(nameNode, name, indent);
  }

  XMPMeta::Impl const& impl_;
  OptionBits options_;
  std::string out_;
  std::map<std::string const*, std::string> prefixes_;
  std::string const* lastURI_ = nullptr;
  std::string const* lastPrefix_ = nullptr;
  std::string const* lastCollected_ = nullptr;
};

}  // namespace

std::string XMPMeta::SerializeToBuffer(OptionBits options) const {
  return Writer(*impl_, options).Write();
}

}  // namespace xmp
}  // namespace korvel
