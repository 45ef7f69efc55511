// Custom schemas: creation, the custom-definitions folder, and the schema files, XML of our own
// read with expat:
//
//   <customSchema namespace="..." prefix="..." labelString="..." label="..."
//                 descriptionString="..." description="...">
//     <property name="..." kind="integer|real|text|boolean|..." labelString="..." label="..."
//               descriptionString="..." description="..." removable="true|false"/>
//   </customSchema>

#include <qelmetadata/CustomSchemas.h>

#include <cstring>
#include <boost/make_shared.hpp>
#include <expat.h>
#include <korvelxmp/XMPNamespaces.h>
#include <qelcore/Error.h>
#include <qelcore/FileSupport.h>
#include <qelcore/Localizer.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/SchemaRegistry.h>

namespace qelmetadata {

namespace {

using qelcore::utility::UTF16to8;
using qelcore::utility::UTF8to16;

// The writer and the parser share these two element names, so changing one changes what is written
// and what is accepted together. Files already on disk under the old name would then fail to
// parse.
constexpr char kSchemaElement[] = "customSchema";
constexpr char kPropertyElement[] = "property";
// The comparison is exact, so "a.xml" is loaded while "a.XML" is passed over without a note in the
// load errors.
constexpr char kFileSuffix[] = ".xml";

// Errors of RewriteSchemaFile: the framework's numbers and messages.
constexpr unsigned long kCustomSchemaErrorNumber = 310;
// In these message strings the key path stands before the "=" and the message text after it. "@0"
// marks where the file or folder path goes; the two messages without it are raised with no path.
constexpr char kNoFolderKey[] =
    "$$$/qelmetadata/CustomSchemas/Error/NoFolder=No folder for custom schema definitions is set.";
constexpr char kNoFileKey[] =
    "$$$/qelmetadata/CustomSchemas/Error/NoFile=The schema has no definition file.";
constexpr char kOutsideFolderKey[] =
    "$$$/qelmetadata/CustomSchemas/Error/OutsideFolder=The schema file @0 does not lie in the folder "
    "of custom schema definitions.";
constexpr char kFileTakenKey[] =
    "$$$/qelmetadata/CustomSchemas/Error/FileTaken=The file @0 holds something other than this "
    "schema's definition.";
constexpr char kFolderFailedKey[] =
    "$$$/qelmetadata/CustomSchemas/Error/FolderFailed=The folder @0 could not be created.";
constexpr char kWriteFailedKey[] =
    "$$$/qelmetadata/CustomSchemas/Error/WriteFailed=The schema file @0 could not be written.";

// Numbering starts at 1 and runs on in order, so a new reason belongs at the end: inserting one in
// the middle would shift the numbers reported for those after it.
enum CustomSchemaError {
  kError_NoFolder = 1,
  kError_NoFile,
  kError_OutsideFolder,
  kError_FileTaken,
  kError_FolderFailed,
  kError_WriteFailed
};

// Every failure of RewriteSchemaFile and EnsureFolder goes through here. Because it does not
// return, the code after a check can rely on the condition that was checked, without an else
// branch.
[[noreturn]] void Raise(char const* key, CustomSchemaError number, U16String const& path = U16String()) {
  qelcore::config::ThrowError(qelcore::config::kErrorLevel_Error, key, kCustomSchemaErrorNumber,
                              number, true, qelcore::config::ReplacementValue(path));
}

// The folder is empty while none is set, and is otherwise in the full-path form that Dir gives.
// The errors are those of the latest load, each starting with the name of its file.
struct CustomState {
  U16String folder;
  std::vector<std::string> loadErrors;
};

// A function-local static is built at the first call, so the state is ready even when another
// static object's constructor asks for it.
CustomState& State() {
  static CustomState state;
  return state;
}

/// The localisation of text when it is a localisation string, else fallback.
U16String LocalizedOr(U16String const& text, U16String const& fallback) {
  // An empty key path means the text is not a localisation string. The fallback is then returned,
  // not the text itself: with labelString "Title" and label "My title" the result is "My title".
  U8String const key = UTF16to8(text);
  if (qelcore::config::Localizer::KeyPath(key.c_str()).empty()) return fallback;
  return qelcore::config::Localizer::Get().Localize(key.c_str());
}

// ---- writing ---------------------------------------------------------------------------------

/// text as an XML attribute value. Characters XML cannot hold at all (control characters other
/// than tab, line feed and carriage return, and the non-characters U+FFFE and U+FFFF) become
/// U+FFFD. DEL is a character XML holds: it is written as a reference, which shows it in the file.
std::string Escaped(U8String const& text) {
  // Tab, line feed and carriage return go out as numeric references because an XML parser turns
  // the literal characters inside an attribute value into spaces. Written as "&#10;", a line break
  // in a description survives being read back.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    // The range test below needs the unsigned value. Where char is signed, the bytes of a
    // multi-byte UTF-8 character are negative, would count as below 0x20 and would be replaced one
    // by one.
    unsigned char const b = static_cast<unsigned char>(c);
    // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
    if (b == 0xEF && i + 2 < text.size() && text[i + 1] == '\xBF' &&
        (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
      out += "\xEF\xBF\xBD";
      // Together with the loop's own increment this moves past all three bytes of the character,
      // so one U+FFFD stands for the whole of it.
      i += 2;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\x7F': out += "&#127;"; break;
      default:
        if (b < 0x20) {
          out += "\xEF\xBF\xBD";
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Appends one attribute with a leading space, so calls can follow an element name or one another
// directly. The name is written as it is and must be a valid XML name; the value is escaped here,
// and a caller that escaped it first would get "&amp;amp;" for "&".
void Attribute(std::string& out, char const* name, U8String const& value) {
  out += ' ';
  out += name;
  out += "=\"";
  out += Escaped(value);
  out += '"';
}

// Both the localisation string and the resolved label or description are written. The parser tries
// the string first and falls back on the plain text, so a schema whose labelString is empty still
// gets its label back.
std::string SchemaFileText(SchemaDefinition const& schema) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
  text += kSchemaElement;
  Attribute(text, "namespace", schema.schemaNamespace);
  Attribute(text, "prefix", schema.prefix);
  Attribute(text, "labelString", UTF16to8(schema.labelString));
  Attribute(text, "label", UTF16to8(schema.label));
  Attribute(text, "descriptionString", UTF16to8(schema.descriptionString));
  Attribute(text, "description", UTF16to8(schema.description));
  text += ">\n";
  for (auto const& property : schema.properties) {
    if (!property) continue;
    text += "  <";
    text += kPropertyElement;
    Attribute(text, "name", property->name);
    if (property->primitiveType) {
      Attribute(text, "kind", PrimitiveTypeAsPrimitiveTypeId(*property->primitiveType));
    }
    Attribute(text, "labelString", UTF16to8(property->labelString));
    Attribute(text, "label", UTF16to8(property->label));
    Attribute(text, "descriptionString", UTF16to8(property->descriptionString));
    Attribute(text, "description", UTF16to8(property->description));
    Attribute(text, "removable", property->removable ? "true" : "false");
    text += "/>\n";
  }
  text += "</";
  text += kSchemaElement;
  text += ">\n";
  return text;
}

// ---- reading ---------------------------------------------------------------------------------

/// One schema file being parsed. Problems that make the file unusable set failed; a property
/// that cannot be used is left out and noted.
class SchemaFileParser {
 public:
  // The problems are added to the caller's vector, which must outlive the parser. An object serves
  // for one Parse call: the depth, the failure flag and the schema are not reset, so both callers
  // make a new one for each file.
  explicit SchemaFileParser(std::vector<std::string>& problems) : problems_(problems) {}

  /// The schema of text; empty when the file is unusable (the reason is in problems).
  boost::shared_ptr<SchemaDefinition> Parse(std::string const& text) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) {
      problems_.push_back("no parser");
      return boost::shared_ptr<SchemaDefinition>();
    }
    parser_ = parser;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &SchemaFileParser::Start, &SchemaFileParser::End);
    // Schema files have no DTD: a file declaring entities is not ours, and is not expanded.
    XML_SetEntityDeclHandler(parser, &SchemaFileParser::EntityDecl);
    // The whole text is passed as the final piece, so a file cut off in the middle is an error. A
    // stop requested by Fail also ends in XML_STATUS_ERROR; testing failed_ keeps the reason
    // already noted from being followed by a general message about the abort.
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR &&
        !failed_) {
      Fail("line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
           XML_ErrorString(XML_GetErrorCode(parser)));
    }
    XML_ParserFree(parser);
    // Cleared once the parser is freed, since the Fail on the next line would otherwise call
    // XML_StopParser on a freed parser.
    parser_ = nullptr;
    if (!failed_ && !schema_) Fail("no custom schema definition");
    // The flag decides, not the pointer: schema_ is created before the namespace is checked and
    // stays set when the file fails later on.
    return failed_ ? boost::shared_ptr<SchemaDefinition>() : schema_;
  }

