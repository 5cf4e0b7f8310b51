// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interface sounds. Each cue has its own voice, so different cues sound at the same time and a cue
// played again restarts. Every play is recorded, heard or not, for the automation driver.
// One instance per process: SDL's audio subsystem underneath is process-wide.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log_callback.h"

namespace valence::platform {

struct PlayedCue {
  std::string name;
  float volume = 1;
  friend bool operator==(const PlayedCue&, const PlayedCue&) = default;
};

// What the log says when there is no sound; a window run also shows it on stderr.
inline constexpr std::string_view kNoDeviceLine = "no sound device: sound is off";

// Where the machine has no ALSA device, SDL tries only the sound servers: its ALSA driver would start a
// hot-plug thread that makes closing the failed attempt wait about a tenth of a second, and the drivers
// after it in SDL's order print to stderr.
inline constexpr std::string_view kSoundServerDrivers = "pulseaudio,pipewire";

// The SDL_AUDIODRIVER hint to start audio with: the driver chosen in the environment when there is one,
// else "" (SDL's own order) when ALSA's default device opens, else kSoundServerDrivers.
std::string AudioDriverHint(const char* chosen, bool alsaDefaultOpens);

// Frees what the sound library keeps for the calling thread (its last error): a worker that made an
// Audio calls it before it ends, or the thread's share is never freed.
void ReleaseAudioThreadState();

class Audio {
 public:
  // Opens the audio device and synthesises the cues, keeping ALSA's messages off stderr. Without a
  // device it stays silent, says so once in the log, and still records plays.
  explicit Audio(LogCallback log = {});
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool HasDevice() const;
  // `cue` is one of kCueNames; volume 0..1 (out of range is clamped). An unknown cue is logged and not played.
  void Play(std::string_view cue, float volume = 1);
  // The plays since the last call, oldest first.
  std::vector<PlayedCue> TakePlayed();

  bool IsPlaying(std::string_view cue) const;
  int PlayingCount() const;

 private:
  struct Device;
  std::unique_ptr<Device> device_;
  LogCallback log_;
  std::vector<PlayedCue> played_;
};

}  // namespace valence::platform
