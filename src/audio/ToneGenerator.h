#pragma once

#include "core/keying/AudioOutput.h"

#include <cstddef>
#include <cstdint>

namespace piltrane {

/// The tone's waveform, sample by sample.
namespace ToneGenerator {

/// Frames per second of every tone the program makes.
inline constexpr int FrameRate = 20500;
/// Peak amplitude: a quarter of full scale.
inline constexpr int Amplitude = 8192;

/// The waveform's value in -1..1 at oscillator sample `n` for `frequencyHz` at `frameRate`.
/// Sample 0 is 0 for every timbre. The cycle position is computed in exact integer arithmetic, so
/// the wave stays periodic however long a tone lasts.
double waveValue(Timbre timbre, int frequencyHz, std::int64_t n, int frameRate = FrameRate);

/// The 16-bit sample at full level: round(Amplitude × waveValue), ties to even.
std::int16_t sample(Timbre timbre, int frequencyHz, std::int64_t n, int frameRate = FrameRate);

/// Fills `count` samples at full level for oscillator samples n0, n0 + 1, ...: the same values as sample(),
/// computed incrementally.
void fill(std::int16_t* out, std::size_t count, Timbre timbre, int frequencyHz, std::int64_t n0,
          int frameRate = FrameRate);

} // namespace ToneGenerator

} // namespace piltrane
