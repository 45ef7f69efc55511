/*
 * The tests write small media files, sidecars and broken files into a temporary folder, open them
 * through FileProvider and check values, read status and the raw bytes on disk. Fixture packets
 * supply the known values and generated bytes stand in for media data. A typical test edits one
 * property, then opens a second provider on the same path, so what it reads has been through the
 * file and not through the first provider's memory. Commits are stored in the background, so tests
 * that look at the disk either force the store, end the provider's life or poll.
 */
#include <qelmetadata/Providers.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <korvelxmp/XMPMeta.h>
#include <qelcore/Error.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/PathQueries.h>
#include <qelmetadata/SchemaRegistry.h>
#include <qelmetadata/Values.h>

#include "support/MetadataFixtures.h"
#include "support/Privileges.h"

using namespace qelmetadata;
using qelcore::utility::UTF8to16;
using qeltest::MakePath;
using qeltest::TextAt;

namespace {

// Opened in binary so that the bytes match the file exactly, since tests cut, pad and compare them
// by size. A fixture that cannot be opened gives an empty string and no error, so the first check
// on its content is what fails.
std::string ReadFixture(std::string const& name) {
  std::ifstream in(qeltest::FixturePath(name), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

/// Bytes that hold no packet marker.
std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  // The seed is fixed, so a run can be repeated and a shorter result is a prefix of a longer one.
  // The arithmetic is unsigned, which makes its wrap-around well defined.
  unsigned state = 12345;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>((state >> 16) & 0xff);
    // Without a '<' no tag can begin inside these bytes, so a packet marker found in a test file
    // comes from the fixture placed there.
    if (b == '<') b = '>';
  }
  return bytes;
}

/// "label: value" for every leaf of every common schema that holds a value, and the schemas seen.
std::vector<std::string> ListValues(boost::shared_ptr<MetaDataProvider> const& provider,
                                    std::vector<std::string>& schemas) {
  std::vector<std::string> values;
  // The access stays open for the whole walk, so all the values come from one state of the
  // provider. Callers also pass providers without metadata and expect an empty list back.
  MetaDataReadAccess access(provider);
  SchemaDefinitionRange const all = CommonSchemaDefinitions();
  for (auto it = all.first; it != all.second; ++it) {
    bool any = false;
    // This goes one level down from the schema: a property is asked for by its own path, and
    // fields inside structures are not visited.
    PathRange const leaves = ChildPaths(*it);
    for (auto leaf = leaves.first; leaf != leaves.second; ++leaf) {
      // Declared inside the loop, so a text read for one property cannot show up under the next.
      U8String text;
      if (GetValue(*access, *leaf, text, nullptr)) {
        values.push_back((*leaf).propertyPath + ": " + text);
        any = true;
      }
    }
    // Pushed after the inner loop, so a schema appears once however many values it holds, and the
    // schemas keep the order of the registry.
    if (any) schemas.push_back(qelcore::utility::UTF16to8((*it)->label));
  }
  return values;
}

// Members are built in order and destroyed in reverse: the framework is up before the folder
// exists and ends after the folder is gone. Providers are locals of the test bodies, so they are
// destroyed before either.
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
  // Compares the whole vector, so an extra schema, a missing one or a different order fails. The
  // values below are searched for one by one instead, and the file may hold more than those
  // listed.
  EXPECT_EQ(schemas, (std::vector<std::string>{"Dublin Core", "Basic", "Media Management",
                                               "Dynamic Media"}));
  // Arrays appear as one text with "; " between the items, so the three subjects become "harbour;
  // boats; morning".
  for (char const* expected : {"title: Harbour at dawn", "subject: harbour; boats; morning",
                               "creator: Mira Castell", "format: video/quicktime", "Rating: 4",
                               "CreatorTool: Camera Ingest 4.2", "audioChannelType: Stereo",
                               "InstanceID: xmp.iid:0c4d9e77-2f61-4a39-b5e2-3d8f1c7a6b52"}) {
    EXPECT_NE(std::find(values.begin(), values.end(), expected), values.end()) << expected;
  }
  MetaDataReadAccess access(provider);
  auto const mm = [](char const* p) { return MakePath(kStandardSchema_XMPMediaManagement, p); };
  auto const dm = [](char const* p) { return MakePath(kStandardSchema_XMPDynamicMedia, p); };
  // Item indexes in paths start at 1, so a count of 2 means that History[1] and History[2] are the
  // valid items read next.
  EXPECT_EQ(CountArrayItemsForPath(*access, mm("History")), 2);
  EXPECT_EQ(TextAt(provider, mm("History[1]/stEvt:action")), "created");  // element form
  EXPECT_EQ(TextAt(provider, mm("History[2]/stEvt:action")), "saved");    // attribute form
  EXPECT_EQ(TextAt(provider, dm("startTimecode/xmpDM:timeValue")), "10:00:00:00");
  EXPECT_EQ(TextAt(provider, dm("Tracks[1]/xmpDM:markers[2]/xmpDM:name")), "morning");
  // Starts as false so that the second check can pass only if GetValue stored a true. The tempo
  // below starts at 0 for the same reason.
  bool good = false;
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
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_TIFF, "BitsPerSample")), "8; 8; 8");
  // The items hold commas themselves, so "; " is what separates them: this text is three pairs,
  // not six numbers.
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_CameraRaw, "ToneCurve")), "0, 0; 64, 56; 255, 255");
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_XMPRights, "WebStatement")),
            "https://rights.example.org/mira");
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_IPTCCore, "CreatorContactInfo/Iptc4xmpCore:CiAdrCity")),
            "Porto");
  // A field of a structure is reached with its own prefix after the slash, even though the schema
  // argument already names the namespace of the property.
  EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_EXIF, "Flash/exif:Mode")), "2");
  MetaDataReadAccess access(provider);
  double exposure = 0;
  EXPECT_TRUE(GetValue(*access, MakePath(kStandardSchema_CameraRaw, "Exposure"), exposure, nullptr));
  EXPECT_DOUBLE_EQ(exposure, 0.35);
}

