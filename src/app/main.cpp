#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/automation_driver.h"
#include "app/game_app.h"

int main(int argc, char** argv) {
  using namespace valence::app;
  const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "valence: " << parsed.error << "\n";
    return 2;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::cout << HelpText();
    return 0;
  }
  if (options.version) {
    std::cout << "valence " << VALENCE_VERSION << "\n";
    return 0;
  }
  std::string error;
  auto app = GameApp::Create(options, &error);
  if (!app) {
    std::cerr << "valence: " << error << "\n";
    return 1;
  }
  const float dt = static_cast<float>(options.frameTime.value_or(1.0 / 60));
  if (options.driver) {
    AutomationDriver driver(*app, dt, nullptr);
    return driver.Run(std::cin, std::cout);
  }
  if (options.headless) {
    for (int i = 0; i < options.frames; ++i) app->Frame(dt);
    return 0;
  }
  std::cerr << "valence: the window front end is not built yet; run with --headless\n";
  return 1;
}
