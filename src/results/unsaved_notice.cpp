// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "localization/unsaved_progress_notice.h"
#include "platform/store/preferences_store.h"
#include "platform/text/text_services.h"
#include "quiz/game_controller.h"

namespace valence {

namespace {
// Long enough to read twice; the notice then leaves the screen to the game.
constexpr double kNoticeSeconds = 8;
}  // namespace

// The flag is set before unsavedNotice is looked at, so without that node the log line is still
// written once and later calls return early while the flag stands.
void GameController::WatchStoreSaving() {
  if (unsavedNoticeShown || services.prefs.SavesChanges()) return;
  unsavedNoticeShown = true;
  services.log.Write("Progress is not being saved: the notice is shown");
  if (unsavedNotice) services.tasks.Start(ShowUnsavedNotice());
}

// Needs unsavedNotice to be set, which WatchStoreSaving checks before starting it. The text is
// chosen once, before the wait, so a language change during the eight seconds does not alter it.
platform::Task GameController::ShowUnsavedNotice() {
  const std::string language = currentLanguage ? currentLanguage->name : std::string();
  const std::string_view notice = UnsavedProgressNotice(language);
  const std::string text = language == "Arabic" ? platform::ShapeArabic(notice, false, true) : std::string(notice);
  for (platform::TextLabel* label : unsavedNotice->RichLabelsInChildren(true)) label->text = text;
  unsavedNotice->SetActive(true);
  co_await platform::WaitForSeconds{kNoticeSeconds};
  unsavedNotice->SetActive(false);
}

}  // namespace valence