 private:
  using Attributes = std::vector<std::pair<std::string, std::string>>;

  // Expat passes the attributes as alternating names and values ended by a null pointer, valid
  // only during the callback. They are copied into pairs before OnStart sees them.
  static void XMLCALL Start(void* data, XML_Char const* element, XML_Char const** attributes) {
    Attributes attrs;
    for (int i = 0; attributes[i] != nullptr; i += 2) attrs.emplace_back(attributes[i], attributes[i + 1]);
    static_cast<SchemaFileParser*>(data)->OnStart(element, attrs);
  }
  // Undoes the increment in OnStart. Left-out elements are counted too, so the depth still fits
  // after one of them closes.
  static void XMLCALL End(void* data, XML_Char const*) { --static_cast<SchemaFileParser*>(data)->depth_; }
  static void XMLCALL EntityDecl(void* data, XML_Char const*, int, XML_Char const*, int,
                                 XML_Char const*, XML_Char const*, XML_Char const*,
                                 XML_Char const*) {
    static_cast<SchemaFileParser*>(data)->Fail("entity declarations are not allowed");
  }

  // A missing attribute and an empty one both give empty text, so callers cannot tell them apart.
  static std::string Get(Attributes const& attrs, char const* name) {
    for (auto const& a : attrs) {
      if (a.first == name) return a.second;
    }
    return std::string();
  }