TEST_F(FileProviders, MediaFileReadsTheSidecarBesideItOrItsEmbeddedPacket) {
  // The media bytes hold no packet, so the title read below can come only from clip.xmp, which
  // replaces the extension. Both files must exist before the provider is made.
  folder.WriteFile("clip.mov", Garbage(4096));
  folder.WriteFile("clip.xmp", ReadFixture("camera-clip.xmp"));
  auto const besides = boost::make_shared<FileProvider>(folder.FilePath16("clip.mov"));
  EXPECT_EQ(TextAt(besides, MakePath(kStandardSchema_DublinCore, "title")), "Harbour at dawn");
  // The source path names the file the metadata came from, here the sidecar, not the path the
  // provider was given.
  EXPECT_EQ(besides->GetSourcePath(), folder.FilePath16("clip.xmp"));

  folder.WriteFile("take.mp4.xmp", ReadFixture("photo-sidecar.xmp"));  // the long sidecar name
  // There is no take.xmp here, so this passes only if the name with .xmp appended to the full file
  // name is looked up as well.
  folder.WriteFile("take.mp4", Garbage(100));
  auto const longName = boost::make_shared<FileProvider>(folder.FilePath16("take.mp4"));
  EXPECT_EQ(TextAt(longName, MakePath(kStandardSchema_TIFF, "Make")), "Lumen");

  // A packet that straddles the scanner's 1 MB chunks, inside binary data.
  std::string const media = Garbage((1u << 20) - 7) + ReadFixture("camera-clip.xmp") + Garbage(5000);
  // The leading garbage is 1,048,576 - 7 = 1,048,569 bytes long, so the first 7 bytes of the
  // packet end the first chunk and the rest starts the second. A search that looked at each chunk
  // on its own would miss a marker split this way.
  folder.WriteFile("embedded.mxf", media);
  auto const embedded = boost::make_shared<FileProvider>(folder.FilePath16("embedded.mxf"));
  ASSERT_TRUE(embedded->HasMetadata());
  EXPECT_EQ(TextAt(embedded, MakePath(kStandardSchema_DublinCore, "subject")), "harbour; boats; morning");
  // No embedded.xmp exists yet: the sidecar path is known before there is a sidecar, and it
  // replaces the extension instead of appending to it.
  EXPECT_EQ(embedded->GetSidecarPath(), folder.FilePath16("embedded.xmp"));
}

