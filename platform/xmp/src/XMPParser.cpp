// XMPMeta::ParseFromBuffer: RDF/XML to the node tree, on expat with namespace processing.
//
// The parser keeps one frame per open element; the frame's context says what the element may
// contain:
//   outside     elements around rdf:RDF (the packet wrapper or anything else), skipped
//   rdf         rdf:RDF: only rdf:Description
//   description a top-level rdf:Description: property elements of any schema
//   property    a property element (or rdf:li) not yet known to be simple or composite: text, or
//               one rdf:Bag/Seq/Alt, or one nested rdf:Description
//   resource    the fields of a structure (rdf:parseType="Resource" or a nested description);
//               an rdf:value among them makes the others qualifiers
//   container   rdf:Bag/Seq/Alt: only rdf:li
// Errors are recorded in the handler, which stops expat; nothing is thrown through expat's frames.
// DTDs are refused outright, which also keeps entity expansion out. Nesting is bounded twice: in
// elements, and in levels of the data model (kMaxNodeDepth, the bound the setters keep), so that
// whatever is read can be written and read again.

#include <korvelxmp/XMPMeta.h>

#include <expat.h>
#include <climits>
#include <map>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <korvelxmp/XMPNamespaceRegistry.h>
#include <korvelxmp/XMPNamespaces.h>
#include <korvelxmp/XMPPath.h>
#include "XMPNames.h"
#include "XMPNode.h"

namespace korvel {
namespace xmp {
namespace {

constexpr std::size_t kMaxElementDepth = 512;
// The writer takes at most three elements for each level of the data model (a qualified array:
// the element, rdf:value and the container), below x:xmpmeta, rdf:RDF and rdf:Description, and
// one more for the rdf:value of a qualified leaf.
static_assert(3 + 3 * kMaxNodeDepth + 1 <= kMaxElementDepth,
              "the parser reads every packet the writer writes");
// Real packets use a few dozen namespaces; the bound keeps one packet from flooding the
// process-wide registry.
constexpr std::size_t kMaxNamespaces = 1024;
// Nodes with more children than this get a name index, so that duplicate checks stay linear.
constexpr std::size_t kIndexThreshold = 16;
constexpr char kNameSeparator = '\x01';
constexpr std::size_t kMaxChunk = 1u << 28;

// The context picks the branch in StartElement, EndElement and Text, so a new context needs a
// decision in all three.
enum class Context : unsigned char {
  kOutside,
  kSkip,
  kRDF,
  kDescription,
  kProperty,
  kResource,
  kContainer,
};

struct Frame {
  explicit Frame(Context frameContext, Node* frameNode = nullptr, std::size_t nodeDepth = 0)
      : context(frameContext), node(frameNode), depth(nodeDepth) {}
  Context context;
  Node* node = nullptr;
  std::size_t depth = 0;         // node's level in the data model (1: a top-level property)
  bool mustBeEmpty = false;      // rdf:resource, rdf:value or property attributes were given
  bool hasChildElement = false;
  std::string text;
};

/// An element or attribute name split by expat: namespace (interned; EmptyNS() when none) and
/// local name.
struct Name {
  // Interned strings have one address per URI, which is why namespaces are compared by pointer
  // throughout the parser.
  std::string const* ns;
  // A view into expat's own string, valid only during the callback; whatever outlives the callback
  // must copy it.
  std::string_view local;
};

// Empty text counts as whitespace too.
bool IsWhitespace(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  }
  return true;
}

// The name is a view, so a key kept in an index must point at a string inside a node and has to go
// before that node does.
struct NameKey {
  std::string const* ns;
  std::string_view name;
  bool operator==(NameKey const& other) const { return ns == other.ns && name == other.name; }
};
struct NameKeyHash {
  std::size_t operator()(NameKey const& key) const {
    return std::hash<std::string_view>()(key.name) ^ (std::hash<void const*>()(key.ns) << 1);
  }
};
using NameSet = std::unordered_set<NameKey, NameKeyHash>;

class RDFParser {
 public:
  RDFParser() : impl_(std::make_unique<XMPMeta::Impl>()) {}