  // The first reason is the one kept; later calls do nothing. XML_FALSE makes the stop final, so
  // parsing cannot be resumed. The function returns normally, which is why OnStart leaves through
  // "return Fail(...)".
  void Fail(std::string const& what) {
    if (failed_) return;
    failed_ = true;
    problems_.push_back(what);
    if (parser_ != nullptr) XML_StopParser(parser_, XML_FALSE);
  }

  // The depth decides what an element may be: 1 is the root, 2 a property. In
  // <customSchema><group><property/></group></customSchema> the group at depth 2 and the property
  // at depth 3 are each noted and left out, and the schema itself is kept.
  void OnStart(std::string const& element, Attributes const& attrs) {
    ++depth_;
    if (depth_ == 1) {
      if (element != kSchemaElement) return Fail("not a custom schema definition: " + element);
      schema_ = boost::make_shared<SchemaDefinition>();
      schema_->schemaNamespace = Get(attrs, "namespace");
      if (schema_->schemaNamespace.empty()) return Fail("schema without namespace");
      schema_->prefix = Get(attrs, "prefix");
      schema_->labelString = UTF8to16(Get(attrs, "labelString"));
      schema_->descriptionString = UTF8to16(Get(attrs, "descriptionString"));
      schema_->label = LocalizedOr(schema_->labelString, UTF8to16(Get(attrs, "label")));
      schema_->description =
          LocalizedOr(schema_->descriptionString, UTF8to16(Get(attrs, "description")));
      schema_->custom = true;
      return;
    }
    if (depth_ != 2 || element != kPropertyElement) {
      problems_.push_back("unexpected element " + element + " left out");
      return;
    }
    std::string const name = Get(attrs, "name");
    // A missing or unknown kind gives an empty optional, which the check below must test before
    // reading its value.
    auto const kind = PrimitiveTypeIdAsPrimitiveType(Get(attrs, "kind"));
    if (name.empty()) {
      problems_.push_back("property without name left out");
      return;
    }
    // Structures and arrays need fields or item types that a schema file does not describe.
    if (!kind || *kind > kPrimitiveType_Reference) {
      problems_.push_back("property " + name + " of unusable kind '" + Get(attrs, "kind") + "' left out");
      return;
    }
    auto property = CreateNewProperty(*kind, name, UTF8to16(Get(attrs, "labelString")),
                                      UTF8to16(Get(attrs, "label")),
                                      UTF8to16(Get(attrs, "descriptionString")),
                                      UTF8to16(Get(attrs, "description")));
    // CreateNewProperty knows no schema and leaves the namespace unset, so it is filled in here.
    // The root has been read by now, since a child element cannot come before it.
    property->propertyNamespace = schema_->schemaNamespace;
    // A property counts as removable unless the file says exactly "false"; a missing attribute or
    // other text such as "no" means true.
    property->removable = Get(attrs, "removable") != "false";
    schema_->properties.push_back(property);
  }