TEST_F(FileProviders, BrokenFilesGiveNoMetadataOrWhatCouldBeRead) {
  // Sidecars and packets past the size limit: AtTheLimitAPacketIsReadAndPastItRefusedUnread.
  std::string const clip = ReadFixture("camera-clip.xmp");
  struct Row {
    char const* name;
    std::string content;
    bool hasMetadata;  // false: none; true: an object (possibly empty)
  };
  // An empty sidecar and a media file without a packet count as readable and give an object with
  // no values, while damaged content gives no object at all. The doctype row is refused although
  // its XML is well formed, because it declares an entity. The cut packet loses its last 40 bytes
  // and with them its closing tags.
  Row const rows[] = {
      {"empty.xmp", "", true},
      {"truncated.xmp", clip.substr(0, clip.size() / 2), false},
      {"garbage.xmp", Garbage(64 * 1024), false},
      {"doctype.xmp", "<!DOCTYPE x [<!ENTITY a 'aaaa'>]><x:xmpmeta xmlns:x='korvel:ns:meta/'>&a;</x:xmpmeta>", false},
      {"nopacket.mov", Garbage(300 * 1024), true},
      {"cutpacket.mov", Garbage(1000) + clip.substr(0, clip.size() - 40), false},
  };
  for (auto const& row : rows) {
    folder.WriteFile(row.name, row.content);
    // The clock covers the constructor alone. The bound is generous and is there to catch a scan
    // whose time explodes on input without a packet, not to measure speed.
    auto const start = std::chrono::steady_clock::now();
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16(row.name));
    auto const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0) << row.name;
    EXPECT_EQ(provider->HasMetadata(), row.hasMetadata) << row.name;
    std::vector<std::string> schemas;
    // Holds for the rows with metadata too: their object exists but has no values.
    EXPECT_TRUE(ListValues(provider, schemas).empty()) << row.name;
  }
  // A path that names nothing differs from an empty file: it gives no object, where empty.xmp
  // above gives an empty one.
  for (char const* missing : {"missing.xmp", "missing.mov", ""}) {
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16(missing));
    EXPECT_FALSE(provider->HasMetadata()) << missing;  // the folder itself for ""
  }
}

TEST_F(FileProviders, ChangesGoToTheSidecarWhileWritingIsEnabled) {
  folder.WriteFile("clip.xmp", ReadFixture("camera-clip.xmp"));
  auto const scene = MakePath(kStandardSchema_XMPDynamicMedia, "scene");
  {
    // The inner block ends this provider's life before the file is opened again, so the edit has
    // to be on disk by then.
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16("clip.xmp"));
    EXPECT_TRUE(provider->CanAccessPath(scene, true));
    EXPECT_TRUE(qeltest::SetTextAt(provider, scene, "Pier"));
    EXPECT_FALSE(provider->HasUnsavedChanges());
  }
  auto const reopened = boost::make_shared<FileProvider>(folder.FilePath16("clip.xmp"));
  EXPECT_EQ(TextAt(reopened, scene), "Pier");
  // A commit must keep the properties it did not touch, so the title from the fixture is still
  // there after the scene was set.
  EXPECT_EQ(TextAt(reopened, MakePath(kStandardSchema_DublinCore, "title")), "Harbour at dawn");

  // The switch is a free function and not a member, and it takes effect on a provider that is
  // already open: writing to the path is refused while reading it is still allowed.
  SetXMPWritingEnabled(false);
  EXPECT_FALSE(reopened->CanAccessPath(scene, true));
  EXPECT_TRUE(reopened->CanAccessPath(scene, false));
  std::string const before = folder.ReadFile("clip.xmp");
  // The result is left unchecked on purpose, as what matters is the effect: the bytes on disk stay
  // the same and the provider reports the change as unsaved.
  qeltest::SetTextAt(reopened, scene, "Quay");
  EXPECT_EQ(folder.ReadFile("clip.xmp"), before);
  EXPECT_TRUE(reopened->HasUnsavedChanges());
  // Switched back on so that the setting does not outlast the test. The checks above are EXPECTs,
  // which do not return early, so a failed one still reaches this line.
  SetXMPWritingEnabled(true);
}

TEST_F(FileProviders, AMediaFileIsNeverWritten) {
  // The packet lies between two runs of garbage, so the comparison with the file below covers the
  // bytes before, inside and after it.
  std::string const media = Garbage(2000) + ReadFixture("camera-clip.xmp") + Garbage(2000);
  folder.WriteFile("clip.mxf", media);
  auto const provider = boost::make_shared<FileProvider>(folder.FilePath16("clip.mxf"));
  auto const scene = MakePath(kStandardSchema_XMPDynamicMedia, "scene");
  EXPECT_TRUE(qeltest::SetTextAt(provider, scene, "Pier"));
  EXPECT_EQ(folder.ReadFile("clip.mxf"), media);
  auto const reopened = boost::make_shared<FileProvider>(folder.FilePath16("clip.mxf"));
  EXPECT_EQ(TextAt(reopened, scene), "Pier");  // from the new sidecar
  // Before the edit the title stood only in the embedded packet. It must still be found now that a
  // sidecar exists beside the media file.
  EXPECT_EQ(TextAt(reopened, MakePath(kStandardSchema_DublinCore, "title")), "Harbour at dawn");
}

