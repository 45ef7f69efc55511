#pragma once
// Command line of the demo host.

#include <string>

namespace demo {

struct Options {
  std::string file = QEL_DEMO_SAMPLE;
  std::string outputFolder = "demo-output";
  int width = 420;
  int height = 640;
  std::string searchText = "ferry";
  bool help = false;
};

/// Parses argv into options; false with a message in error for a malformed command line.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

/// The usage text.
std::string Usage(char const* program);

}  // namespace demo
