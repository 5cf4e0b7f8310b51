// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A player that holds one clip of the platform's cues, as the controller keeps one per kind of sound.

#include <string>

#include "platform/device/audio.h"

namespace valence {

struct AudioSource {
  platform::Audio* audio = nullptr;  // none: the player stays silent
  std::string clip;
  float volume = 1;
  bool playOnAwake = false;

  void Play() const {
    if (audio && !clip.empty()) audio->Play(clip, volume);
  }
};

}  // namespace valence