namespace {

/// Writes before, then a hole of holeSize bytes (a sparse file: no disk, no time), then after.
void WriteWithHole(std::string const& path, std::string const& before, std::uint64_t holeSize,
                   std::string const& after) {
  std::ofstream out(path, std::ios::binary);
  out << before;
  // Seeking past the end writes nothing by itself. It is the write of after that extends the file
  // and makes the gap read as zero bytes, so after must not be empty. With 3 bytes before, a hole
  // of 5 and 2 bytes after, the file has 10 bytes.
  out.seekp(static_cast<std::streamoff>(before.size() + holeSize));
  out << after;
}

/// A sidecar whose speech track holds words markers; every marker carries a comment of padding
/// bytes, so the packet's size can be chosen.
std::string SpeechSidecar(int words, std::size_t padding) {
  std::string const pad(padding, 'p');
  std::string text =
      "<x:xmpmeta xmlns:x='korvel:ns:meta/'><rdf:RDF "
      "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
      "xmlns:dc='http://purl.org/dc/elements/1.1/' "
      "xmlns:xmpDM='http://ns.korvel.example/xmp/1.0/DynamicMedia/'>"
      "<dc:format>video/quicktime</dc:format><xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
      "<xmpDM:trackName>Transcript</xmpDM:trackName><xmpDM:trackType>Speech</xmpDM:trackType>"
      "<xmpDM:frameRate>f254016000000</xmpDM:frameRate><xmpDM:markers><rdf:Seq>\n";
  // Marker i becomes item i + 1 of the array, since path indexes start at 1: item 45000 has the
  // name w44999 and a comment that begins with 44999. The distinct names and numbers let a test
  // tell which marker it reads. The start time is computed as an int, which holds up to about 2.1
  // million words.
  for (int i = 0; i < words; ++i) {
    std::string const n = std::to_string(i);
    text += "<rdf:li xmpDM:startTime='" + std::to_string(i * 1000) + "' xmpDM:duration='900' xmpDM:name='w" +
            n + "' xmpDM:speaker='S" + std::to_string(i % 9) + "' xmpDM:comment='" + n + pad + "'/>\n";
  }
  text += "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks></rdf:Description></rdf:RDF></x:xmpmeta>";
  return text;
}

// Gives the whole metadata as one text, so two providers can be compared in a single check. The
// pointer taken from the access is used only while the access is open, and a provider without
// metadata gives an empty string.
std::string Serialized(boost::shared_ptr<MetaDataProvider> const& provider) {
  MetaDataReadAccess access(provider);
  auto const* xmp = korvel::xmp::XMPMeta::FromRef(*access);
  return xmp == nullptr ? std::string() : xmp->SerializeToBuffer();
}

// The provider's write, which the update access otherwise runs (and whose error it catches).
class CommittingFileProvider : public FileProvider {
 public:
  using FileProvider::FileProvider;
  using FileProvider::CommitChanges;
};

constexpr std::size_t kOldLimit = 16u * 1024u * 1024u;

}  // namespace

