// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/device/cue_synthesis.h"

#include <algorithm>
#include <cmath>

namespace valence::platform {
namespace {

// Renders named cues from a table of notes as mono 16-bit samples, and wraps samples in a WAV
// header. SynthesizeCue sums Oscillator times Envelope for each note into a buffer of doubles,
// then scales the sum to a common peak before rounding. WavFile does not use the table and takes
// whatever samples it is given.
enum class Wave : std::uint8_t { Sine, Triangle };

struct Note {
  double frequency;  // Hz
  double start;      // seconds
  double length;     // seconds
  Wave wave;
};

// Notes may overlap; the cue lasts until the latest note end, whichever note that is.
struct Cue {
  std::string_view name;
  std::vector<Note> notes;
};

// Pitches: A5 880, E5 659.26, C6 1046.5, E6 1318.5, G6 1568, G5 784, D#4 311.1, A#3 233.1.
const std::vector<Cue>& Cues() {
  static const std::vector<Cue> cues{
      {"menu", {{659.26, 0, 0.08, Wave::Sine}, {880, 0.06, 0.14, Wave::Sine}}},
      {"button", {{784, 0, 0.06, Wave::Triangle}}},
      {"back", {{880, 0, 0.08, Wave::Sine}, {659.26, 0.06, 0.14, Wave::Sine}}},
      {"right", {{1046.5, 0, 0.1, Wave::Sine}, {1318.5, 0.08, 0.1, Wave::Sine}, {1568, 0.16, 0.26, Wave::Sine}}},
      {"wrong", {{311.1, 0, 0.15, Wave::Triangle}, {233.1, 0.13, 0.26, Wave::Triangle}}},
      {"page", {{1318.5, 0, 0.05, Wave::Sine}}},
  };
  return cues;
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kAttack = 0.004;   // seconds: soft enough not to click
constexpr double kRelease = 0.006;  // a short fade at the end keeps the cut silent
constexpr double kPeak = 0.45;      // of full scale, leaving room for several cues at once

// phase counts cycles, not radians. The sine carries a quieter octave above it and can pass 1,
// which the later scaling absorbs. The triangle gives 1 at phase 0, 0 at 0.25 and -1 at 0.5.
double Oscillator(Wave wave, double phase) {
  if (wave == Wave::Sine) return std::sin(2 * kPi * phase) + 0.15 * std::sin(4 * kPi * phase);
  const double f = phase - std::floor(phase);
  return 4 * std::fabs(f - 0.5) - 1;
}

// Zero outside the note, so the caller can run each note over the whole buffer.
double Envelope(double t, double length) {
  if (t < 0 || t >= length) return 0;
  const double attack = std::min(1.0, t / kAttack);
  // Falls to exp(-3.5), about 0.03, by the note's end whatever its length; release takes the rest
  // to zero.
  const double decay = std::exp(-t / (length / 3.5));
  const double release = std::min(1.0, (length - t) / kRelease);
  return attack * decay * release;
}

// Lowest byte first whatever the machine's own order: 44100 in 4 bytes is 44 AC 00 00.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu));
}

}  // namespace

std::vector<std::int16_t> SynthesizeCue(std::string_view name, int sampleRate) {
  const auto& cues = Cues();
  const auto cue = std::find_if(cues.begin(), cues.end(), [&](const Cue& c) { return c.name == name; });
  if (cue == cues.end() || sampleRate <= 0) return {};
  double end = 0;
  for (const Note& n : cue->notes) end = std::max(end, n.start + n.length);
  // Rounded up so that a last partial sample is kept. "page" lasts 0.05 s, which is 2205 samples
  // at 44100 Hz.
  std::vector<double> mix(static_cast<std::size_t>(std::ceil(end * sampleRate)), 0.0);
  for (const Note& n : cue->notes) {
    for (std::size_t i = 0; i < mix.size(); ++i) {
      const double t = static_cast<double>(i) / sampleRate;
      mix[i] += Oscillator(n.wave, n.frequency * (t - n.start)) * Envelope(t - n.start, n.length);
    }
  }
  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::fabs(s));
  // The loudest sample lands at 0.45 * 32767, about 14745, so the cast below cannot overflow
  // however many notes overlap. An all-zero mix gets gain 0 instead of a division by zero.
  const double gain = peak > 0 ? kPeak / peak : 0;
  std::vector<std::int16_t> samples(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(std::lround(mix[i] * gain * 32767));
  }
  return samples;
}

std::vector<std::uint8_t> WavFile(const std::vector<std::int16_t>& samples, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto rate = static_cast<std::uint32_t>(std::max(sampleRate, 1));
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  auto tag = [&out](const char* fourCc) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(fourCc[i]));
  };
  tag("RIFF");
  // Counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data header,
  // then the samples. For 2205 samples that is 36 + 4410 = 4446.
  PutLittleEndian(out, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLittleEndian(out, 16, 4);        // format chunk size
  PutLittleEndian(out, 1, 2);         // PCM
  PutLittleEndian(out, 1, 2);         // mono
  PutLittleEndian(out, rate, 4);
  PutLittleEndian(out, rate * 2, 4);  // bytes per second
  PutLittleEndian(out, 2, 2);         // bytes per frame
  PutLittleEndian(out, 16, 2);        // bits per sample
  tag("data");
  PutLittleEndian(out, dataBytes, 4);
  // Through uint16_t, so a negative sample keeps its two's complement bits: -2 is written as FE
  // FF.
  for (std::int16_t s : samples) PutLittleEndian(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

}  // namespace valence::platform
