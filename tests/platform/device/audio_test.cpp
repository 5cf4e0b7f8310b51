// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/audio.h"
#include "platform/device/cue_synthesis.h"

namespace valence::platform {
namespace {

// Sets SDL's audio driver for one test and puts the old value back.
class AudioDriver {
 public:
  explicit AudioDriver(const char* driver) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~AudioDriver() {
    if (old_) {
      setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }
  AudioDriver(const AudioDriver&) = delete;
  AudioDriver& operator=(const AudioDriver&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(Audio, PlaysAreRecordedAndDifferentCuesSoundTogether) {
  AudioDriver driver("dummy");
  std::vector<std::string> log;
  Audio audio([&log](std::string_view line) { log.emplace_back(line); });
  ASSERT_TRUE(audio.HasDevice());
  EXPECT_TRUE(log.empty()) << log.front();  // every cue was prepared

  // The two longest cues, so both are still sounding when asked.
  audio.Play("right", 0.5f);
  audio.Play("wrong", 3);
  EXPECT_TRUE(audio.IsPlaying("right"));
  EXPECT_TRUE(audio.IsPlaying("wrong"));
  audio.Play("right", 1);  // restarts on its own channel rather than taking another
  EXPECT_EQ(audio.PlayingCount(), 2);
  audio.Play("thunder", 1);
  audio.Play("page", -1);

  EXPECT_EQ(audio.TakePlayed(), (std::vector<PlayedCue>{{"right", 0.5f}, {"wrong", 1}, {"right", 1}, {"page", 0}}));
  EXPECT_TRUE(audio.TakePlayed().empty());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("thunder"), std::string::npos);
}

// What reaches the device is each cue's samples on both sides, at the volume asked, and two cues at
// once add up: SDL's disk driver writes the stream to a file as it plays.
TEST(Audio, TheStreamHoldsTheCuesAtTheirVolumes) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("valence-audio-" + std::to_string(getpid()) + ".raw");
  AudioDriver driver("disk");
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::vector<std::int16_t> stream;
  {
    Audio audio;
    ASSERT_TRUE(audio.HasDevice());
    audio.Play("right", 1);
    audio.Play("wrong", 0.5f);
    for (int i = 0; i < 400 && audio.PlayingCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  unsetenv("SDL_DISKAUDIOFILE");
  {
    std::ifstream in(file, std::ios::binary);
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) stream.push_back(sample);
  }
  std::filesystem::remove(file);
  const std::vector<std::int16_t> right = SynthesizeCue("right", 44100), wrong = SynthesizeCue("wrong", 44100);
  // Both start in the same buffer of 1024 frames, or the second in the next one; find where by the
  // first frame that sounds.
  std::size_t start = 0;
  while (start < stream.size() && stream[start] == 0) ++start;
  start -= start % 2;
  std::size_t firstSound = 0;
  while (firstSound < right.size() && right[firstSound] == 0) ++firstSound;
  ASSERT_GE(start, firstSound * 2);
  start -= firstSound * 2;
  auto matches = [&](std::size_t delay) {
    const std::size_t frames = std::max(right.size(), wrong.size() + delay);
    if (stream.size() < start + frames * 2) return false;
    for (std::size_t i = 0; i < frames; ++i) {
      const int a = i < right.size() ? right[i] : 0;
      const int b = i >= delay && i - delay < wrong.size() ? wrong[i - delay] * 64 / 128 : 0;
      const int expected = std::clamp(a + b, -32768, 32767);
      if (stream[start + 2 * i] != expected || stream[start + 2 * i + 1] != expected) return false;
    }
    return true;
  };
  EXPECT_TRUE(matches(0) || matches(1024));
}

TEST(Audio, WithoutADeviceItIsSilentSaysSoOnceAndStillRecords) {
  AudioDriver driver("no-such-driver");
  std::vector<std::string> log;
  Audio audio([&log](std::string_view line) { log.emplace_back(line); });
  EXPECT_FALSE(audio.HasDevice());
  EXPECT_EQ(log.size(), 1u);
  audio.Play("menu", 1);
  audio.Play("back", 0.25f);
  EXPECT_FALSE(audio.IsPlaying("menu"));
  EXPECT_EQ(audio.PlayingCount(), 0);
  EXPECT_EQ(audio.TakePlayed(), (std::vector<PlayedCue>{{"menu", 1}, {"back", 0.25f}}));
  EXPECT_EQ(log.size(), 1u);
}

// Where ALSA has no device, SDL must not reach its ALSA driver (closing it waits for a hot-plug thread)
// nor the drivers after it, which print to stderr; a driver named in the environment is always kept.
TEST(Audio, WithoutAnAlsaDeviceOnlyTheSoundServersAreTried) {
  const struct {
    const char* chosen;
    bool alsaDefaultOpens;
    std::string hint;
  } cases[] = {
      {nullptr, true, ""},
      {nullptr, false, std::string(kSoundServerDrivers)},
      {"", false, std::string(kSoundServerDrivers)},
      {"dummy", false, "dummy"},
      {"alsa", true, "alsa"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AudioDriverHint(c.chosen, c.alsaDefaultOpens), c.hint) << (c.chosen ? c.chosen : "(unset)");
  }
  EXPECT_EQ(std::string(kSoundServerDrivers).find("alsa"), std::string::npos);
  EXPECT_EQ(std::string(kSoundServerDrivers).find("sndio"), std::string::npos);
}

TEST(CueSynthesis, EveryCueIsShortSoftAndStartsAndEndsInSilence) {
  constexpr int rate = 44100;
  std::vector<std::vector<std::int16_t>> all;
  for (std::string_view name : kCueNames) {
    const std::vector<std::int16_t> pcm = SynthesizeCue(name, rate);
    ASSERT_GT(pcm.size(), static_cast<std::size_t>(rate / 50)) << name;   // longer than 20 ms
    EXPECT_LT(pcm.size(), static_cast<std::size_t>(rate / 2)) << name;    // shorter than half a second
    int peak = 0;
    for (std::int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 4) << name;
    EXPECT_LT(peak, 32767 / 2) << name;  // room for several cues at once
    EXPECT_LT(std::abs(static_cast<int>(pcm.front())), 330) << name;  // no click at either end
    EXPECT_LT(std::abs(static_cast<int>(pcm.back())), 330) << name;
    for (const auto& earlier : all) EXPECT_NE(earlier, pcm) << name;
    all.push_back(pcm);
  }
  EXPECT_TRUE(SynthesizeCue("thunder", rate).empty());
  EXPECT_TRUE(SynthesizeCue("menu", 0).empty());
}

TEST(CueSynthesis, WavFileHeaderDescribesTheSamples) {
  const std::vector<std::int16_t> pcm{0, 1000, -1000, 32767, -32768};
  const std::vector<std::uint8_t> wav = WavFile(pcm, 22050);
  ASSERT_EQ(wav.size(), 44 + pcm.size() * 2);
  auto u32 = [&wav](std::size_t at) {
    return static_cast<std::uint32_t>(wav[at] | (wav[at + 1] << 8) | (wav[at + 2] << 16)) |
           (static_cast<std::uint32_t>(wav[at + 3]) << 24);
  };
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), wav.size() - 8);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(u32(40), pcm.size() * 2);
  EXPECT_EQ(wav[44 + 6], 0xFF);  // 32767, little endian
  EXPECT_EQ(wav[44 + 7], 0x7F);
  EXPECT_EQ(wav[44 + 8], 0x00);  // -32768
  EXPECT_EQ(wav[44 + 9], 0x80);
}

}  // namespace
}  // namespace valence::platform