TEST_F(FileProviders, AnEditedSidecarPastSixteenMiBReopensWithEveryValue) {
  // 45,000 words, five hours of speech, with enough in each marker to pass 16 MiB.
  folder.WriteFile("long.xmp", SpeechSidecar(45000, 400));
  // With an empty rest the path names the marker array itself, and with "[22500]/xmpDM:name" a
  // field of one marker.
  auto const speech = [](std::string const& rest) {
    return MakePath(kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers" + rest);
  };
  std::string edited;
  {
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16("long.xmp"));
    ASSERT_TRUE(provider->HasMetadata());
    // Item 22500 was generated with i = 22499 and so held w22499. An edit in the middle of the
    // array shows that the markers on both sides survive the rewrite.
    ASSERT_TRUE(qeltest::SetTextAt(provider, speech("[22500]/xmpDM:name"), "edited"));
    EXPECT_FALSE(provider->HasUnsavedChanges());
    // Taken while this provider is alive, as the text to compare with. The block then ends, which
    // puts the file on disk before its size is checked.
    edited = Serialized(provider);
  }
  // The padding alone is 45,000 * 400 = 18,000,000 bytes, above the 16,777,216 of kOldLimit. The
  // check makes sure that the file as rewritten, not only as generated, is past that size.
  ASSERT_GT(folder.ReadFile("long.xmp").size(), kOldLimit);
  auto const reopened = boost::make_shared<FileProvider>(folder.FilePath16("long.xmp"));
  ASSERT_EQ(reopened->GetReadStatus(), FileReadStatus::kRead);
  EXPECT_EQ(Serialized(reopened), edited) << "every value, as it was written";
  MetaDataReadAccess access(reopened);
  EXPECT_EQ(CountArrayItemsForPath(*access, speech("")), 45000);
  EXPECT_EQ(TextAt(reopened, speech("[22500]/xmpDM:name")), "edited");
  EXPECT_EQ(TextAt(reopened, speech("[45000]/xmpDM:name")), "w44999");
  EXPECT_EQ(TextAt(reopened, speech("[45000]/xmpDM:comment")), "44999" + std::string(400, 'p'));
}

TEST_F(FileProviders, NothingIsWrittenThatCouldNotBeReadBack) {
  std::size_t const limit = 64 * 1024;
  // With no padding the comment of marker 1 is just "0", which leaves nearly the whole limit for
  // the note set below.
  folder.WriteFile("clip.xmp", SpeechSidecar(10, 0));
  std::string const before = folder.ReadFile("clip.xmp");
  auto const note = MakePath(kStandardSchema_XMPDynamicMedia, "Tracks[1]/xmpDM:markers[1]/xmpDM:comment");
  // The second argument replaces the default packet limit, so the refusal can be tested with 64
  // KiB. The derived class is needed to call CommitChanges directly.
  auto const provider = boost::make_shared<CommittingFileProvider>(folder.FilePath16("clip.xmp"), limit);
  ASSERT_TRUE(provider->HasMetadata());
  std::size_t const base = Serialized(provider).size();

  // Through an update access, as every caller writes: the change stays in memory only.
  EXPECT_TRUE(qeltest::SetTextAt(provider, note, std::string(limit, 'x')));
  EXPECT_TRUE(provider->HasUnsavedChanges());
  EXPECT_EQ(folder.ReadFile("clip.xmp"), before);
  // The update access has already swallowed this error once, so the write is run again by hand to
  // see it. The file must be unchanged after both attempts.
  try {
    provider->CommitChanges({note});
    ADD_FAILURE() << "the write of a packet past the limit must fail";
  } catch (qelcore::Exception const& error) {
    // The key carries its default text after the equals sign, with the placeholder @0 still in it,
    // so the wording is part of what is compared.
    EXPECT_STREQ(error.GetKey(), "$$$/qelmetadata/FileProvider/Error/TooLarge=The metadata is too "
                                 "large to be stored in @0.");
  }
  EXPECT_EQ(folder.ReadFile("clip.xmp"), before);

  // Just below the limit it is written, and reads back.
  std::size_t const room = limit - base - 64;
  ASSERT_TRUE(qeltest::SetTextAt(provider, note, std::string(room, 'y')));
  // One commit that succeeds clears the unsaved state left by the refused one.
  EXPECT_FALSE(provider->HasUnsavedChanges());
  auto const reopened = boost::make_shared<FileProvider>(folder.FilePath16("clip.xmp"), limit);
  EXPECT_EQ(TextAt(reopened, note), std::string(room, 'y'));

  // A write that fails for want of a folder raises the framework's error too.
  auto const orphan = boost::make_shared<CommittingFileProvider>(folder.FilePath16("clip.xmp"));
  std::filesystem::remove_all(folder.Path());
  EXPECT_THROW(orphan->CommitChanges({note}), qelcore::Exception);
  EXPECT_TRUE(orphan->HasUnsavedChanges());
}