  std::unique_ptr<XMPMeta::Impl> Parse(std::string_view packet, OptionBits options) {
    // A blank packet gives an empty tree and returns before the rdf:RDF and wrapper checks below.
    if (IsWhitespace(packet)) return std::move(impl_);
    // Owning the parser here frees it on the throwing paths as well; parser_ is only a borrowed
    // copy for the callbacks.
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(
        XML_ParserCreateNS(nullptr, kNameSeparator), XML_ParserFree);
    if (!parser) ThrowXMPError(kErr_NoMemory, "Cannot create the XML parser");
    parser_ = parser.get();
    // With triplets off, a name arrives as URI, separator, local name, with no prefix behind it;
    // Split relies on this.
    XML_SetReturnNSTriplet(parser_, 0);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &RDFParser::OnStart, &RDFParser::OnEnd);
    XML_SetCharacterDataHandler(parser_, &RDFParser::OnText);
    XML_SetStartNamespaceDeclHandler(parser_, &RDFParser::OnNamespace);
    XML_SetStartDoctypeDeclHandler(parser_, &RDFParser::OnDoctype);
    XML_SetEntityDeclHandler(parser_, &RDFParser::OnEntity);
    // The bottom frame stands for the document itself, so stack_.back() exists when the root
    // element starts, and end tags pop only what start tags pushed.
    stack_.push_back(Frame(Context::kOutside));

    std::size_t offset = 0;
    // A 600 MiB packet goes in as 256, 256 and 88 MiB, with isFinal set only on the last piece.
    // The packet is not empty here, so the first pass has data.
    do {
      std::size_t const chunk = std::min(kMaxChunk, packet.size() - offset);
      bool const isFinal = offset + chunk == packet.size();
      if (XML_Parse(parser_, packet.data() + offset, static_cast<int>(chunk), isFinal) !=
          XML_STATUS_OK) {
        // An error recorded by a callback comes first, because expat itself would then report just
        // that parsing was aborted.
        if (errorID_ != 0) ThrowXMPError(errorID_, errorMessage_);
        ThrowXMPError(kErr_BadXML,
                      std::string("XML parse error: ") + XML_ErrorString(XML_GetErrorCode(parser_)) +
                          " at line " + std::to_string(XML_GetCurrentLineNumber(parser_)) +
                          ", column " + std::to_string(XML_GetCurrentColumnNumber(parser_) + 1));
      }
      offset += chunk;
    } while (offset < packet.size());

    // These checks wait for the end of the packet, since only then is it known that neither
    // element was found.
    if (!seenRDF_) ThrowXMPError(kErr_BadRDF, "The packet has no rdf:RDF element");
    if ((options & kParse_RequireWrapper) && !seenWrapper_)
      ThrowXMPError(kErr_BadXMP, "The packet has no x:xmpmeta wrapper element");
    return std::move(impl_);
  }

 private:
  // --- expat callbacks: each catches everything and stops the parser ---------------------------

  static void XMLCALL OnStart(void* data, XML_Char const* name, XML_Char const** atts) {
    static_cast<RDFParser*>(data)->Guard([&](RDFParser& self) { self.StartElement(name, atts); });
  }
  static void XMLCALL OnEnd(void* data, XML_Char const*) {
    static_cast<RDFParser*>(data)->Guard([](RDFParser& self) { self.EndElement(); });
  }
  static void XMLCALL OnText(void* data, XML_Char const* text, int length) {
    static_cast<RDFParser*>(data)->Guard([&](RDFParser& self) {
      self.Text(std::string_view(text, static_cast<std::size_t>(length)));
    });
  }
  static void XMLCALL OnNamespace(void* data, XML_Char const* prefix, XML_Char const* uri) {
    static_cast<RDFParser*>(data)->Guard([&](RDFParser& self) {
      // Declared namespaces join the registry so that paths and the writer know a prefix for them.
      if (!prefix || !uri || !*uri) return;
      // The cache grows only for a URI new to this packet, so a repeated declaration skips the
      // registry lookup. A URI that already has a prefix keeps it.
      std::size_t const known = self.nsCache_.size();
      self.Intern(uri);
      if (self.nsCache_.size() != known && !GetNamespacePrefix(uri, nullptr))
        RegisterNamespace(uri, prefix, nullptr);
    });
  }
  static void XMLCALL OnDoctype(void* data, XML_Char const*, XML_Char const*, XML_Char const*, int) {
    static_cast<RDFParser*>(data)->Fail(kErr_BadXML, "DTDs are not allowed in XMP packets");
  }
  static void XMLCALL OnEntity(void* data, XML_Char const*, int, XML_Char const*, int,
                               XML_Char const*, XML_Char const*, XML_Char const*, XML_Char const*) {
    static_cast<RDFParser*>(data)->Fail(kErr_BadXML, "Entity declarations are not allowed in XMP packets");
  }

