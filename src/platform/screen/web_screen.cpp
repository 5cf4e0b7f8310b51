// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/web_screen.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "platform/draw/compositor.h"
#include "platform/web/canvas_text.h"

// clang-format off
EM_JS(void, vw_present, (int surface), { ValenceHost.present(surface); });
EM_JS(void, vw_text_input, (int active), { ValenceHost.textInput(active != 0, active === 2); });
// clang-format on

namespace valence::platform {

WebScreen::WebScreen(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

void WebScreen::PollEvents(std::vector<ScreenEvent>& events) {
  events.insert(events.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void WebScreen::Present(const Compositor& compositor) { vw_present(web::CanvasSurfaceId(compositor.Surface())); }

// Asked again while active (a tap on the field), the page focuses its input once more inside the tap.
void WebScreen::SetTextInput(bool active) {
  if (active == textInput_ && !active) return;
  const bool again = active && textInput_;
  textInput_ = active;
  vw_text_input(again ? 2 : active ? 1 : 0);
}

void WebScreen::Push(ScreenEvent event) {
  if (event.kind == ScreenEventKind::Resize) {
    width_ = std::max(event.width, 1);
    height_ = std::max(event.height, 1);
  }
  pending_.push_back(std::move(event));
}

}  // namespace valence::platform