TEST_F(FileProviders, AtTheLimitAPacketIsReadAndPastItRefusedUnread) {
  std::string const clip = ReadFixture("camera-clip.xmp");
  // Just before this closing tag the packet is between two elements, where white space has no
  // meaning. If the fixture lacked the tag, the substr from this position would throw.
  std::size_t const cut = clip.find("</rdf:RDF>");
  // The pieces of the clip and the hole add up to clip.size() + past = kMaxPacketSize + 1. The
  // subtraction is unsigned and relies on the fixture being smaller than the limit.
  std::uint64_t const past = FileProvider::kMaxPacketSize - clip.size() + 1;  // one byte too many
  // A hole inside the packet reads as NUL bytes, which no parser accepts: a refusal that reads
  // the file would say "not XMP", one from the size alone "too large".
  WriteWithHole(folder.FilePath("huge.xmp"), clip.substr(0, cut), past, clip.substr(cut));
  WriteWithHole(folder.FilePath("huge.mov"), Garbage(1000) + clip.substr(0, cut), past, clip.substr(cut));
  for (char const* name : {"huge.xmp", "huge.mov"}) {
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16(name));
    EXPECT_FALSE(provider->HasMetadata()) << name;
    EXPECT_EQ(provider->GetReadStatus(), FileReadStatus::kTooLarge) << name;
  }
  // A packet padded with white space past the old 16 MiB reads.
  std::string padded = clip;
  // The spaces alone exceed the old limit by one byte, whatever the size of the fixture, and the
  // content of the packet stays the same.
  padded.insert(cut, std::string(kOldLimit + 1, ' '));
  folder.WriteFile("padded.xmp", padded);
  folder.WriteFile("padded.mov", Garbage(1000) + padded + Garbage(1000));
  for (char const* name : {"padded.xmp", "padded.mov"}) {
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16(name));
    EXPECT_EQ(provider->GetReadStatus(), FileReadStatus::kRead) << name;
    EXPECT_EQ(TextAt(provider, MakePath(kStandardSchema_DublinCore, "format")), "video/quicktime") << name;
  }
}

