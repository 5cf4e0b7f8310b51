// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/device/audio.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/device/cue_synthesis.h"

namespace valence::platform {
namespace {

constexpr int kSampleRate = 44100;

int CueChannel(std::string_view cue) {
  const auto it = std::find(kCueNames.begin(), kCueNames.end(), cue);
  return it == kCueNames.end() ? -1 : static_cast<int>(it - kCueNames.begin());
}

// ALSA reports a missing card on stderr, a few lines per attempt; the reason SDL gives is enough.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

bool AlsaDefaultOpens() {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) != 0) return false;
  snd_pcm_close(pcm);
  return true;
}

}  // namespace

std::string AudioDriverHint(const char* chosen, bool alsaDefaultOpens) {
  if (chosen && *chosen) return chosen;
  return alsaDefaultOpens ? std::string() : std::string(kSoundServerDrivers);
}

void ReleaseAudioThreadState() { SDL_TLSCleanup(); }

// The open device and a voice per cue, indexed like kCueNames. SDL's audio thread mixes the voices
// into the device's stream; everything else touches them with the device locked.
struct Audio::Device {
  struct Voice {
    std::vector<std::int16_t> samples;  // interleaved stereo
    std::size_t next = 0;               // the next sample to play; samples.size() when silent
    int volume = SDL_MIX_MAXVOLUME;
  };
  SDL_AudioDeviceID id = 0;
  std::vector<Voice> voices;

  // Made once the subsystem is up; closing the device stops its thread before the voices go.
  ~Device() {
    if (id) SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  static void Fill(void* self, Uint8* stream, int length) {
    auto& device = *static_cast<Device*>(self);
    const auto bytes = static_cast<std::size_t>(std::max(length, 0));
    SDL_memset(stream, 0, bytes);
    for (Voice& voice : device.voices) {
      const std::size_t left = (voice.samples.size() - voice.next) * sizeof(std::int16_t);
      const std::size_t mixed = std::min(left, bytes);
      if (mixed == 0) continue;
      SDL_MixAudioFormat(stream, reinterpret_cast<const Uint8*>(voice.samples.data() + voice.next), AUDIO_S16SYS,
                         static_cast<Uint32>(mixed), voice.volume);
      voice.next += mixed / sizeof(std::int16_t);
    }
  }
};

Audio::Audio(LogCallback log) : log_(std::move(log)) {
  auto say = [this](const std::string& line) {
    if (log_) log_(line);
  };
  snd_lib_error_set_handler(QuietAlsaError);
  const char* chosen = std::getenv("SDL_AUDIODRIVER");
  // A driver named in the environment is tried without probing ALSA first.
  const std::string hint = AudioDriverHint(chosen, !(chosen && *chosen) && AlsaDefaultOpens());
  if (!hint.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, hint.c_str());
  const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!hint.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!started) {
    say(std::string(kNoDeviceLine) + " (" +
        (hint == kSoundServerDrivers ? std::string("ALSA has no device and no sound server answered") : SDL_GetError()) +
        ")");
    return;
  }
  auto device = std::make_unique<Device>();
  for (std::string_view name : kCueNames) {
    const std::vector<std::int16_t> mono = SynthesizeCue(name, kSampleRate);
    if (mono.empty()) say("Sound cue \"" + std::string(name) + "\" could not be prepared");
    Device::Voice& voice = device->voices.emplace_back();
    voice.samples.reserve(mono.size() * 2);
    for (const std::int16_t sample : mono) voice.samples.insert(voice.samples.end(), 2, sample);
    voice.next = voice.samples.size();
  }
  // SDL converts to whatever the device takes.
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &Device::Fill;
  wanted.userdata = device.get();
  device->id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device->id == 0) {
    say(std::string(kNoDeviceLine) + " (" + SDL_GetError() + ")");
    return;  // the subsystem closes with the device
  }
  SDL_PauseAudioDevice(device->id, 0);
  device_ = std::move(device);
}

Audio::~Audio() = default;

bool Audio::HasDevice() const { return device_ != nullptr; }

void Audio::Play(std::string_view cue, float volume) {
  const int channel = CueChannel(cue);
  if (channel < 0) {
    if (log_) log_("Unknown sound cue \"" + std::string(cue) + "\"");
    return;
  }
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  played_.push_back({std::string(cue), volume});
  if (!device_) return;
  SDL_LockAudioDevice(device_->id);
  // Played again, a cue starts over on its own voice.
  Device::Voice& voice = device_->voices[static_cast<std::size_t>(channel)];
  voice.next = 0;
  voice.volume = static_cast<int>(std::lround(volume * SDL_MIX_MAXVOLUME));
  SDL_UnlockAudioDevice(device_->id);
}

std::vector<PlayedCue> Audio::TakePlayed() { return std::exchange(played_, {}); }

bool Audio::IsPlaying(std::string_view cue) const {
  const int channel = CueChannel(cue);
  if (!device_ || channel < 0) return false;
  SDL_LockAudioDevice(device_->id);
  const Device::Voice& voice = device_->voices[static_cast<std::size_t>(channel)];
  const bool playing = voice.next < voice.samples.size();
  SDL_UnlockAudioDevice(device_->id);
  return playing;
}

int Audio::PlayingCount() const {
  if (!device_) return 0;
  SDL_LockAudioDevice(device_->id);
  const auto count = std::count_if(device_->voices.begin(), device_->voices.end(),
                                   [](const Device::Voice& voice) { return voice.next < voice.samples.size(); });
  SDL_UnlockAudioDevice(device_->id);
  return static_cast<int>(count);
}

}  // namespace valence::platform
