#pragma once
// Test helpers over the metadata framework: a started framework, providers from short XMP
// packets, paths by schema, notification counters and temporary folders.
//
//   qeltest::ScopedMetadataFramework framework;
//   auto provider = qeltest::ProviderFromPacket(
//       "<dc:subject><rdf:Bag><rdf:li>boats</rdf:li></rdf:Bag></dc:subject>");
//   auto const subject = qeltest::MakePath(qelmetadata::kStandardSchema_DublinCore, "subject");
//   EXPECT_EQ(qeltest::TextAt(provider, subject), "boats");

#include <string>
#include <boost/function.hpp>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <qelmetadata/Definitions.h>
#include <qelmetadata/MetaDataProvider.h>
#include <qelmetadata/Path.h>
#include <qelmetadata/Providers.h>

namespace qeltest {

/// Starts the metadata framework for its own lifetime (Initialize and Terminate nest).
class ScopedMetadataFramework {
 public:
  ScopedMetadataFramework();
  ~ScopedMetadataFramework();
  ScopedMetadataFramework(ScopedMetadataFramework const&) = delete;
  ScopedMetadataFramework& operator=(ScopedMetadataFramework const&) = delete;
};

/// A full XMP packet (packet wrapper, rdf:RDF, one rdf:Description that declares the prefixes of
/// every built-in schema and structure namespace) holding body as the description's content.
std::string XMPPacket(std::string const& body);

/// A provider over XMPPacket(body); body may also be a whole packet (starting with "<").
boost::shared_ptr<qelmetadata::PacketProvider> ProviderFromPacket(std::string const& body);
/// A provider that has no metadata (its read accesses give no XMP object).
boost::shared_ptr<qelmetadata::PacketProvider> ProviderWithoutMetadata();

/// The path of propertyPath ("title", "History[2]/stEvt:action") in a built-in schema, with the
/// flag and names its definition gives (raw names when no definition has it).
qelmetadata::Path MakePath(qelmetadata::StandardSchema schema, std::string const& propertyPath);

/// The value at path as text under a read access; empty when nothing is found.
std::string TextAt(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider,
                   qelmetadata::Path const& path);
/// Sets text at path under an update access, recording the change when the value changed.
/// Returns whether it changed.
bool SetTextAt(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider,
               qelmetadata::Path const& path, std::string const& text);

/// Counts the notifications of a provider. The counter's function stays registered; Silence
/// empties it in place, as the library's views do.
class NotificationCounter {
 public:
  explicit NotificationCounter(boost::shared_ptr<qelmetadata::MetaDataProvider> const& provider);
  int Count() const { return *count_; }
  __XMPMeta__* LastXMP() const { return *last_; }
  void Silence() { function_->clear(); }

 private:
  boost::shared_ptr<int> count_;
  boost::shared_ptr<__XMPMeta__*> last_;
  boost::shared_ptr<qelmetadata::MetaDataChangedFunction> function_;
};

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(TemporaryFolder const&) = delete;
  TemporaryFolder& operator=(TemporaryFolder const&) = delete;

  std::string const& Path() const { return path_; }
  /// The full path of name inside the folder.
  std::string FilePath(std::string const& name) const;
  std::u16string FilePath16(std::string const& name) const;
  /// Writes content (bytes as given) to name; returns its full path.
  std::string WriteFile(std::string const& name, std::string const& content) const;
  /// The content of name; empty when it cannot be read.
  std::string ReadFile(std::string const& name) const;

 private:
  std::string path_;
};

/// The full path of a file of the source tree, given relative to its top folder (the test
/// executables are built knowing that folder).
std::string SourcePath(std::string const& relative);

/// The full path of a hand-written sidecar of the framework's test fixtures
/// (platform/metadata/tests/fixtures).
std::string FixturePath(std::string const& name);

}  // namespace qeltest