  std::vector<std::string>& problems_;
  XML_Parser parser_ = nullptr;
  boost::shared_ptr<SchemaDefinition> schema_;
  int depth_ = 0;
  bool failed_ = false;
};

// The length is compared first because text.size() - n would wrap round for a text shorter than
// the suffix.
bool EndsWith(std::string const& text, char const* suffix) {
  std::size_t const n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

/// The parent folder of a normal absolute file path.
U16String ParentOf(U16String const& filePath) {
  // "/defs/a.xml" gives "/defs" and "/a.xml" gives "/". Without a slash the result is empty, which
  // cannot equal a folder that is set.
  std::size_t const slash = filePath.find_last_of(u'/');
  if (slash == U16String::npos) return U16String();
  return slash == 0 ? U16String(u"/") : filePath.substr(0, slash);
}

/// Creates folder and every missing folder above it.
void EnsureFolder(U16String const& folder) {
  // Collected from the innermost folder outwards and created in reverse, since a folder needs its
  // parent first. For "/a/b/c" with just "/a" present, the list is c, b and the creation order b,
  // c. The walk ends at a top-level folder even if that does not exist.
  std::vector<qelcore::filesupport::Dir> missing;
  try {
    qelcore::filesupport::Dir dir(folder);
    while (!dir.Exists() && !dir.IsTopLevelDir()) {
      missing.push_back(dir);
      dir = dir.Parent();
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) it->Create();
  } catch (qelcore::filesupport::dir_exception const&) {
    // The error names the folder asked for, not the level at which creation failed.
    Raise(kFolderFailedKey, kError_FolderFailed, folder);
  }
}

}  // namespace

U16String CustomDefinitionsUserDirectory() { return State().folder; }

// The full-path form matters: RewriteSchemaFile compares this text with the parent of a schema's
// file. Empty text unsets the folder. Nothing is loaded or created here.
void SetCustomDefinitionsUserDirectory(U16String const& folder) {
  State().folder = folder.empty() ? U16String() : qelcore::filesupport::Dir(folder).FullPath();
}

int LoadCustomSchemaDefinitions() {
  CustomState& state = State();
  // Cleared before the early return, so that a call that loads nothing does not leave the errors
  // of an earlier load behind.
  state.loadErrors.clear();
  if (!IsInitialized() || state.folder.empty()) return 0;
  std::vector<U16String> files;
  qelcore::utility::FileUtils::ContainedFiles(state.folder, files);
  int registered = 0;
  for (U16String const& file : files) {
    qelcore::filesupport::File const f(file);
    std::string const name = UTF16to8(f.GetName());
    if (!EndsWith(name, kFileSuffix)) continue;
    // A fresh list for each file. Problems do not by themselves prevent registration: a schema
    // with one unusable property is registered without it, and the problem is still reported.
    std::vector<std::string> problems;
    U8String text;
    boost::shared_ptr<SchemaDefinition> schema;
    if (!qelcore::utility::FileUtils::ReadFileToString(f.FullPath(), text)) {
      problems.push_back("cannot be read");
    } else {
      schema = SchemaFileParser(problems).Parse(text);
    }
    if (schema) {
      // Set before registering, so the registry receives a schema that already knows its file,
      // which RewriteSchemaFile requires.
      schema->filePath = f.FullPath();
      // Refused when the namespace already has a schema, so of two files with the same namespace
      // the one listed first wins. Loading the same folder again registers nothing twice and notes
      // a problem for each such file.
      if (RegisterSchemaDefinition(schema)) {
        ++registered;
      } else {
        problems.push_back("namespace " + schema->schemaNamespace + " already has a schema");
      }
    }
    for (auto const& problem : problems) state.loadErrors.push_back(name + ": " + problem);
  }
  return registered;
}

std::vector<std::string> CustomDefinitionLoadErrors() { return State().loadErrors; }

boost::shared_ptr<SchemaDefinition> CreateNewSchema(U8String const& uniqueId, U8String const& xmlName,
                                                    U16String const& labelString, U16String const& label,
                                                    U16String const& descriptionString,
                                                    U16String const& description) {
  auto schema = boost::make_shared<SchemaDefinition>();
  // The namespace follows from the id alone, so two schemas made with the same id share it and
  // just one of them can be registered. The schema is neither registered nor given a file here.
  schema->schemaNamespace = U8String(korvel::xmp::ns::kQelMetadataCustomBase) + uniqueId + "/";
  schema->prefix = xmlName;
  schema->labelString = labelString;
  schema->descriptionString = descriptionString;
  schema->label = LocalizedOr(labelString, label);
  schema->description = LocalizedOr(descriptionString, description);
  return schema;
}

boost::shared_ptr<PropertyDefinition> CreateNewProperty(PrimitiveType type, U8String const& name,
                                                        U16String const& labelString, U16String const& label,
                                                        U16String const& descriptionString,
                                                        U16String const& description) {
  auto property = boost::make_shared<PropertyDefinition>();
  property->name = name;
  property->labelString = labelString;
  property->descriptionString = descriptionString;
  property->label = LocalizedOr(labelString, label);
  property->description = LocalizedOr(descriptionString, description);
  property->primitiveType = type;
  // A value outside the enum has no id; typeId is then left unset rather than set to empty text.
  U8String const typeId = PrimitiveTypeAsPrimitiveTypeId(type);
  if (!typeId.empty()) property->typeId = typeId;
  property->removable = true;
  return property;
}

// Records the path in full form without touching the disk, and does not check that it lies in the
// custom folder; RewriteSchemaFile does that. An empty path takes the file away from the schema,
// and a null schema is ignored.
void SetFilePathForSchema(U16String const& filePath, boost::shared_ptr<SchemaDefinition> const& schema) {
  if (!schema) return;
  schema->filePath = filePath.empty() ? U16String() : qelcore::filesupport::File(filePath).FullPath();
}

U16String FilePathForSchema(boost::shared_ptr<SchemaDefinition> const& schema) {
  return schema ? schema->filePath : U16String();
}

// Writes the schema's definition to its recorded file, replacing the whole content, or raises one
// of the numbered errors. The checks run before the write, and those on the path come before the
// folder is created, so a refused path leaves nothing on disk. A null schema does nothing.
void RewriteSchemaFile(boost::shared_ptr<SchemaDefinition> const& schema) {
  if (!schema) return;
  U16String const& folder = State().folder;
  if (folder.empty()) Raise(kNoFolderKey, kError_NoFolder);
  if (schema->filePath.empty()) Raise(kNoFileKey, kError_NoFile);
  // The file's name comes from what the user typed: it must name a file of the folder itself. A
  // zero unit would cut the path short on its way to the system.
  if (schema->filePath.find(u'\0') != U16String::npos) {
    Raise(kOutsideFolderKey, kError_OutsideFolder, schema->filePath);
  }
  U16String const file = qelcore::filesupport::File(schema->filePath).FullPath();
  // The file must lie directly in the folder: with "/defs" set, "/defs/a.xml" passes and
  // "/defs/sub/a.xml" is refused.
  if (ParentOf(file) != folder) Raise(kOutsideFolderKey, kError_OutsideFolder, file);
  EnsureFolder(folder);
  if (qelcore::filesupport::Dir(file).Exists()) Raise(kFileTakenKey, kError_FileTaken, file);
  if (qelcore::filesupport::File(file).Exists()) {
    // Only this schema's own definition is written over, never another schema's or a file that
    // is not a definition at all.
    U8String existing;
    // The problems found in the existing file are not reported. What counts is whether it yields a
    // schema and with which namespace; a file that cannot be read leaves held empty and is treated
    // as taken.
    std::vector<std::string> ignored;
    boost::shared_ptr<SchemaDefinition> held;
    if (qelcore::utility::FileUtils::ReadFileToString(file, existing)) {
      held = SchemaFileParser(ignored).Parse(existing);
    }
    if (!held || held->schemaNamespace != schema->schemaNamespace) {
      Raise(kFileTakenKey, kError_FileTaken, file);
    }
  }
  if (!qelcore::utility::FileUtils::SimpleWriteStringToFile(file, SchemaFileText(*schema))) {
    Raise(kWriteFailedKey, kError_WriteFailed, file);
  }
}

}  // namespace qelmetadata
