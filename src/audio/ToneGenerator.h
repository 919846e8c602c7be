#pragma once

#include "core/keying/AudioOutput.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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

/// As waveValue(), with the cycle moved on by `extraCycles` (a pitch that is not the oscillator's own).
double waveValueShifted(Timbre timbre, int frequencyHz, std::int64_t n, double extraCycles, int frameRate = FrameRate);
/// The triangle, sawtooth or rect at cycle position 0 <= d < 1 (0 for the sine, which has its own formula).
double shapeValue(Timbre timbre, double d);
/// (frequencyHz × n) mod frameRate: the cycle position of oscillator sample n in 1/frameRate cycles.
std::int64_t cycleRemainder(int frequencyHz, std::int64_t n, int frameRate = FrameRate);

/// The 16-bit sample at full level: round(Amplitude × waveValue), ties to even.
std::int16_t sample(Timbre timbre, int frequencyHz, std::int64_t n, int frameRate = FrameRate);

/// Samples at full level, fast: the triangle, sawtooth and rect samples for every cycle position are
/// computed once, so a run of samples costs a table look-up each. The values are those of sample().
/// Build it where allocation is allowed; fill() allocates nothing and may run on the audio thread.
class WaveTables
{
public:
    explicit WaveTables(int frameRate);
    /// `count` samples for oscillator samples n0, n0 + 1, ...
    void fill(std::int16_t* out, std::size_t count, Timbre timbre, int frequencyHz, std::int64_t n0) const;

private:
    int m_frameRate;
    std::array<std::vector<std::int16_t>, 3> m_tables; // triangle, sawtooth, rect
};

} // namespace ToneGenerator

} // namespace piltrane
