#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
  using namespace valence::app;
  const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "valence: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.options.help) {
    std::cout << HelpText();
    return 0;
  }
  if (parsed.options.version) {
    std::cout << "valence " << VALENCE_VERSION << "\n";
    return 0;
  }
  return 0;
}
