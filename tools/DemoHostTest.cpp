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
#include <sys/wait.h>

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

RunResult RunDemo(std::string const& arguments) {
  std::string const command = std::string("'") + QEL_DEMO_PATH + "' " + arguments + " 2>&1";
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
