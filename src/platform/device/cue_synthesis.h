// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The interface sounds, made at start-up from a few enveloped tones: nothing is loaded from files.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace valence::platform {

inline constexpr std::array<std::string_view, 6> kCueNames{"menu", "button", "back", "right", "wrong", "page"};

// Mono 16-bit samples of the named cue; empty for a name that is not a cue.
std::vector<std::int16_t> SynthesizeCue(std::string_view name, int sampleRate);

// A complete RIFF/WAVE file (16-bit PCM, mono) holding the samples.
std::vector<std::uint8_t> WavFile(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace valence::platform