TEST_F(FileProviders, OnlyRegularFilesAreOpened) {
  // None of these may block or read for ever: each provider is made on a thread of its own, and
  // a FIFO still waited on is fed an end of file so the test ends.
  ASSERT_EQ(::mkfifo(folder.FilePath("clip.mov").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(folder.FilePath("fifo.xmp").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.FilePath("folder.mov"));
  std::string const fifos[] = {folder.FilePath("clip.mov"), folder.FilePath("fifo.xmp")};
  // path refers to an element of this list, which lives as long as the loop, so the thread below
  // may capture it by reference. /dev/null would end at once like an empty file and /dev/zero
  // would never end, yet both must be refused by their kind.
  for (std::string const& path : {fifos[0], fifos[1], folder.FilePath("folder.mov"),
                                  std::string("/dev/null"), std::string("/dev/zero")}) {
    // The async policy forces a new thread. A deferred call would not start until get(), and the
    // timed wait would tell nothing.
    auto made = std::async(std::launch::async, [&path]() {
      return boost::make_shared<FileProvider>(UTF8to16(path));
    });
    bool const atOnce = made.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    EXPECT_TRUE(atOnce) << path << " blocks the provider";
    if (!atOnce) {
      // Opening the write end wakes a reader that waits for a writer, and closing it gives that
      // reader an end of file. With O_NONBLOCK the open fails at once where nobody reads, and
      // closing the resulting -1 does no more than return an error.
      for (std::string const& fifo : fifos) ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
      // The future of std::async waits for its thread when it is destroyed, so returning from the
      // test here would hang. Aborting ends the run with a visible failure.
      if (made.wait_for(std::chrono::seconds(5)) != std::future_status::ready) std::abort();
    }
    auto const provider = made.get();
    EXPECT_FALSE(provider->HasMetadata()) << path;
    EXPECT_EQ(provider->GetReadStatus(), FileReadStatus::kNotRegularFile) << path;
  }
}

TEST_F(FileProviders, TheReadStatusNamesWhyThereIsNoMetadata) {
  std::string const clip = ReadFixture("camera-clip.xmp");
  folder.WriteFile("good.xmp", clip);
  folder.WriteFile("broken.xmp", clip.substr(0, clip.size() / 2));
  folder.WriteFile("cut.mov", Garbage(100) + clip.substr(0, clip.size() - 40));
  folder.WriteFile("plain.mov", Garbage(100));
  // The target is relative and resolves in the folder of the link, where no gone.xmp is ever
  // created.
  std::filesystem::create_symlink("gone.xmp", folder.FilePath("dangling.xmp"));
  struct Row {
    char const* name;
    FileReadStatus status;
    bool hasMetadata;
  };
  // The status and the existence of metadata are checked separately. plain.mov counts as read
  // although it holds no packet, and a link whose target is gone differs from a name that does not
  // exist.
  Row const rows[] = {
      {"good.xmp", FileReadStatus::kRead, true},
      {"plain.mov", FileReadStatus::kRead, true},  // no packet: an empty object
      {"missing.xmp", FileReadStatus::kMissing, false},
      {"missing.mov", FileReadStatus::kMissing, false},
      {"dangling.xmp", FileReadStatus::kBrokenLink, false},
      {"broken.xmp", FileReadStatus::kNotXMP, false},
      {"cut.mov", FileReadStatus::kNotXMP, false},
  };
  for (auto const& row : rows) {
    auto const provider = boost::make_shared<FileProvider>(folder.FilePath16(row.name));
    EXPECT_EQ(provider->GetReadStatus(), row.status) << row.name;
    EXPECT_EQ(provider->HasMetadata(), row.hasMetadata) << row.name;
  }

  // Another user must be able to pass through the folder, or the refusal would come from the
  // folder and not from the file tested here.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  folder.WriteFile("private.xmp", clip);
  // Mode 0 comes after the file is written. It does not stop root from reading, which is why the
  // check runs as an unprivileged user.
  ASSERT_EQ(::chmod(folder.FilePath("private.xmp").c_str(), 0), 0);
  std::u16string const privatePath = folder.FilePath16("private.xmp");
  // The callback sums up both conditions in one bool, and the EXPECT outside reports it.
  EXPECT_TRUE(qeltest::AsUnprivilegedUser([&privatePath]() {
    auto const provider = boost::make_shared<FileProvider>(privatePath);
    return provider->GetReadStatus() == FileReadStatus::kPermissionDenied && !provider->HasMetadata();
  }));
}

namespace {

/// Whether text is a whole packet of the camera fixture, and the scene it holds ("" if none).
bool IsWholePacket(std::string const& text, std::string& scene) {
  // Text that does not parse returns early and leaves scene as it was. The title is compared as
  // well, so a packet that parses but has lost its other properties does not count as whole.
  auto const provider = boost::make_shared<PacketProvider>(text);
  if (!provider->HasMetadata()) return false;
  scene = TextAt(provider, MakePath(kStandardSchema_XMPDynamicMedia, "scene"));
  return TextAt(provider, MakePath(kStandardSchema_DublinCore, "title")) == "Harbour at dawn";
}

}  // namespace

TEST_F(FileProviders, CommitsAreStoredInTheBackgroundAndTheSidecarIsAlwaysWhole) {
  folder.WriteFile("clip.xmp", ReadFixture("camera-clip.xmp"));
  auto const scene = MakePath(kStandardSchema_XMPDynamicMedia, "scene");
  auto const provider = boost::make_shared<FileProvider>(folder.FilePath16("clip.xmp"));
  // Edits over several delays, read back from the file between them while the writer runs: the
  // file always holds a whole packet, and in the end the last edit without any call that waits.
  std::string last;
  // Most rounds sleep 5 ms, so edits pile up faster than they are stored. Rounds 7, 15, 23, 31 and
  // 39 sleep 300 ms, which gives the writer time to run between edits.
  for (int i = 0; i < 40; ++i) {
    last = "Take " + std::to_string(i);
    ASSERT_TRUE(qeltest::SetTextAt(provider, scene, last));
    std::string stored;
    // Reads the file directly, because opening a provider on the sidecar would itself force the
    // pending edit out. The scene found may belong to an earlier edit, so only wholeness is
    // checked here.
    ASSERT_TRUE(IsWholePacket(folder.ReadFile("clip.xmp"), stored)) << "after edit " << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(i % 8 == 7 ? 300 : 5));
  }
  std::string stored;
  // Polls for at most 500 * 10 ms = 5 s. stored starts empty, so the file is read at least once,
  // and the loop ends as soon as the last scene, "Take 39", is found.
  for (int wait = 0; wait < 500 && stored != last; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(IsWholePacket(folder.ReadFile("clip.xmp"), stored));
  }
  EXPECT_EQ(stored, last);
  EXPECT_FALSE(provider->HasUnsavedChanges());
}

TEST_F(FileProviders, TheLastCommitIsOnDiskWheneverSomeoneNeedsIt) {
  // Each way of needing the file, right after an edit (well inside the writer's delay).
  struct Case {
    char const* name;
    // The pointer is passed by reference so that a case can reset it and destroy the provider that
    // the test holds.
    std::function<void(boost::shared_ptr<FileProvider>&)> need;
  };
  Case const cases[] = {
      {"the provider is destroyed", [](boost::shared_ptr<FileProvider>& p) { p.reset(); }},
      {"the framework terminates",
       [](boost::shared_ptr<FileProvider>&) {
         // The provider outlives this restart. Initializing again leaves the framework running for
         // the remaining cases and for the fixture's own end.
         Terminate();
         Initialize();
       }},
      {"the caller asks", [](boost::shared_ptr<FileProvider>& p) { EXPECT_NO_THROW(p->StoreNow()); }},
      {"a provider opens the sidecar", [](boost::shared_ptr<FileProvider>&) {}},
      {"XMP writing is switched off",
       [this](boost::shared_ptr<FileProvider>&) {
         // The file is read before writing is switched on again, so the edit must have been stored
         // by the call that switches it off.
         SetXMPWritingEnabled(false);
         std::string stored;
         EXPECT_TRUE(IsWholePacket(folder.ReadFile("clip.xmp"), stored));
         EXPECT_EQ(stored, "XMP writing is switched off");
         SetXMPWritingEnabled(true);
       }},
  };
  auto const scene = MakePath(kStandardSchema_XMPDynamicMedia, "scene");
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // No clip.mov is ever created here: that provider works from clip.xmp alone, so both names
    // must end up with the same sidecar.
    for (char const* file : {"clip.xmp", "clip.mov"}) {
      SCOPED_TRACE(file);
      // Starts each round from the fixture, so a scene left by the previous round cannot satisfy
      // the checks. The providers of that round are gone by now.
      folder.WriteFile("clip.xmp", ReadFixture("camera-clip.xmp"));
      auto provider = boost::make_shared<FileProvider>(folder.FilePath16(file));
      ASSERT_TRUE(qeltest::SetTextAt(provider, scene, c.name));
      c.need(provider);
      // For the case with an empty function this line is the need itself: the first provider is
      // still alive with its edit, and opening a second one must bring the edit to disk.
      auto const reopened = boost::make_shared<FileProvider>(folder.FilePath16(file));
      EXPECT_EQ(TextAt(reopened, scene), c.name);
      std::string stored;
      EXPECT_TRUE(IsWholePacket(folder.ReadFile("clip.xmp"), stored));
      EXPECT_EQ(stored, c.name);
    }
  }
}

