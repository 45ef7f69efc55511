/*
 * Tests of FileProvider, which reads XMP for a path from a sidecar or from a packet embedded in a
 * media file, and saves changes to the sidecar. Values are read through a MetaDataReadAccess,
 * directly or with the TextAt helper. Fixture files supply known metadata; generated bytes stand
 * in for media content, and cut or padded copies of a fixture for damaged input. To prove that
 * something reached the disk, the tests open a second provider on the same path.
 */
#include <qelmetadata/Providers.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/Values.h>

#include "support/MetadataFixtures.h"

using namespace qelmetadata;
using qelcore::utility::UTF8to16;
using qeltest::MakePath;
using qeltest::TextAt;

namespace {

// Binary mode keeps the bytes exactly as stored, which matters because the content is cut and
// embedded elsewhere by byte count. If the file cannot be opened, the result is empty.
std::string ReadFixture(std::string const& name) {
  std::ifstream in(qeltest::FixturePath(name), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

/// Bytes that hold no packet marker.
std::string Garbage(std::size_t size) {
  // A small generator with a fixed start value, so every run gets the same bytes and a failure can
  // be repeated.
  std::string bytes(size, '\0');
  unsigned state = 12345;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>((state >> 16) & 0xff);
    // Packet markers and tags begin with '<', so without that byte none can arise by chance.
    if (b == '<') b = '>';
  }
  return bytes;
}

/// "label: value" for every leaf of every common schema that holds a value, and the schemas seen.
std::vector<std::string> ListValues(boost::shared_ptr<MetaDataProvider> const& provider,
                                    std::vector<std::string>& schemas) {
  std::vector<std::string> values;
  // One access spans the whole listing, so all values come from the same metadata object.
  MetaDataReadAccess access(provider);
  SchemaDefinitionRange const all = CommonSchemaDefinitions();
  for (auto it = all.first; it != all.second; ++it) {
    bool any = false;
    PathRange const leaves = ChildPaths(*it);
    for (auto leaf = leaves.first; leaf != leaves.second; ++leaf) {
      U8String text;
      // False means that the leaf holds no value; such leaves are left out, and a schema is listed
      // only once one of its leaves has one. On a provider without metadata both lists therefore
      // stay empty.
      if (GetValue(*access, *leaf, text, nullptr)) {
        values.push_back((*leaf).propertyPath + ": " + text);
        any = true;
      }
    }
    if (any) schemas.push_back(qelcore::utility::UTF16to8((*it)->label));
  }
  return values;
}

class FileProviders : public ::testing::Test {
 protected:
  qeltest::ScopedMetadataFramework framework;
  qeltest::TemporaryFolder folder;
};

}  // namespace

TEST_F(FileProviders, SidecarOfAnotherToolListsSchemasAndValues) {
  auto const provider =
      boost::make_shared<FileProvider>(UTF8to16(qeltest::FixturePath("camera-clip.xmp")));
  ASSERT_TRUE(provider->HasMetadata());
  std::vector<std::string> schemas;
  auto const values = ListValues(provider, schemas);
  // Compares the whole list, so it also fails when a schema that should be empty reports a value.
  // The order is that of CommonSchemaDefinitions, not of the file.
  EXPECT_EQ(schemas, (std::vector<std::string>{"Dublin Core", "Basic", "Media Management",
                                               "Dynamic Media"}));
  for (char const* expected : {"title: Harbour at dawn", "subject: harbour; boats; morning",
                               "creator: Mira Castell", "format: video/quicktime", "Rating: 4",
                               "CreatorTool: Camera Ingest 4.2", "audioChannelType: Stereo",
                               "InstanceID: xmp.iid:0c4d9e77-2f61-4a39-b5e2-3d8f1c7a6b52"}) {
    // Searches instead of comparing the lists, so the fixture may hold further values.
    EXPECT_NE(std::find(values.begin(), values.end(), expected), values.end()) << expected;
  }
  MetaDataReadAccess access(provider);
  auto const mm = [](char const* p) { return MakePath(kStandardSchema_XMPMediaManagement, p); };
  auto const dm = [](char const* p) { return MakePath(kStandardSchema_XMPDynamicMedia, p); };
  // Array indices in paths start at 1: with two items the valid ones are History[1] and
  // History[2].
  EXPECT_EQ(CountArrayItemsForPath(*access, mm("History")), 2);
  EXPECT_EQ(TextAt(provider, mm("History[1]/stEvt:action")), "created");  // element form
  EXPECT_EQ(TextAt(provider, mm("History[2]/stEvt:action")), "saved");    // attribute form
  EXPECT_EQ(TextAt(provider, dm("startTimecode/xmpDM:timeValue")), "10:00:00:00");
  EXPECT_EQ(TextAt(provider, dm("Tracks[1]/xmpDM:markers[2]/xmpDM:name")), "morning");
  bool good = false;
  // GetValue is chosen by the type of its output argument; here the stored text has to convert to
  // a bool, and below to a double.
  EXPECT_TRUE(GetValue(*access, dm("good"), good, nullptr));
  EXPECT_TRUE(good);
  double tempo = 0;
  EXPECT_TRUE(GetValue(*access, dm("tempo"), tempo, nullptr));
  EXPECT_DOUBLE_EQ(tempo, 92.5);
}

TEST_F(FileProviders, NestedDescriptionsResourcesAndBareRDF) {
  auto const provider =
      boost::make_shared<FileProvider>(UTF8to16(qeltest::FixturePath("photo-sidecar.xmp")));
  ASSERT_TRUE(provider->HasMetadata());
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_TIFF, "Orientation")), "6");
  // An array read as one text has its items joined with "; ". The tone curve's items contain
  // commas themselves, so "0, 0; 64, 56; 255, 255" is three items.
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_TIFF, "BitsPerSample")), "8; 8; 8");
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_CameraRaw, "ToneCurve")), "0, 0; 64, 56; 255, 255");
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_XMPRights, "WebStatement")),
            "https://rights.example.org/mira");
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_IPTCCore, "CreatorContactInfo/Iptc4xmpCore:CiAdrCity")),
            "Porto");
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_EXIF, "Flash/exif:Mode")), "2");
  MetaDataReadAccess access(provider);
  double exposure = 0;
  EXPECT_TRUE(GetValue(*access, MakePath(kStandardSchema_CameraRaw, "Exposure"), exposure, nullptr));
  EXPECT_DOUBLE_EQ(exposure, 0.35);
}

