// Runs the demo host as a user would and looks at what it wrote.

#include <cairo.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <qelcore/Strings.h>
#include <qelmetadata/CustomSchemas.h>
#include <qelmetadata/Framework.h>
#include <qelmetadata/SchemaRegistry.h>

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

// Runs the demo with arguments; shellPrefix goes before it on the shell's command line.
RunResult RunDemo(std::string const& arguments, std::string const& shellPrefix = "") {
  std::string const command = shellPrefix + "'" + QEL_DEMO_PATH + "' " + arguments + " 2>&1";
  RunResult result;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return result;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) result.output += buffer;
  int const status = ::pclose(pipe.release());
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Number of distinct colours in a PNG; 0 when it cannot be read.
std::size_t DistinctColours(std::string const& png, int& width, int& height) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  std::size_t count = 0;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
    int const stride = cairo_image_surface_get_stride(image);
    unsigned char const* data = cairo_image_surface_get_data(image);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < height; ++y) {
      auto const* row = reinterpret_cast<std::uint32_t const*>(data + y * stride);
      colours.insert(row, row + width);
    }
    count = colours.size();
  }
  cairo_surface_destroy(image);
  return count;
}

// The files named by the demo's "wrote <file>.png" lines.
std::vector<std::string> WrittenPictures(std::string const& output) {
  std::vector<std::string> files;
  std::string const marker = "wrote ";
  for (std::size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at)) {
    at += marker.size();
    std::size_t const end = output.find_first_of(" \n", at);
    std::string const file = output.substr(at, end == std::string::npos ? end : end - at);
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0) files.push_back(file);
  }
  return files;
}

std::string const kOutput = QEL_DEMO_OUTPUT;

char const kSmallPacket[] =
    "<x:xmpmeta xmlns:x='korvel:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
    "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
    "<dc:format>video/quicktime</dc:format></rdf:Description></rdf:RDF></x:xmpmeta>";

}  // namespace

TEST(DemoHost, RendersEveryViewOfTheSampleToNonBlankPictures) {
  fs::remove_all(kOutput);
  RunResult const run = RunDemo("--out '" + kOutput + "' --size 420x640");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::size_t pictures = 0;
  std::set<std::string> names;
  for (std::string const& png : WrittenPictures(run.output)) {
    names.insert(fs::path(png).filename().string());
    int width = 0, height = 0;
    // Text, frames and controls give many shades; a blank or one-colour picture gives one or two.
    EXPECT_GT(DistinctColours(png, width, height), 20u) << png;
    // The views fill the window; the settings dialog is drawn at its own size.
    if (fs::path(png).filename() != "settings-dialog.png") {
      EXPECT_EQ(width, 420) << png;
      EXPECT_EQ(height, 640) << png;
    }
    ++pictures;
  }
  EXPECT_GE(pictures, 3u) << run.output;
  // The panel alone, and the clip window's three sections holding it.
  EXPECT_EQ(names.count("panel.png"), 1u) << run.output;
  EXPECT_EQ(names.count("sections.png"), 1u) << run.output;
  EXPECT_EQ(names.count("settings-dialog.png"), 1u) << run.output;
}

TEST(DemoHost, MissingFileFailsWithAMessage) {
  RunResult const run = RunDemo("--out '" + kOutput + "' '" + kOutput + "/no-such-file.xmp'");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("no-such-file.xmp"), std::string::npos) << run.output;
}

TEST(DemoHost, FileWithoutXMPFailsWithAMessage) {
  // A folder of its own: the tests run at the same time, and the first empties the shared one.
  std::string const out = kOutput + "-plain";
  fs::create_directories(out);
  std::string const plain = out + "/plain.txt";
  std::ofstream(plain) << "no metadata in here\n";
  RunResult const run = RunDemo("--out '" + out + "' '" + plain + "'");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("no XMP"), std::string::npos) << run.output;
}

