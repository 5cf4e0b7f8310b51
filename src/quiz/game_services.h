#pragma once

// The platform services the controller uses. The front end owns them; the controller only borrows.

namespace valence::platform {
class TaskScheduler;
class PreferencesStore;
class Random;
class Log;
struct DeviceInfo;
}  // namespace valence::platform

namespace valence {

struct GameServices {
  platform::TaskScheduler& tasks;
  platform::PreferencesStore& prefs;
  platform::Random& random;
  platform::Log& log;
  const platform::DeviceInfo& device;
  // Whether the hardware back key went down in the current frame.
  bool (*backKeyDown)(void* context) = nullptr;
  void* backKeyContext = nullptr;
};

}  // namespace valence