TEST_F(FileProviders, MediaFileReadsTheSidecarBesideItOrItsEmbeddedPacket) {
  // The media bytes hold no packet, so the title below can only come from clip.xmp.
  folder.WriteFile("clip.mov", Garbage(4096));
  folder.WriteFile("clip.xmp", ReadFixture("camera-clip.xmp"));
  auto const besides = boost::make_shared<FileProvider>(folder.FilePath16("clip.mov"));
  EXPECT_EQ(TextAt(besides, MakePath(kStandardSchema_DublinCore, "title")), "Harbour at dawn");
  EXPECT_EQ(besides->GetSourcePath(), folder.FilePath16("clip.xmp"));

  // Here the extension is appended to the full file name, whereas clip.xmp replaces the media
  // file's own.
  folder.WriteFile("take.mp4.xmp", ReadFixture("photo-sidecar.xmp"));  // the long sidecar name
  folder.WriteFile("take.mp4", Garbage(100));
  auto const longName = boost::make_shared<FileProvider>(folder.FilePath16("take.mp4"));
  EXPECT_EQ(TextAt(longName, MakePath(kStandardSchema_TIFF, "Make")), "Lumen");

  // A packet that straddles the scanner's 1 MB chunks, inside binary data.
  std::string const media = Garbage((1u << 20) - 7) + ReadFixture("camera-clip.xmp") + Garbage(5000);
  // The filler is 1,048,576 - 7 = 1,048,569 bytes long, so the fixture's first seven bytes end the
  // first chunk and the rest begins the second. A scanner that searched each chunk by itself would
  // miss a marker cut in two there.
  folder.WriteFile("embedded.mxf", media);
  auto const embedded = boost::make_shared<FileProvider>(folder.FilePath16("embedded.mxf"));
  ASSERT_TRUE(embedded->HasMetadata());
  EXPECT_EQ(TextAt(embedded, MakePath(kStandardSchema_DublinCore, "subject")), "harbour; boats; morning");
  // The sidecar's path is known although no such file was written; the metadata came from the
  // media file.
  EXPECT_EQ(embedded->GetSidecarPath(), folder.FilePath16("embedded.xmp"));
}

