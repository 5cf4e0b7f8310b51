// SPDX-License-Identifier: GPL-3.0-or-later
// The interface sounds in the page: the same synthesised cues, played through WebAudio. Browsers start
// audio only after a user gesture, so the page resumes its audio context on the first tap or key
// (audio.js); plays before that are recorded but not heard. Each cue is synthesised when it is first
// played rather than at start-up, which would wait for all of them before the first frame.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "platform/device/audio.h"
#include "platform/device/cue_synthesis.h"

// clang-format off
EM_JS(int, va_open, (), { return ValenceAudio.open() ? 1 : 0; });
EM_JS(int, va_sample_rate, (), { return ValenceAudio.sampleRate(); });
EM_JS(void, va_load, (int index, const short* samples, int count, int rate), {
  ValenceAudio.load(index, HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(void, va_play, (int index, double volume), { ValenceAudio.play(index, volume); });
EM_JS(int, va_playing, (int index), { return ValenceAudio.playing(index); });
EM_JS(int, va_running, (), { return ValenceAudio.running() ? 1 : 0; });
// clang-format on

namespace valence::platform {
namespace {

int CueIndex(std::string_view cue) {
  const auto it = std::find(kCueNames.begin(), kCueNames.end(), cue);
  return it == kCueNames.end() ? -1 : static_cast<int>(it - kCueNames.begin());
}

}  // namespace

struct Audio::Device {
  std::array<bool, kCueNames.size()> loaded{};  // synthesised and handed to the page
};

Audio::Audio(LogCallback log) : log_(std::move(log)) {
  if (!va_open()) {
    if (log_) log_("Sound is off: this browser has no WebAudio");
    return;
  }
  device_ = std::make_unique<Device>();
}

void ReleaseAudioThreadState() {}

Audio::~Audio() = default;

bool Audio::HasDevice() const { return device_ != nullptr; }

void Audio::Play(std::string_view cue, float volume) {
  const int index = CueIndex(cue);
  if (index < 0) {
    if (log_) log_("Unknown sound cue \"" + std::string(cue) + "\"");
    return;
  }
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  played_.push_back({std::string(cue), volume});
  if (!device_ || !va_running()) return;
  if (!device_->loaded[static_cast<std::size_t>(index)]) {
    const int rate = va_sample_rate();
    const std::vector<std::int16_t> samples = SynthesizeCue(kCueNames[static_cast<std::size_t>(index)], rate);
    va_load(index, samples.data(), static_cast<int>(samples.size()), rate);
    device_->loaded[static_cast<std::size_t>(index)] = true;
  }
  va_play(index, volume);
}

std::vector<PlayedCue> Audio::TakePlayed() { return std::exchange(played_, {}); }

bool Audio::IsPlaying(std::string_view cue) const {
  const int index = CueIndex(cue);
  return device_ && index >= 0 && va_playing(index) != 0;
}

int Audio::PlayingCount() const {
  if (!device_) return 0;
  int n = 0;
  for (std::size_t i = 0; i < kCueNames.size(); ++i) n += va_playing(static_cast<int>(i));
  return n;
}

}  // namespace valence::platform
