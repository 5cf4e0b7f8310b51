// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/cue_synthesis.h"

namespace valence::platform {
namespace {

// Plays named sound cues through SDL_mixer, one mixer channel per entry of kCueNames, so a cue's
// index selects both its channel and its chunk. The constructor chooses a driver, opens the device
// and synthesizes the cues into memory; when no device opens it logs a line and leaves device_
// null. Play still records known cues then, and TakePlayed hands that record over and empties it.
constexpr int kSampleRate = 44100;

struct ChunkFree {
  void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

int CueChannel(std::string_view cue) {
  const auto it = std::find(kCueNames.begin(), kCueNames.end(), cue);
  return it == kCueNames.end() ? -1 : static_cast<int>(it - kCueNames.begin());
}

// ALSA reports a missing card on stderr, a few lines per attempt; the reason SDL gives is enough.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Opened without blocking, so a device in use gives an error at once instead of a wait, and closed
// again before SDL opens its own.
bool AlsaDefaultOpens() {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) != 0) return false;
  snd_pcm_close(pcm);
  return true;
}

}  // namespace

std::string AudioDriverHint(const char* chosen, bool alsaDefaultOpens) {
  // A driver named by the user wins. Otherwise an empty result leaves the choice to SDL, and the
  // sound servers are suggested only when ALSA's default does not open.
  if (chosen && *chosen) return chosen;
  return alsaDefaultOpens ? std::string() : std::string(kSoundServerDrivers);
}

// The open mixer and the loaded cues, indexed like kCueNames (index = channel).
struct Audio::Device {
  std::vector<std::unique_ptr<Mix_Chunk, ChunkFree>> chunks;
  ~Device() {
    // The order matters: playback stops before the chunks it reads are freed, and they are freed
    // while the mixer is still open. Left to the member's own destruction, they would go after
    // Mix_CloseAudio.
    Mix_HaltChannel(-1);
    chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
  // The hint is meant for this one start only, whether it worked or not.
  if (!hint.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (!started) {
    say(std::string(kNoDeviceLine) + " (" +
        (hint == kSoundServerDrivers ? std::string("ALSA has no device and no sound server answered") : SDL_GetError()) +
        ")");
    return;
  }
  if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    say(std::string(kNoDeviceLine) + " (" + Mix_GetError() + ")");
    // No Device exists yet whose destructor would do this.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  device_ = std::make_unique<Device>();
  Mix_AllocateChannels(static_cast<int>(kCueNames.size()));
  for (std::string_view name : kCueNames) {
    const std::vector<std::uint8_t> wav = WavFile(SynthesizeCue(name, kSampleRate), kSampleRate);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // The 1 makes the loader close `rw`. The chunk has its own copy of the samples, so `wav` may
    // go at the end of the round.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) say("Sound cue \"" + std::string(name) + "\" could not be prepared (" + Mix_GetError() + ")");
    // A failed cue is stored as null to keep later indices equal to their channels; Play skips it.
    device_->chunks.emplace_back(chunk);
  }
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
  Mix_Chunk* chunk = device_->chunks[static_cast<std::size_t>(channel)].get();
  if (!chunk) return;
  // The mixer's scale ends at 128, so 0.5 becomes 64. Playing on the cue's own channel restarts
  // that cue instead of layering it.
  Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  Mix_PlayChannel(channel, chunk, 0);
}

std::vector<PlayedCue> Audio::TakePlayed() { return std::exchange(played_, {}); }

bool Audio::IsPlaying(std::string_view cue) const {
  const int channel = CueChannel(cue);
  return device_ && channel >= 0 && Mix_Playing(channel) != 0;
}

int Audio::PlayingCount() const { return device_ ? Mix_Playing(-1) : 0; }

}  // namespace valence::platform