  template <class Body>
  void Guard(Body body) {
    // Expat may still make a few callbacks after being stopped. They must do nothing, because a
    // start tag that failed may have pushed no frame for its end tag to pop.
    if (errorID_ != 0) return;
    try {
      body(*this);
    } catch (XMPException const& e) {
      Fail(e.GetID(), e.GetErrMsg());
    } catch (std::bad_alloc const&) {
      Fail(kErr_NoMemory, "Out of memory while parsing");
    } catch (std::exception const& e) {
      Fail(kErr_InternalFailure, e.what());
    }
  }

  void Fail(std::int32_t id, std::string message) {
    // The first error is kept; a later one could be a mere consequence of it.
    if (errorID_ != 0) return;
    errorID_ = id;
    errorMessage_ = std::move(message);
    if (parser_) {
      errorMessage_ += " (line " + std::to_string(XML_GetCurrentLineNumber(parser_)) + ")";
      // XML_FALSE makes the stop final, so the parse cannot be resumed.
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  [[noreturn]] static void RDFError(char const* message) { ThrowXMPError(kErr_BadRDF, message); }

  // --- names ------------------------------------------------------------------------------------

  Name Split(XML_Char const* raw) {
    std::string_view const full(raw);
    std::size_t const sep = full.find(kNameSeparator);
    // No separator means no namespace. Unprefixed attributes arrive this way even where a default
    // namespace is declared.
    if (sep == std::string_view::npos) return Name{EmptyNS(), full};
    std::string_view const uri = full.substr(0, sep);
    return Name{Intern(uri), full.substr(sep + 1)};
  }

  std::string const* Intern(std::string_view uri) {
    // Neighbouring names often share a namespace, so the last hit is tried before the map.
    if (lastNS_ && *lastNS_ == uri) return lastNS_;
    auto const known = nsCache_.find(uri);
    if (known != nsCache_.end()) return lastNS_ = known->second;
    // Tested before the URI reaches the process-wide table: 1024 distinct URIs pass and the next
    // one throws.
    if (nsCache_.size() >= kMaxNamespaces)
      ThrowXMPError(kErr_BadXMP, "The packet uses more than " + std::to_string(kMaxNamespaces) + " namespaces");
    std::string const* interned = InternNamespace(uri);
    nsCache_.emplace(std::string(uri), interned);
    return lastNS_ = interned;
  }

  bool IsRDF(Name const& n, std::string_view local) const { return n.ns == rdfNS_ && n.local == local; }
  bool IsLang(Name const& n) const { return n.ns == xmlNS_ && n.local == "lang"; }

  // --- elements ---------------------------------------------------------------------------------

  void StartElement(XML_Char const* rawName, XML_Char const** atts) {
    if (++depth_ > kMaxElementDepth)
      ThrowXMPError(kErr_BadXML, "Elements nest deeper than " + std::to_string(kMaxElementDepth) + " levels");
    Name const name = Split(rawName);
    Frame& top = stack_.back();
    switch (top.context) {
      case Context::kOutside:
        if (IsRDF(name, "RDF")) {
          stack_.push_back(Frame(seenRDF_ ? Context::kSkip : Context::kRDF));
          seenRDF_ = true;
        } else {
          if (name.ns == wrapperNS_ && name.local == "xmpmeta") seenWrapper_ = true;
          stack_.push_back(Frame(Context::kOutside));
        }
        return;
      case Context::kSkip:
        stack_.push_back(Frame(Context::kSkip));
        return;
      case Context::kRDF:
        if (!IsRDF(name, "Description")) {
          if (IsRDF(name, "li")) RDFError("rdf:li is allowed only inside rdf:Bag, rdf:Seq or rdf:Alt");
          RDFError("Only rdf:Description elements may appear inside rdf:RDF");
        }
        DescriptionAttributes(impl_->root, atts, true, 0);
        stack_.push_back(Frame(Context::kDescription));
        return;
      case Context::kDescription: {
        CheckPropertyName(name);
        Node* schema = impl_->FindOrAddSchema(name.ns);
        AddUnique(*schema, name);
        PushProperty(schema->children.back().get(), atts, 1);
        return;
      }
      case Context::kResource: {
        Node& structure = *top.node;
        bool const isValue = IsRDF(name, "value");
        if (!isValue && !IsRDF(name, "type")) CheckPropertyName(name);
        AddUnique(structure, name);
        // rdf:value becomes the structure's own value: no level of its own.
        PushProperty(structure.children.back().get(), atts, isValue ? top.depth : top.depth + 1);
        return;
      }
      case Context::kProperty: {
        if (top.mustBeEmpty)
          RDFError("A property element with rdf:resource, rdf:value or property attributes must be empty");
        if (top.hasChildElement) RDFError("A property element may hold only one node element");
        if (!IsWhitespace(top.text)) RDFError("A property element cannot mix text and elements");
        top.hasChildElement = true;
        top.text.clear();
        Node* node = top.node;
        if (IsRDF(name, "Bag") || IsRDF(name, "Seq") || IsRDF(name, "Alt")) {
          ContainerAttributes(atts);
          node->options |= name.local == "Bag"   ? kArray_Bag
                           : name.local == "Seq" ? kArray_Seq
                                                 : kArray_Alt;
          stack_.push_back(Frame(Context::kContainer, node, top.depth));
        } else if (IsRDF(name, "Description")) {
          node->options |= kProp_ValueIsStruct;
          std::size_t const depth = top.depth;
          DescriptionAttributes(*node, atts, false, depth);
          stack_.push_back(Frame(Context::kResource, node, depth));
        } else if (IsRDF(name, "li")) {
          RDFError("rdf:li is allowed only inside rdf:Bag, rdf:Seq or rdf:Alt");
        } else {
          RDFError("Typed nodes are not supported; use rdf:Description or rdf:parseType=\"Resource\"");
        }
        return;
      }
      case Context::kContainer:
        if (!IsRDF(name, "li")) RDFError("rdf:Bag, rdf:Seq and rdf:Alt may hold only rdf:li elements");
        PushProperty(top.node->AddChild(emptyNS_, kArrayItemName), atts, top.depth + 1);
        return;
    }
  }

  void EndElement() {
    --depth_;
    Frame frame = std::move(stack_.back());
    stack_.pop_back();
    switch (frame.context) {
      case Context::kProperty:
        // Text becomes the value only for a plain element. With mustBeEmpty the value already came
        // from an attribute and must survive. An element with no text stores an empty string.
        if (!frame.hasChildElement && !frame.mustBeEmpty && !frame.node->IsComposite())
          frame.node->value = std::move(frame.text);
        return;
      case Context::kResource:
        // This has to wait for the end tag, since rdf:value may come after the fields it turns
        // into qualifiers.
        FinishStructure(*frame.node);
        DropIndex(frame.node);
        return;
      case Context::kContainer:
        FinishArray(*frame.node);
        return;
      default:
        return;
    }
  }

  void Text(std::string_view text) {
    Frame& top = stack_.back();
    switch (top.context) {
      case Context::kOutside:
      case Context::kSkip:
        return;
      case Context::kProperty:
        // Whitespace around a node element is layout and is dropped; anything else is an error
        // whose message depends on what came first.
        if (top.hasChildElement || top.mustBeEmpty || top.node->IsComposite()) {
          if (!IsWhitespace(text)) {
            if (top.hasChildElement) RDFError("A property element cannot mix text and elements");
            RDFError("A property element with rdf:resource, rdf:value or property attributes must be empty");
          }
          return;
        }
        top.text.append(text.data(), text.size());
        return;
      // Between the elements of rdf:RDF, descriptions, structures and containers only layout
      // whitespace may stand.
      default:
        if (!IsWhitespace(text)) RDFError("Text is not allowed here");
        return;
    }
  }

  // --- properties and attributes ----------------------------------------------------------------

  void CheckPropertyName(Name const& name) {
    if (IsRDF(name, "li")) RDFError("rdf:li is allowed only inside rdf:Bag, rdf:Seq or rdf:Alt");
    if (name.ns == rdfNS_) RDFError("RDF syntax elements cannot be properties");
    if (name.ns == emptyNS_) RDFError("Property elements need a namespace");
    if (name.ns == xmlNS_) RDFError("The xml namespace holds no properties");
  }

  /// Adds child (ns, local) to parent, refusing a second node of the same name.
  void AddUnique(Node& parent, Name const& name) {
    bool duplicate;
    // Small nodes are scanned. The index is built when a child is to join 16 existing ones, then
    // kept up to date below.
    if (parent.children.size() < kIndexThreshold) {
      duplicate = parent.FindChild(name.ns, name.local) != nullptr;
    } else {
      NameSet& index = childIndex_[&parent];
      // An empty set has just been created by the lookup: the parent has at least 16 children, so
      // a filled index cannot be empty.
      if (index.empty()) {
        for (auto const& child : parent.children) index.insert(NameKey{child->ns, child->name});
      }
      duplicate = index.count(NameKey{name.ns, name.local}) != 0;
    }
    if (duplicate)
      ThrowXMPError(kErr_BadXMP, "Duplicate property or field \"" + std::string(name.local) + "\"");
    Node* child = parent.AddChild(name.ns, std::string(name.local));
    auto const index = childIndex_.find(&parent);
    // The key uses the node's own copy of the name, since name.local points into expat's string
    // and would dangle after the callback.
    if (index != childIndex_.end()) index->second.insert(NameKey{child->ns, child->name});
  }

  /// Forgets the name index of a node that takes no more children (or is about to be destroyed,
  /// whose address a later node may reuse).
  void DropIndex(Node const* node) { childIndex_.erase(node); }

  void AddLang(Node& node, std::string_view lang) {
    // The language can come from the property element and again from a description nested in it;
    // the second is refused.
    if (node.Lang()) ThrowXMPError(kErr_BadXMP, "Duplicate qualifier \"xml:lang\"");
    node.AddQualifier(xmlNS_, "lang", NormalizeLangValue(lang));
  }

  static void CheckDepth(std::size_t depth) {
    if (depth > kMaxNodeDepth)
      ThrowXMPError(kErr_BadXML, "The data model nests deeper than " + std::to_string(kMaxNodeDepth) +
                                     " levels below a schema");
  }

  /// node (at data-model level depth) with its attributes: xml:lang, RDF attributes, and fields or
  /// qualifiers one level below it.
  void PushProperty(Node* node, XML_Char const** atts, std::size_t depth) {
    CheckDepth(depth);
    bool hasValueAttribute = false;
    for (XML_Char const** a = atts; *a; a += 2) {
      if (IsRDF(Split(*a), "value")) hasValueAttribute = true;
    }
    bool isResource = false;
    bool hasResource = false;
    bool hasFields = false;
    for (XML_Char const** a = atts; *a; a += 2) {
      Name const name = Split(a[0]);
      std::string_view const value(a[1]);
      if (IsLang(name)) {
        CheckDepth(depth + 1);
        AddLang(*node, value);
      } else if (name.ns == rdfNS_) {
        if (name.local == "resource") {
          hasResource = true;
          node->value = std::string(value);
          node->options |= kProp_ValueIsURI;
        } else if (name.local == "parseType") {
          if (value != "Resource")
            RDFError("Only rdf:parseType=\"Resource\" is supported");
          isResource = true;
        } else if (name.local == "value") {
          node->value = std::string(value);
        } else if (name.local != "ID" && name.local != "nodeID" && name.local != "datatype") {
          RDFError("Unexpected RDF attribute on a property element");
        }
      } else if (name.ns == emptyNS_ || name.ns == xmlNS_) {
        RDFError("Unexpected attribute on a property element");
      } else {
        CheckDepth(depth + 1);
        if (hasValueAttribute) {
          node->AddQualifier(name.ns, std::string(name.local), std::string(value));  // attributes are unique
        } else {
          AddUnique(*node, name);
          node->children.back()->value = std::string(value);
          hasFields = true;
        }
      }
    }
    if (isResource && (hasResource || hasFields || hasValueAttribute))
      RDFError("rdf:parseType=\"Resource\" cannot be combined with value attributes");
    if (hasResource && (hasFields || hasValueAttribute))
      RDFError("rdf:resource cannot be combined with other value attributes");
    if (isResource || hasFields) node->options |= kProp_ValueIsStruct;
    Frame frame{isResource ? Context::kResource : Context::kProperty, node, depth};
    frame.mustBeEmpty = hasResource || hasFields || hasValueAttribute;
    stack_.push_back(std::move(frame));
  }

  /// The attributes of an rdf:Description: rdf:about (top level only), and property attributes,
  /// which become simple properties (top level) or fields.
  void DescriptionAttributes(Node& target, XML_Char const** atts, bool topLevel, std::size_t depth) {
    for (XML_Char const** a = atts; *a; a += 2) {
      Name const name = Split(a[0]);
      std::string_view const value(a[1]);
      bool const isAbout = IsRDF(name, "about") || (name.ns == emptyNS_ && name.local == "about");
      if (isAbout) {
        if (!topLevel) continue;
        if (seenAbout_ && impl_->objectName != value)
          RDFError("The rdf:Description elements name different resources in rdf:about");
        seenAbout_ = true;
        impl_->objectName = std::string(value);
      } else if (IsLang(name)) {
        if (!topLevel) {
          CheckDepth(depth + 1);
          AddLang(target, value);
        }
      } else if (name.ns == rdfNS_) {
        if (name.local != "ID" && name.local != "nodeID")
          RDFError("Unexpected RDF attribute on rdf:Description");
      } else if (name.ns == emptyNS_ || name.ns == xmlNS_) {
        RDFError("Unexpected attribute on rdf:Description");
      } else {
        CheckDepth(depth + 1);  // a top-level property at 1, a field below the structure
        Node& parent = topLevel ? *impl_->FindOrAddSchema(name.ns) : target;
        AddUnique(parent, name);
        parent.children.back()->value = std::string(value);
      }
    }
  }

  void ContainerAttributes(XML_Char const** atts) {
    for (XML_Char const** a = atts; *a; a += 2) {
      Name const name = Split(a[0]);
      // A container's ID and nodeID are dropped; even xml:lang is refused here, as it belongs on
      // the items or the property.
      if (name.ns != rdfNS_ || (name.local != "ID" && name.local != "nodeID"))
        RDFError("Unexpected attribute on an RDF container");
    }
  }

  /// A structure holding rdf:value is a qualified value: rdf:value's content becomes the node's
  /// value and the other fields its qualifiers.
  void FinishStructure(Node& node) {
    // For example, a structure with rdf:value 5 and x:unit cm ends as a node with the value 5 and
    // the qualifier x:unit = cm.
    Node* valueNode = node.FindChild(rdfNS_, "value");
    if (!valueNode) {
      // rdf:type says what kind of resource the structure is: a qualifier, not a field.
      for (auto it = node.children.begin(); it != node.children.end(); ++it) {
        // With no rdf:value present, the one RDF name that can be left among the fields is
        // rdf:type.
        if ((*it)->ns != rdfNS_) continue;
        NodePtr type = node.children.Remove(it);
        type->options |= kProp_IsQualifier;
        node.qualifiers.push_back(std::move(type));
        node.UpdateQualifierBits();
        // The removal invalidates the iterator, so the loop must end here. AddUnique let in at
        // most one rdf:type, so none is missed.
        break;
      }
      return;
    }
    // The fields are detached first because the node's child list is about to be replaced by that
    // of rdf:value; valueNode stays valid while fields owns it.
    NodeList fields = node.children.Release();
    NodePtr value;
    for (auto& field : fields) {
      // Moving it out leaves a null entry in fields, which the last loop skips.
      if (field.get() == valueNode) value = std::move(field);
    }
    // Both indexes view names of children that are now leaving these two nodes, and valueNode
    // itself is gone when the method returns.
    DropIndex(&node);
    DropIndex(valueNode);
    // The node takes the form of rdf:value: if that held an rdf:Seq, the node becomes an ordered
    // array. Its other option bits stay.
    node.options &= ~(kProp_ValueIsURI | kProp_CompositeMask | kProp_ArrayFormMask);
    node.options |= value->options & (kProp_ValueIsURI | kProp_CompositeMask | kProp_ArrayFormMask);
    node.value = std::move(value->value);
    node.children.Assign(value->children.Release());
    // The children still name the rdf:value node as their parent, and that node does not outlive
    // this call.
    for (auto& child : node.children) child->parent = &node;

    NameSet seen;
    // Qualifiers already on the node, such as xml:lang from an attribute, count as taken. The keys
    // view names inside the nodes, which stay put while their owning pointers move.
    for (auto const& qual : node.qualifiers) seen.insert(NameKey{qual->ns, qual->name});
    auto addQualifier = [&](NodePtr qual) {
      if (!seen.insert(NameKey{qual->ns, qual->name}).second)
        ThrowXMPError(kErr_BadXMP, "Duplicate qualifier \"" + qual->name + "\"");
      qual->options |= kProp_IsQualifier;
      qual->parent = &node;
      bool const isLang = qual->ns == xmlNS_ && qual->name == "lang";
      // xml:lang goes to the front and the rest keep their order: x:a on the node, then xml:lang,
      // then x:b end as xml:lang, x:a, x:b.
      node.qualifiers.insert(isLang ? node.qualifiers.begin() : node.qualifiers.end(), std::move(qual));
    };
    for (auto& qual : value->qualifiers) addQualifier(std::move(qual));
    for (auto& field : fields) {
      if (field) addQualifier(std::move(field));
    }
    node.UpdateQualifierBits();
  }

  void FinishArray(Node& array) {
    // An empty rdf:Alt stays a plain alternative, as no item shows that it holds languages.
    if (!(array.options & kProp_ArrayIsAlternate) || array.children.empty()) return;
    for (auto const& item : array.children) {
      // One item that is composite or has no xml:lang is enough to leave the array a plain
      // alternative.
      if (!item->Lang() || item->IsComposite()) return;
    }
    array.options |= kProp_ArrayIsAltText;
    // The default item moves to the front and the others keep their order: en, fr, x-default
    // becomes x-default, en, fr. An item already at index 0 needs no move, and Lang() is known to
    // be non-null from the loop above.
    for (std::size_t i = 1; i < array.children.size(); ++i) {
      if (*array.children[i]->Lang() == "x-default") {
        NodePtr item = array.children.Remove(array.children.begin() + static_cast<std::ptrdiff_t>(i));
        array.children.insert(array.children.begin(), std::move(item));
        break;
      }
    }
  }

  std::unique_ptr<XMPMeta::Impl> impl_;
  XML_Parser parser_ = nullptr;
  std::vector<Frame> stack_;
  std::map<std::string, std::string const*, std::less<>> nsCache_;
  std::string const* lastNS_ = nullptr;
  std::unordered_map<Node const*, NameSet> childIndex_;
  std::string const* const emptyNS_ = EmptyNS();
  std::string const* const rdfNS_ = RdfNS();
  std::string const* const xmlNS_ = XmlNS();
  std::string const* const wrapperNS_ = InternNamespace(ns::kPacketWrapper);
  std::size_t depth_ = 0;
  bool seenRDF_ = false;
  bool seenWrapper_ = false;
  bool seenAbout_ = false;
  std::int32_t errorID_ = 0;
  std::string errorMessage_;
};

}  // namespace

void XMPMeta::ParseFromBuffer(std::string_view packet, OptionBits options) {
  ++revision_;
  std::unique_ptr<Impl> parsed = RDFParser().Parse(packet, options);
  parsed->NoteAllQualifierNamespaces();
  impl_ = std::move(parsed);
}

}  // namespace xmp
}  // namespace korvel