TEST(DemoHost, MalformedCommandLineFails) {
  for (char const* arguments : {"--size 10x10", "--size wide", "--bogus", "a.xmp b.xmp", "--out"}) {
    RunResult const run = RunDemo(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments << ": " << run.output;
  }
}

TEST(DemoHost, KeepsThePropertyAddedInTheSettingsDialogForTheNextStart) {
  std::string const out = kOutput + "-schemas";
  fs::remove_all(out);
  RunResult const run = RunDemo("--out '" + out + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::set<std::string> files;
  for (auto const& entry : fs::directory_iterator(out + "/custom-schemas")) files.insert(entry.path().filename().string());
  EXPECT_EQ(files, std::set<std::string>{"Shots.xml"});

  // The next start: the framework loads the demo's custom-definitions folder.
  qelmetadata::SetCustomDefinitionsUserDirectory(qelcore::utility::UTF8to16(out + "/custom-schemas"));
  qelmetadata::Initialize();
  std::vector<std::string> properties;
  auto const schemas = qelmetadata::CommonSchemaDefinitions();
  for (auto it = schemas.first; it != schemas.second; ++it) {
    if (!(*it)->custom || (*it)->label != u"Shots") continue;
    for (auto const& property : (*it)->properties) properties.push_back(property->name);
  }
  EXPECT_TRUE(qelmetadata::CustomDefinitionLoadErrors().empty());
  qelmetadata::Terminate();
  qelmetadata::SetCustomDefinitionsUserDirectory(std::u16string());
  EXPECT_EQ(properties, std::vector<std::string>{"Take"});
}

TEST(DemoHost, NamesWhyAFileShowsNoMetadata) {
  std::string const folder = kOutput + "-causes";
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::string const packet = kSmallPacket;
  std::string const broken = packet.substr(0, packet.size() / 2);
  fs::create_directory(folder + "/folder.mov");
  ASSERT_EQ(::mkfifo((folder + "/clip.mov").c_str(), 0644), 0);
  fs::create_symlink("gone.xmp", folder + "/dangling.xmp");
  std::ofstream(folder + "/broken.xmp") << broken;
  std::ofstream(folder + "/take.mov") << "media";
  std::ofstream(folder + "/take.xmp") << broken;
  {
    std::ofstream huge(folder + "/huge.xmp");  // a sparse file past 256 MiB: no disk
    huge << packet;
    huge.seekp(std::streamoff(257) << 20);
    huge << ' ';
  }
  struct Row {
    std::string file;
    std::string cause;
  };
  Row const rows[] = {
      {folder + "/missing.xmp", folder + "/missing.xmp: no such file"},
      {folder + "/folder.mov", "folder.mov: not a regular file"},
      {folder + "/clip.mov", "clip.mov: not a regular file"},
      {"/dev/null", "/dev/null: not a regular file"},
      {folder + "/dangling.xmp", "dangling.xmp: a symbolic link to a missing file"},
      {folder + "/broken.xmp", "broken.xmp: not XMP"},
      {folder + "/take.mov", "take.mov (sidecar " + folder + "/take.xmp): not XMP"},
      {folder + "/huge.xmp", "huge.xmp: its XMP is larger than the limit of 256 MiB"},
  };
  for (auto const& row : rows) {
    RunResult const run = RunDemo("--out '" + folder + "/out' '" + row.file + "'");
    EXPECT_EQ(run.exitCode, 1) << row.file;
    EXPECT_NE(run.output.find(row.cause), std::string::npos) << row.cause << "\n" << run.output;
  }

  // Run as a user whom permissions stop (root reads every file).
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  std::ofstream(folder + "/private.xmp") << packet;
  ASSERT_EQ(::chmod((folder + "/private.xmp").c_str(), 0), 0);
  std::string const asUser = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  RunResult const run = RunDemo("--out '" + folder + "/out' '" + folder + "/private.xmp'", asUser);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("private.xmp: permission denied"), std::string::npos) << run.output;
}

TEST(DemoHost, AFullDiskLeavesNoCutPicture) {
  std::string const out = kOutput + "-full";
  fs::remove_all(out);
  fs::create_directories(out);
  // A file-size limit stops the writes part way as a full disk does; its signal is ignored, so
  // the writes fail instead of ending the demo.
  RunResult const run = RunDemo("--out '" + out + "' --size 420x640", "ulimit -f 16; trap '' XFSZ; ");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("error: cannot write"), std::string::npos) << run.output;
  for (auto const& entry : fs::recursive_directory_iterator(out)) {
    std::string const name = entry.path().filename().string();
    EXPECT_NE(name[0], '.') << entry.path() << ": a temporary file is left";
    if (entry.path().extension() != ".png") continue;
    int width = 0, height = 0;
    EXPECT_GT(DistinctColours(entry.path().string(), width, height), 0u) << entry.path() << " is cut short";
  }
}
