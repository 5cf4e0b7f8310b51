// SPDX-License-Identifier: GPL-3.0-or-later
// Stored-value parsing: any stored text reads as a defined best score and history share, a value read as in
// form writes back the same, and the store keeps any text exactly.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "platform/store/preferences_store.h"
#include "quiz/game_controller.h"
#include "results/stored_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const valence::BestScoreReading best = valence::ReadBestScore(text);
  for (const int value : best.best) {
    if (value < 0) std::abort();
  }
  if (best.inForm) {
    // Leading zeros aside, a score in form is exactly what the game would write for it.
    const std::string written =
        std::to_string(best.best[0]) + ":" + std::to_string(best.best[1]) + ":" + std::to_string(best.best[2]);
    if (valence::ReadBestScore(written).best != best.best) std::abort();
  }

  const float share = valence::GameController::ConvertPreviousAnsStrToDecimal(text);
  if (share != -1 && !(share >= 0 && share <= 1)) std::abort();
  if (valence::IsHistoryInForm(text) && text.size() > 20) std::abort();

  static valence::platform::Log log(false);
  static const auto store = valence::platform::PreferencesStore::OpenInMemory(log);
  store->SetString("value", text);
  if (store->GetString("value", "") != text) std::abort();
  return 0;
}
