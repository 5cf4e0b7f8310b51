// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/contact_sheet_run.h"
#include "app/front_end.h"
#include "app/game_app.h"
#include "app/log_destination.h"
#include "platform/font/font_configuration.h"

// Turns the command line into one run and its exit status. Help and version return before the log
// destination is chosen or a game is built; other runs go to the contact sheet or to a GameApp
// handed to one front end.
int main(int argc, char** argv) {
  using namespace valence::app;
  const ParseResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "valence: " << parsed.error << "\n";
    return 2;
  }
  Options options = parsed.options;
  if (options.help) {
    std::cout << HelpText();
    return 0;
  }
  if (options.version) {
    std::cout << "valence " << VALENCE_VERSION << "\n";
    return 0;
  }
  // Must come before GameApp::Create, which builds the log from verbose and logFile.
  ChooseLogDestination(options, [](const char* name) { return std::getenv(name); });
  // Read while the rest of start-up runs; text waits for it.
  valence::platform::PrepareGameFonts();
  if (!options.contactSheetFolder.empty()) return RunContactSheet(options);
  std::string error;
  bool storeRefused = false;
  auto app = GameApp::Create(options, &error, {}, &storeRefused);
  if (!app) {
    std::cerr << "valence: " << error << "\n";
    // A refused --prefs file exits with 2, like a bad command line; other start-up failures, such
    // as a scene that does not load, exit with 1.
    return storeRefused ? 2 : 1;
  }
  // Tested before headless, so a run with both set gets the driver.
  if (options.driver) return RunDriver(*app, options);
  if (options.headless) return RunHeadless(*app, options);
  return RunWindow(*app, options);
}
