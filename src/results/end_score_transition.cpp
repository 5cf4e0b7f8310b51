// SPDX-License-Identifier: GPL-3.0-or-later
#include <initializer_list>
#include <string>

#include "platform/core/frame_tasks.h"
#include "quiz/game_controller.h"
#include "ui/label_access.h"
#include "ui/transitions.h"

namespace valence {

namespace {

using platform::UiNode;

// Plays the opening of the end screen as a timed sequence. EndScoreTransition settles the high
// score and the score text, hides the screen's pieces, then brings them back in stages from the
// score to the restart button. The label and image finders skip inactive nodes, so a parent has to
// be activated before its parts are looked up.
void SetActive(std::initializer_list<UiNode*> nodes, bool active) {
  for (UiNode* node : nodes) {
    if (node) node->SetActive(active);
  }
}

// The first active node under `root` (itself included) that carries a rich-text label, or an image.
UiNode* FirstRichLabelObject(UiNode* root) {
  UiNode* found = nullptr;
  if (root) {
    // The visit goes on after a match, so the test on found is what keeps the first one.
    root->Visit([&](UiNode& node) { if (!found && node.richLabel()) found = &node; }, false);
  }
  return found;
}

UiNode* FirstImageObject(UiNode* root) {
  UiNode* found = nullptr;
  if (root) {
    root->Visit([&](UiNode& node) { if (!found && node.image()) found = &node; }, false);
  }
  return found;
}

// The tags stay open on purpose of the text that follows: the time appended after them takes their
// size and offset.
constexpr const char* kTimeTag = "   <material=\"Cambay Bold TMP - Thick\"><size=70%><voffset=0.1em><sprite=2>";

}  // namespace

platform::Task GameController::EndScoreTransition() {
  using platform::WaitForSeconds;
  // DisplayEndScreen clears this flag for each run; it is set before the first wait, so it already
  // holds while the sequence plays.
  hasShownEndScoreTransition = true;
  // Must come first: the result decides the width of the score band and, later, whether the badge
  // appears.
  isNewHighScore = UpdateHighScore();
  FitScoreBandToBadge(isNewHighScore);
  const std::string scoreText = UpdateScoreText() + kTimeTag + ConvertSecToMinSec(timerVal);
  SetLabelText(e_score, scoreText);
  ShowRateApp();
  SetActive({e_newHighScore, e_RateApp, pastResultsButton, e_Restart, e_BackFade, settingsButton, e_Scroller,
             backButton, e_WhiteFade, e_score},
            false);
  co_await WaitForSeconds{0.25};

  SetActive({e_WhiteFade, e_score}, true);
  services.tasks.Start(Transitions::FadeImageLerp(e_WhiteFade, 0, 1, 4));
  services.tasks.Start(Transitions::FadeTextMeshLerp(e_score, 0, 1, 4));
  co_await Transitions::ScaleLerp(e_score, 0.85f, 1, 4.5f);
  co_await WaitForSeconds{0.1};

  SetActive({e_BackFade}, true);
  co_await Transitions::FadeImageLerp(e_BackFade, 0, 1, 2);
  co_await WaitForSeconds{0.1};

  // From far below, the list springs up into its view.
  if (e_Scroll_Content) e_Scroll_Content->SetLocalPosition({0, -5000, 0});
  SetActive({e_Scroller}, true);
  co_await WaitForSeconds{0.15};

  // The badge takes precedence, so the rating button is offered only in a run without a new high
  // score.
  if (isNewHighScore) {
    co_await WaitForSeconds{0.2};
    SetActive({e_newHighScore}, true);
    services.tasks.Start(Transitions::FadeTextMeshLerp(e_newHighScore_Text, 0, 1, 2.5f));
    services.tasks.Start(Transitions::FadeImageLerp(e_newHighScore, 0, 1, 2.5f));
  } else if (showRateAppButton) {
    SetActive({e_RateApp}, true);
    services.tasks.Start(Transitions::FadeTextLerp(FirstRichLabelObject(e_RateApp), 0, 1, 2.5f));
    services.tasks.Start(Transitions::FadeImageLerp(FirstImageObject(e_RateApp), 0, 1, 2.5f));
  }

  SetActive({pastResultsButton, settingsButton, backButton}, true);
  services.tasks.Start(Transitions::FadeImageLerp(backButton, 0, 1, 2.5f));
  services.tasks.Start(Transitions::FadeTextLerp(FirstRichLabelObject(pastResultsButton), 0, 1, 2.5f));
  // Awaited, unlike the two fades before it, so the restart button appears only after this one
  // ends.
  co_await Transitions::FadeImageLerp(settingsButton, 0, 1, 2.5f);

  SetActive({e_Restart}, true);
}

}  // namespace valence
