/*
 * Converts a set of metadata paths to a small XML settings document and back. Writing builds the
 * text by hand, one element per path with its fields as escaped attributes. Reading runs expat
 * over the text, with static callbacks that hand each event to a reader object collecting paths in
 * a set of its own. The file variant only loads the text and passes it to the string variant. A
 * failed read returns false and leaves the caller's set as it was.
 */
#include <qelmetadata/IncludedLeafPaths.h>

#include <climits>
#include <cstring>
#include <expat.h>
#include <qelcore/FileSupport.h>
#include <qelmetadata/Providers.h>

namespace qelmetadata {

namespace {

constexpr char const* kDocumentElement = "xmp_view_settings";
constexpr char const* kPathElement = "path";

// Goes through the input once, so the ampersand of a reference just written is not escaped again:
// a<b becomes a&lt;b. Bytes of multibyte UTF-8 characters match no case and pass unchanged.
void AppendEscaped(U8String& out, U8String const& text) {
  for (unsigned char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      // Written as references so that reading gives them back instead of normalised spaces.
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += static_cast<char>(c);
    }
  }
}

// The value stands in double quotes, which is why AppendEscaped can leave apostrophes alone. The
// name is written as given and must be a valid attribute name.
void AppendAttribute(U8String& out, char const* name, U8String const& value) {
  out += ' ';
  out += name;
  out += "=\"";
  AppendEscaped(out, value);
  out += '"';
}

// Good for one Read only: depth, flags and collected paths are never reset, so each text needs a
// fresh reader.
class SettingsReader {
 public:
  bool Read(U8String const& text, std::set<Path>& paths) {
    // XML_Parse takes its length as an int; a larger size would not survive the cast below.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) return false;
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &SettingsReader::Start, &SettingsReader::End);
    // Settings files have no document type: one that declares any is not ours, and its entities
    // are never expanded.
    XML_SetStartDoctypeDeclHandler(parser, &SettingsReader::Doctype);
    // The final 1 marks the text as complete, so an empty text or one with an unclosed element is
    // an error.
    bool const parsed =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_ERROR;
    XML_ParserFree(parser);
    if (!parsed || !ok_ || !sawDocument_) return false;
    // The caller's earlier paths are replaced, not merged, and only after the whole text was
    // accepted.
    paths.swap(read_);
    return true;
  }

 private:
  static void XMLCALL Start(void* data, XML_Char const* element, XML_Char const** attributes) {
    static_cast<SettingsReader*>(data)->OnStart(element, attributes);
  }
  static void XMLCALL End(void* data, XML_Char const*) {
    // Expat reports an end for self-closing elements too, so this balances every OnStart,
    // including those for skipped elements.
    --static_cast<SettingsReader*>(data)->depth_;
  }
  static void XMLCALL Doctype(void* data, XML_Char const*, XML_Char const*, XML_Char const*, int) {
    // Parsing goes on, but ok_ is never set back to true, so Read refuses the text at its end.
    static_cast<SettingsReader*>(data)->ok_ = false;
  }

  void OnStart(char const* element, char const** attributes) {
    ++depth_;
    if (depth_ == 1) {
      if (std::strcmp(element, kDocumentElement) != 0) ok_ = false;
      sawDocument_ = true;
      return;
    }
    // Elements the reader does not know, and anything inside a path, are passed over.
    if (depth_ != 2 || std::strcmp(element, kPathElement) != 0) return;
    Path path;
    bool hasNamespace = false, hasPath = false;
    // Expat passes names and values alternately in one array ended by a null pointer, hence the
    // step of 2.
    for (int i = 0; attributes[i] != nullptr; i += 2) {
      char const* name = attributes[i];
      U8String const value = attributes[i + 1];
      if (std::strcmp(name, "schemaNamespace") == 0) {
        path.schemaNamespace = value;
        hasNamespace = true;
      } else if (std::strcmp(name, "propertyPath") == 0) {
        path.propertyPath = value;
        hasPath = true;
      } else if (std::strcmp(name, "propertyName") == 0) {
        path.propertyName = value;
      } else if (std::strcmp(name, "propertyNamespace") == 0) {
        path.propertyNamespace = value;
      } else if (std::strcmp(name, "readOnly") == 0) {
        // Only the exact text "true" counts; "True" or "1" reads as false.
        path.readOnly = value == "true";
      }
    }
    // Presence is what counts: an empty value passes, but one path element lacking either
    // attribute makes the whole text fail.
    if (!hasNamespace || !hasPath) {
      ok_ = false;
      return;
    }
    read_.insert(path);
  }

  std::set<Path> read_;
  // Number of elements open now: 1 inside the document element, 2 inside its direct children.
  int depth_ = 0;
  bool ok_ = true;
  bool sawDocument_ = false;
};

}  // namespace

void IncludedLeafPathsAsXMLString(std::set<Path> const& paths, U8String& text) {
  text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
  text += kDocumentElement;
  text += " version=\"1\">\n";
  for (Path const& path : paths) {
    text += "  <";
    text += kPathElement;
    AppendAttribute(text, "schemaNamespace", path.schemaNamespace);
    AppendAttribute(text, "propertyPath", path.propertyPath);
    AppendAttribute(text, "propertyName", path.propertyName);
    AppendAttribute(text, "propertyNamespace", path.propertyNamespace);
    AppendAttribute(text, "readOnly", path.readOnly ? "true" : "false");
    text += "/>\n";
  }
  text += "</";
  text += kDocumentElement;
  text += ">\n";
}

bool ReadIncludedLeafPathsAsXMLString(std::set<Path>& paths, U8String const& text) {
  return SettingsReader().Read(text, paths);
}

bool ReadIncludedLeafPathsAsXMLFile(std::set<Path>& paths, U16String const& fullPath) {
  // A settings file is never larger than a packet: a larger one is refused from its size.
  U8String text;
  // A missing or unreadable file gives the same false as malformed text, so callers cannot tell
  // them apart.
  if (qelcore::utility::FileUtils::ReadRegularFile(fullPath, FileProvider::kMaxPacketSize, text) !=
      qelcore::filesupport::ReadStatus::kRead) {
    return false;
  }
  return ReadIncludedLeafPathsAsXMLString(paths, text);
}

}  // namespace qelmetadata