TEST_F(FileProviders, BrokenFilesGiveNoMetadataOrWhatCouldBeRead) {
  std::string const clip = ReadFixture("camera-clip.xmp");
  std::string huge = clip;
  // White space before the closing tag leaves the XML well formed, so size is the only reason for
  // refusing this copy.
  huge.insert(huge.find("</rdf:RDF>"), std::string(21u * 1024u * 1024u, ' '));  // padding > 20 MB
  struct Row {
    char const* name;
    std::string content;
    bool hasMetadata;  // false: none; true: an object (possibly empty)
  };
  // The extension decides what unreadable bytes mean. An .xmp file has to parse, so garbage.xmp
  // gives no metadata; a .mov without a packet is an ordinary media file and gives an empty object
  // that can be filled. Once a packet has begun, as in cutpacket.mov, failing to read it counts as
  // no metadata again. An empty .xmp file is treated as an empty object.
  Row const rows[] = {
      {"empty.xmp", "", true},
      {"truncated.xmp", clip.substr(0, clip.size() / 2), false},
      {"garbage.xmp", Garbage(64 * 1024), false},
      {"huge.xmp", huge, false},
      {"doctype.xmp", "<!DOCTYPE x [<!ENTITY a 'aaaa'>]><x:xmpmeta xmlns:x='korvel:ns:meta/'>&a;</x:xmpmeta>", false},
      {"nopacket.mov", Garbage(300 * 1024), true},
      {"cutpacket.mov", Garbage(1000) + clip.substr(0, clip.size() - 40), false},
      {"hugepacket.mov", Garbage(1000) + huge, false},
  };
  for (auto const& row : rows) {
    folder.WriteFile(row.name, row.content);
    // Only construction is timed. The generous limit is there to catch a scan or parse whose cost
    // runs away on large input, not to measure speed.
    auto const start = std::chrono::steady_clock::now();
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16(row.name));
    auto const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << row.name;
    EXPECT_EQ(provider->HasMetadata(), row.hasMetadata) << row.name;
    std::vector<std::string> schemas;
    // Holds for both outcomes: an empty object and a missing one alike list no values.
    EXPECT_TRUE(ListValues(provider, schemas).empty()) << row.name;
  }
  for (char const* missing : {"missing.xmp", "missing.mov", ""}) {
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16(missing));
    EXPECT_FALSE(provider->HasMetadata()) << missing;  // the folder itself for ""
  }
}

TEST_F(FileProviders, ChangesGoToTheSidecarWhileWritingIsEnabled) {
  folder.WriteFile("clip.xmp", ReadFixture("camera-clip.xmp"));
  auto const scene = MakePath(kStandardSchema_XMPDynamicMedia, "scene");
  {
    // The block ends this provider before the file is opened again, so "Pier" below must have been
    // read from disk.
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16("clip.xmp"));
    EXPECT_TRUE(provider->CanAccessPath(scene, true));
    EXPECT_TRUE(qeltest::SetTextAt(provider, scene, "Pier"));
    // The change is saved as part of setting it; no separate save call is needed.
    EXPECT_FALSE(provider->HasUnsavedChanges());
  }
  auto const reopened = boost::make_shared<FileProvider>(folder.FilePath16("clip.xmp"));
  EXPECT_EQ(TextAt(reopened, scene), "Pier");
  // Saving one property must keep the others in the file.
  EXPECT_EQ(TextAt(reopened, MakePath(kStandardSchema_DublinCore, "title")), "Harbour at dawn");

  SetXMPWritingEnabled(false);
  // The switch is consulted at each call, so it also affects a provider opened earlier. Reading
  // stays allowed.
  EXPECT_FALSE(reopened->CanAccessPath(scene, true));
  EXPECT_TRUE(reopened->CanAccessPath(scene, false));
  std::string const before = folder.ReadFile("clip.xmp");
  // The result is not checked; what counts is that the file keeps its bytes while the provider
  // reports a change it has not saved.
  qeltest::SetTextAt(reopened, scene, "Quay");
  EXPECT_EQ(folder.ReadFile("clip.xmp"), before);
  EXPECT_TRUE(reopened->HasUnsavedChanges());
  // The switch is the framework's, not this provider's, so the test puts it back.
  SetXMPWritingEnabled(true);
}

TEST_F(FileProviders, AMediaFileIsNeverWritten) {
  std::string const media = Garbage(2000) + ReadFixture("camera-clip.xmp") + Garbage(2000);
  folder.WriteFile("clip.mxf", media);
  auto const provider = boost::make_shared<FileProvider>(folder.FilePath16("clip.mxf"));
  auto const scene = MakePath(kStandardSchema_XMPDynamicMedia, "scene");
  EXPECT_TRUE(qeltest::SetTextAt(provider, scene, "Pier"));
  // Setting the value succeeded, yet the media file is still identical byte for byte.
  EXPECT_EQ(folder.ReadFile("clip.mxf"), media);
  auto const reopened = boost::make_shared<FileProvider>(folder.FilePath16("clip.mxf"));
  EXPECT_EQ(TextAt(reopened, scene), "Pier");  // from the new sidecar
  // The title was only in the embedded packet. It must remain readable once a sidecar exists, so
  // making the sidecar may not hide the values the media file already had.
  EXPECT_EQ(TextAt(reopened, MakePath(kStandardSchema_DublinCore, "title")), "Harbour at dawn");
}
