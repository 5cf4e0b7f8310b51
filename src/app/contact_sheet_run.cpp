// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/contact_sheet_run.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "app/automation_driver.h"
#include "app/front_end.h"
#include "app/game_app.h"
#include "app/screen_tour.h"
#include "app/touch_targets.h"
#include "platform/check/contact_sheet.h"
#include "platform/screen/headless_screen.h"
#include "platform/core/log.h"
#include "platform/store/preferences_store.h"

namespace valence::app {
namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 5;
constexpr int kTileWidth = 640;

// One language's tour; the screenshots go to `work`, the sheet and the findings to `folder`.
bool SheetFor(const Options& base, const std::string& language, const fs::path& work, const fs::path& folder) {
  // Each language works on its own copy of the options, with its own store file in `work`, so
  // nothing one tour saves reaches the next or the user's store.
  Options options = base;
  options.driver = true;
  options.prefsPath = (work / (language + ".sqlite")).string();
  {
    // The language is written to the store before the game is created on the same file, so the
    // game finds it at start-up. The block ends the lifetime of these locals before
    // GameApp::Create runs.
    platform::Log quiet(false);
    auto store = platform::PreferencesStore::Open(options.prefsPath, quiet);
    store->SetString("currentLanguage", language);
  }
  std::string error;
  auto app = GameApp::Create(options, &error);
  if (!app) {
    std::cerr << "valence: " << error << "\n";
    return false;
  }
  app->Log().SetEchoToStderr(false);
  platform::HeadlessScreen screen(app->ScreenWidth(), app->ScreenHeight());
  FrontEnd frontEnd(*app, screen);
  // Without --dt the tour steps 1/30 s a frame. The callbacks hold `frontEnd` by reference, so it
  // has to be declared before the driver: locals are destroyed in reverse order and the driver
  // goes first.
  AutomationDriver driver(*app, static_cast<float>(options.frameTime.value_or(1.0 / 30)),
                          [&](const std::string& path, std::string* why) { return frontEnd.Screenshot(path, why); });
  driver.SetLayoutCheck([&] { return frontEnd.CheckLayout(); });
  // Sends a request as text through the same Handle call that takes a driver's requests, and
  // parses the answer. The final false makes the parser return a discarded value for bad text
  // where it would otherwise throw.
  const TourRequest send = [&](const nlohmann::json& request) {
    bool quit = false;
    return nlohmann::json::parse(driver.Handle(request.dump(), &quit), nullptr, false);
  };

  // One tile for each screen visited so far; its size also numbers the next picture.
  std::vector<platform::SheetTile> tiles;
  std::ofstream findings(folder / (language + "-layout.txt"));
  std::ofstream targets(folder / (language + "-targets.txt"));
  try {
    TourScreens(send, [&](const std::string& screenName) {
      const nlohmann::json problems = send({{"cmd", "layout"}})["problems"];
      // The number is taken before the tile is added, so the first picture of German is
      // German-0.png, and two screens of the same name still get different files.
      const std::string picture = (work / (language + "-" + std::to_string(tiles.size()) + ".png")).string();
      send({{"cmd", "screenshot"}, {"path", picture}});
      tiles.push_back({screenName + (problems.empty() ? "" : "  (" + std::to_string(problems.size()) + " layout problems)"),
                       picture});
      // Every screen is named, so that a clean one shows it was looked at.
      findings << "# " << screenName << ": " << problems.size() << (problems.size() == 1 ? " finding" : " findings") << "\n";
      // An empty name means that no target was found, and the screen then gets no line in the
      // targets file.
      const TouchTarget target = SmallestTarget(app->Game(), app->ScaleFactor());
      if (!target.name.empty()) {
        targets << screenName << "\tsmallest target\t" << target.name << "\thit " << std::lround(target.hitWidth) << "x"
                << std::lround(target.hitHeight) << " px\tdrawn " << std::lround(target.width) << "x"
                << std::lround(target.height) << " px\n";
      }
      for (const nlohmann::json& p : problems) {
        findings << screenName << "\t" << p["kind"].get<std::string>() << "\t" << p["path"].get<std::string>() << "\t"
                 << p["detail"].get<std::string>() << "\n";
      }
    });
  } catch (const std::runtime_error& e) {
    std::cerr << "valence: " << language << ": " << e.what() << "\n";
    return false;
  }
  // The sheet is put together from the picture files in `work`, which therefore has to exist until
  // the last language is done.
  if (!platform::WriteContactSheet(tiles, kColumns, kTileWidth, (folder / (language + ".png")).string(), &error)) {
    std::cerr << "valence: " << error << "\n";
    return false;
  }
  return true;
}

}  // namespace

// Runs the languages one after another. A failure is remembered in `ok` and the next language
// still gets its turn, so one run yields every sheet that can be made; the paths of finished
// sheets go to stdout and errors to stderr.
int RunContactSheet(const Options& options) {
  const fs::path folder = options.contactSheetFolder;
  std::error_code failed;
  fs::create_directories(folder, failed);
  // The process number in the name keeps two runs at the same time out of each other's stores and
  // pictures.
  const fs::path work = fs::temp_directory_path(failed) / ("valence-contact-sheet-" + std::to_string(getpid()));
  fs::create_directories(work, failed);
  if (failed) {
    std::cerr << "valence: cannot make a working folder for the contact sheets\n";
    return 1;
  }
  bool ok = true;
  for (const std::string& language : TourLanguages()) {
    if (!SheetFor(options, language, work, folder)) ok = false;
    else std::cout << (folder / (language + ".png")).string() << "\n";
  }
  // Cleaning up does not change the exit status: an error here lands in `failed`, which is not
  // read again.
  fs::remove_all(work, failed);
  return ok ? 0 : 1;
}

}  // namespace valence::app
