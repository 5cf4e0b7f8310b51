// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The platform services the controller uses. The front end owns them; the controller only borrows.

#include <functional>
#include <string>

namespace valence::platform {
class TaskScheduler;
class PreferencesStore;
class Random;
class Log;
struct DeviceInfo;
class EventSystem;
class Audio;
class WallClock;
class UiNode;
}  // namespace valence::platform

namespace valence {

struct GameServices {
  platform::TaskScheduler& tasks;
  platform::PreferencesStore& prefs;
  platform::Random& random;
  platform::Log& log;
  const platform::DeviceInfo& device;
  // The player's input: this frame's back key and Done key, and which field has the focus.
  platform::EventSystem* input = nullptr;
  // Opens an address in the platform's app store or browser; false when it could not. Empty: nothing opens.
  std::function<bool(const std::string&)> openUrl = nullptr;
  // The interface sounds; none: every cue stays silent.
  platform::Audio* audio = nullptr;
  // Draws the current frame and saves it as a PNG at `path` (folders made as needed); false when it could
  // not. Empty: no screen to capture.
  std::function<bool(const std::string& path)> captureScreen = nullptr;
  // The calendar that review times are kept in; none: answers leave no review state.
  platform::WallClock* clock = nullptr;
  // The font size an auto-sized label takes in a box of `size` reference units; unset, labels size
  // themselves one by one.
  std::function<float(const platform::TextLabel& label, platform::Vector2 size)> fittedFontSize = nullptr;
  // Lays out the texts of `node` and all below it in the frames to come, a little each, so that the frame
  // it shows in (it may be hidden or faded out now) finds them ready. Unset: they are laid out when shown.
  std::function<void(const platform::UiNode& node)> layOutAhead = nullptr;
  // The same for the label of `node` as it is yet to show (`shown`, a copy of it changed), while it shows
  // what it shows now. Unset: it is laid out when it changes.
  std::function<void(const platform::UiNode& node, const platform::TextLabel& shown)> layOutAheadAs = nullptr;
};

}  // namespace valence
