// SPDX-License-Identifier: GPL-3.0-or-later
// The past-results screen's entrance, a box growing out of the past-results button, and the pulse of
// its panel after a choice.

#include <algorithm>

#include "platform/core/frame_tasks.h"
#include "quiz/game_controller.h"
#include "ui/transitions.h"

namespace valence {

namespace {

using platform::UiNode;
using platform::Vector2;

// Shows the past-results screen by growing its background box from the place, size and colour of
// the button that opened it, and later pulses the panel. The entrance first fills the panel for
// the current element, then picks the menu to keep visible below. With no such menu it shows the
// screen at once and ends. Both coroutines run across frames, so their steps depend on each
// awaited scale finishing first.
void EnableCanvas(UiNode* node, bool enabled) {
  if (node && node->canvas()) node->canvas()->enabled = enabled;
}

}  // namespace

platform::Task GameController::PastResultsTransition() {
  const int number = currentPastResultsElementNumber;
  // Element numbers start at 1 and the vector at 0, so number 8 reads index 7. A number outside
  // the table leaves the panel as it was.
  if (number >= 1 && number <= static_cast<int>(periodicTable.Elements.size())) {
    UpdatePastResultsMoreInfo(periodicTable.Elements[static_cast<std::size_t>(number - 1)]);
  }

  // The menu left stays visible under the growing box; back from the settings there is nothing to grow from.
  UiNode* menuBelow = nullptr;
  switch (previousMenu) {
    case 4: menuBelow = menu4; break;
    case 6: menuBelow = menu6_end; break;
    case 10: menuBelow = menu10_custom; break;
    default: break;
  }
  if (menuBelow == nullptr) {
    EnableCanvas(m11_pastResultsCanvas, true);
    co_return;
  }
  EnableCanvas(menuBelow, true);
  co_await Transitions::ScaleLerp(pastResultsButton, 1, 0.9f, 8);

  UiNode* box = m11_pastResults_BackgroundBox;
  if (pastResultsButton) {
    pastResultsButton->SetActive(false);
    // Undoes the 0.9 left by the press above, so the button has its full scale when it is next
    // shown.
    pastResultsButton->localScale = {1, 1, 0};
  }
  EnableCanvas(m11_pastResultsCanvas, true);
  if (pastResultsButton && box) {
    const Vector2 s0 = pastResultsButton->Size();
    const Vector2 p0 = pastResultsButton->WorldPosition();
    const Color c0 = pastResultsButton->image() ? pastResultsButton->image()->color : white;
    const Vector2 s1 = box->Size();
    const Vector2 p1 = box->WorldPosition();
    services.tasks.Start(Transitions::ImageColorLerp(box, c0, white, 8));
    float t = 0;
    while (true) {
      // Four per second, so the growth takes about a quarter of a second whatever the frame rate.
      t += (co_await platform::CurrentClock{}).deltaTime * 4;
      const float c = std::clamp(t, 0.0f, 1.0f);
      // Smoothstep, slow at both ends: c = 0.25 gives e = 0.156, and c = 0.5 gives 0.5.
      const float e = 3 * c * c - 2 * c * c * c;
      box->SetSize(s0 + (s1 - s0) * e);
      box->SetWorldPosition(p0 + (p1 - p0) * e);
      const float s = 0.15f + 0.85f * e;
      if (m11_pastResults_TransitionScaler) m11_pastResults_TransitionScaler->localScale = {s, s, 0};
      co_await platform::NextFrame{};
      // Tested after the frame, so the box is drawn once at its exact final size.
      if (t >= 1) break;
    }
  }
  EnableCanvas(menuBelow, false);
}

platform::Task GameController::PastResultsMoreInfoTransition() {
  co_await Transitions::ScaleLerp(m11_pastResults_MoreInfo, 1, 1.025f, 8);
  co_await Transitions::ScaleLerp(m11_pastResults_MoreInfo, 1.025f, 1, 8);
}

}  // namespace valence
