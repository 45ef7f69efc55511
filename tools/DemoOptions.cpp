/*
 * Turns the command line into the demo host's settings and words its help text. One left-to-right
 * pass overwrites only the fields whose arguments appear, so the defaults in Options stand for the
 * rest. Parsing stops at the first bad argument; fields set before it keep their new values.
 */
#include "DemoOptions.h"

#include <cstdlib>
#include <sstream>

namespace demo {

namespace {

bool ParseSize(std::string const& text, int& width, int& height) {
  auto const x = text.find('x');
  if (x == std::string::npos) return false;
  char* end = nullptr;
  long const w = std::strtol(text.c_str(), &end, 10);
  // The first number must end right at the x, so 42ax640 fails. With x640 this check passes, but w
  // is 0 and the range check refuses it.
  if (end != text.c_str() + x) return false;
  long const h = std::strtol(text.c_str() + x + 1, &end, 10);
  if (*end != '\0') return false;
  // Views need room for a label column and a value; a picture beyond 8192 pixels helps nobody.
  if (w < 200 || h < 100 || w > 8192 || h > 8192) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  bool fileGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string const arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + arg + " needs a value";
        return false;
      }
      // Advancing i consumes the value, so the loop doesn't read it again as an argument, even
      // when it starts with a dash.
      out = argv[++i];
      return true;
    };
    if (arg == "-h" || arg == "--help") {
      // Parsing goes on, so a bad argument after this one still fails the call.
      options.help = true;
    } else if (arg == "-o" || arg == "--out") {
      if (!value(options.outputFolder)) return false;
    } else if (arg == "-s" || arg == "--size") {
      std::string size;
      if (!value(size)) return false;
      if (!ParseSize(size, options.width, options.height)) {
        error = "size must be WIDTHxHEIGHT, from 200x100 to 8192x8192: " + size;
        return false;
      }
    } else if (arg == "-f" || arg == "--find") {
      if (!value(options.searchText)) return false;
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else if (fileGiven) {
      error = "only one file can be shown: " + arg;
      return false;
    } else {
      options.file = arg;
      fileGiven = true;
    }
  }
  return true;
}

std::string Usage(char const* program) {
  std::ostringstream text;
  // The defaults in this text are typed by hand and must change together with those in Options.
  text << "usage: " << program << " [options] [file]\n"
       << "Renders the metadata panel of a file's XMP (a sidecar .xmp, a media file with an\n"
       << "embedded packet, or a media file with a sidecar beside it) to PNG pictures.\n"
       << "  file                 default: the bundled sample clip\n"
       << "  -o, --out FOLDER     where the pictures go (default: demo-output)\n"
       << "  -s, --size WxH       size of each view (default: 420x640)\n"
       << "  -f, --find TEXT      search text for the searching picture (default: ferry)\n";
  return text.str();
}

}  // namespace demo
