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
  // Opens an address in the platform's app store or browser; false when it could not. Empty: nothing opens.
  std::function<bool(const std::string&)> openUrl = nullptr;
};

}  // namespace valence