TEST_F(FileProviders, AFailedWriteIsReportedAndTheNextCommitStoresEverything) {
  std::string const sub = folder.FilePath("sub");
  std::filesystem::create_directory(sub);
  folder.WriteFile("sub/clip.xmp", ReadFixture("camera-clip.xmp"));
  auto const provider = boost::make_shared<FileProvider>(folder.FilePath16("sub/clip.xmp"));
  auto const scene = MakePath(kStandardSchema_XMPDynamicMedia, "scene");
  auto const title = MakePath(kStandardSchema_DublinCore, "title");
  ASSERT_TRUE(provider->HasMetadata());
  // The folder gives way to a file of the same name: no sidecar can be written there.
  std::filesystem::remove_all(sub);
  // A plain file where the folder should be stops the write even for root, which a change of
  // permissions would not.
  folder.WriteFile("sub", "not a folder");
  ASSERT_TRUE(qeltest::SetTextAt(provider, scene, "Pier"));
  EXPECT_TRUE(provider->HasUnsavedChanges());
  try {
    // The edit above succeeds in memory and its failure to be stored shows only as unsaved
    // changes. Asking for the store explicitly is what raises the error.
    provider->StoreNow();
    ADD_FAILURE() << "a sidecar that cannot be written must raise";
  } catch (qelcore::Exception const& error) {
    EXPECT_STREQ(error.GetKey(),
                 "$$$/qelmetadata/FileProvider/Error/WriteFailed=The metadata could not be written "
                 "to @0.");
  }
  EXPECT_EQ(TextAt(provider, scene), "Pier");  // the change stays in memory

  std::filesystem::remove(sub);
  // The new folder is empty, so the next commit cannot build on an old sidecar and has to write
  // the complete packet.
  std::filesystem::create_directory(sub);
  // Only the title is changed here. The scene from the failed write must go out with it, although
  // this edit does not name it.
  ASSERT_TRUE(qeltest::SetTextAt(provider, title, "Quay at dusk"));
  EXPECT_FALSE(provider->HasUnsavedChanges());
  auto const reopened = boost::make_shared<FileProvider>(folder.FilePath16("sub/clip.xmp"));
  EXPECT_EQ(TextAt(reopened, scene), "Pier");
  EXPECT_EQ(TextAt(reopened, title), "Quay at dusk");
}
