// Temporary stand-ins for members of other subsystems that the title screen calls, until they land.

#include "localization/game_translations.h"
#include "platform/preferences_store.h"
#include "quiz/game_controller.h"
#include "ui/transitions.h"

namespace valence {

using platform::NextFrame;
using platform::Task;
using platform::UiNode;

void GameController::InitializeScrollers() {}

Task GameController::ShowPreviousQuestionAnswerConfig_IE() { co_await NextFrame{}; }

}  // namespace valence
