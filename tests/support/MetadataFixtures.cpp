/*
 * Wraps short XMP snippets into full packets, puts providers over them, and reads or writes single
 * values through the framework's read and update accesses. A body goes through ProviderFromPacket,
 * and XMPPacket when it needs wrapping, into a PacketProvider; a Path from MakePath then tells
 * TextAt and SetTextAt which value to touch. A ScopedMetadataFramework is meant to surround all of
 * this, since MakePath looks names up in the framework's definitions. The temporary folder and
 * source path helpers stand apart and need no framework.
 */
#include "MetadataFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <boost/make_shared.hpp>
#include <korvelxmp/XMPNamespaces.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/Values.h>

namespace qeltest {

namespace {

namespace ns = korvel::xmp::ns;

struct Declaration {
  char const* prefix;
  char const* uri;
};

// XMPPacket writes one xmlns attribute per row, so a body can use these prefixes, and rdf and x,
// without declaring them. A prefix listed twice would repeat an attribute, which XML forbids.
Declaration const kDeclarations[] = {
    {"dc", ns::kDublinCore},         {"xmp", ns::kXMPBasic},
    {"xmpRights", ns::kXMPRights},   {"xmpMM", ns::kXMPMediaManagement},
    {"xmpDM", ns::kXMPDynamicMedia}, {"xmpScript", ns::kXMPScript},
    {"Iptc4xmpCore", ns::kIPTCCore}, {"exif", ns::kEXIF},
    {"tiff", ns::kTIFF},             {"crs", ns::kCameraRaw},
    {"photoshop", ns::kPhotoshop},   {"stEvt", ns::kResourceEvent},
    {"stRef", ns::kResourceRef},
};

}  // namespace

ScopedMetadataFramework::ScopedMetadataFramework() { qelmetadata::Initialize(); }
ScopedMetadataFramework::~ScopedMetadataFramework() { qelmetadata::Terminate(); }

std::string XMPPacket(std::string const& body) {
  std::ostringstream packet;
  // The rdf:Description start tag stays open here so that the loop can add its attributes; the
  // text written after the loop closes it.
  packet << "<?xpacket begin=\"\" id=\"test\"?>\n<x:xmpmeta xmlns:x=\"" << ns::kPacketWrapper
         << "\">\n<rdf:RDF xmlns:rdf=\"" << ns::kRDF << "\">\n<rdf:Description rdf:about=\"\"";
  for (auto const& d : kDeclarations) packet << "\n xmlns:" << d.prefix << "=\"" << d.uri << "\"";
  // The body goes in as it is, so an ampersand or less-than sign in its text must already be an
  // XML entity.
  packet << ">\n" << body << "\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
  return packet.str();
}

boost::shared_ptr<qelmetadata::PacketProvider> ProviderFromPacket(std::string const& body) {
  // With position 0, rfind can match only at the very start, so these are prefix tests. Leading
  // white space defeats them: a packet that begins with a line break is wrapped as if it were a
  // body.
  bool const whole = body.rfind("<?xpacket", 0) == 0 || body.rfind("<x:xmpmeta", 0) == 0 ||
                     body.rfind("<rdf:RDF", 0) == 0;
  return boost::make_shared<qelmetadata::PacketProvider>(whole ? body : XMPPacket(body));
}

boost::shared_ptr<qelmetadata::PacketProvider> ProviderWithoutMetadata() {
  return boost::make_shared<qelmetadata::PacketProvider>(korvel::xmp::XMPMetaPtr());
}

qelmetadata::Path MakePath(qelmetadata::StandardSchema schema, std::string const& propertyPath) {
  qelmetadata::Path path;
  path.schemaNamespace = qelmetadata::StandardSchemaNamespace(schema);
  path.propertyPath = propertyPath;
  // Fallback names: without a definition, "History[2]/stEvt:action" stays whole as the property
  // name.
  path.propertyName = propertyPath;
  path.propertyNamespace = path.schemaNamespace;
  // The lookup takes the path itself, so its schema namespace and property path must be set before
  // this call.
  if (auto const entry = qelmetadata::PathEntryDefinition(path)) {
    path.propertyName = entry->name;
    path.propertyNamespace = entry->propertyNamespace;
    path.readOnly = entry->readOnly;
  }
  return path;
}

std::string TextAt(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider,
                   qelmetadata::Path const& path) {
  qelmetadata::MetaDataReadAccess access(provider);
  std::string text;
  // The result is ignored and text starts empty, so a missing value and a stored empty one can
  // look the same to the caller.
  qelmetadata::GetValue(*access, path, text, nullptr);
  return text;
}

bool SetTextAt(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider,
               qelmetadata::Path const& path, std::string const& text) {
  qelmetadata::MetaDataUpdateAccess access(provider);
  bool const changed = qelmetadata::SetValue(*access, path, text);
  // Recorded only when SetValue reports a change, and while the update access is still alive; it
  // ends with this function.
  if (changed) access.AddChange(path);
  return changed;
}

NotificationCounter::NotificationCounter(
    boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider)
    : count_(boost::make_shared<int>(0)), last_(boost::make_shared<__XMPMeta__*>(nullptr)) {
  // The function captures these shared pointers and not the counter itself, so the numbers it
  // writes live as long as it does, even after the counter is gone. Copies of a counter share them
  // too.
  auto const count = count_;
  auto const last = last_;
  function_ = boost::make_shared<qelmetadata::MetaDataChangedFunction>([count, last](__XMPMeta__* xmp) {
    ++*count;
    *last = xmp;
  });
  // The provider gets the same function object that Silence later clears, which is how clearing it
  // reaches the registration.
  provider->NotifyWhenMetaDataChanged(function_);
}

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qeltest-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs a writable string that ends with
  // them. A throw here means the destructor never runs, so nothing is removed.
  if (::mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // The overload with an error code does not throw when removal fails; an exception leaving a
  // destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryFolder::FilePath(std::string const& name) const { return path_ + "/" + name; }

std::u16string TemporaryFolder::FilePath16(std::string const& name) const {
  return qelcore::utility::UTF8to16(FilePath(name));
}

std::string TemporaryFolder::WriteFile(std::string const& name, std::string const& content) const {
  std::string const path = FilePath(name);
  // Opening truncates, so writing the same name again replaces the content. The stream closes on
  // return, before the caller uses the path.
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return path;
}

std::string TemporaryFolder::ReadFile(std::string const& name) const {
  std::ifstream in(FilePath(name), std::ios::binary);
  std::ostringstream content;
  // A file that is empty or did not open gives no characters; that only sets a failure flag on
  // content, and str still returns an empty string.
  content << in.rdbuf();
  return content.str();
}

#ifndef QEL_TEST_SOURCE_DIR
#error "A program built with the test helpers needs QEL_TEST_SOURCE_DIR: qel_knows_source_dir(<target>)"
#endif

std::string SourcePath(std::string const& relative) {
  return std::string(QEL_TEST_SOURCE_DIR) + "/" + relative;
}

std::string FixturePath(std::string const& name) {
  return SourcePath("platform/metadata/tests/fixtures/" + name);
}

}  // namespace qeltest
