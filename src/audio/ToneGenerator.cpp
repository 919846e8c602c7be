#include "audio/ToneGenerator.h"

#include <cmath>

namespace piltrane::ToneGenerator {

namespace {

// The waveform at cycle position d in 0..1.
inline double shapeAt(Timbre timbre, double d)
{
    switch (timbre) {
    case Timbre::Triangle:
        if (d < 0.25)
            return 4 * d;
        if (d < 0.75)
            return 2 - 4 * d;
        return 4 * d - 4;
    case Timbre::Sawtooth:
        return d <= 0.5 ? 2 * d : 2 * d - 2;
    case Timbre::Rect:
        // Sloping levels: 0 .. -0.5 in the first half cycle, +0.5 .. +1 in the second.
        return d > 0.5 ? d : -d;
    case Timbre::Sine:
        break;
    }
    return 0;
}

// The waveform at cycle position d = frac(F × n / R), given as the remainder (F × n) mod R.
inline double shape(Timbre timbre, std::int64_t remainder, int frameRate)
{
    return shapeAt(timbre, double(remainder) / double(frameRate));
}

double sine(int frequencyHz, std::int64_t n, int frameRate)
{
    // 6.283184 rather than 2π: the tone has always been made with this constant.
    return std::sin(double(frequencyHz) * 6.283184 * double(n) / double(frameRate));
}

std::int16_t quantise(double value)
{
    return static_cast<std::int16_t>(std::nearbyint(Amplitude * value));
}

} // namespace

// (F × n) mod R in 0..R-1, exact for any n.
std::int64_t cycleRemainder(int frequencyHz, std::int64_t n, int frameRate)
{
    std::int64_t rem = (std::int64_t(frequencyHz) * n) % frameRate;
    return rem < 0 ? rem + frameRate : rem; // negative frequencies never come from the controls
}

double shapeValue(Timbre timbre, double d)
{
    return shapeAt(timbre, d);
}

double waveValue(Timbre timbre, int frequencyHz, std::int64_t n, int frameRate)
{
    if (timbre == Timbre::Sine)
        return sine(frequencyHz, n, frameRate);
    return shape(timbre, cycleRemainder(frequencyHz, n, frameRate), frameRate);
}

double waveValueShifted(Timbre timbre, int frequencyHz, std::int64_t n, double extraCycles, int frameRate)
{
    if (timbre == Timbre::Sine)
        return std::sin(double(frequencyHz) * 6.283184 * double(n) / double(frameRate) + 6.283184 * extraCycles);
    double d = double(cycleRemainder(frequencyHz, n, frameRate)) / double(frameRate) + extraCycles;
    d -= std::floor(d);
    return shapeAt(timbre, d);
}

std::int16_t sample(Timbre timbre, int frequencyHz, std::int64_t n, int frameRate)
{
    return quantise(waveValue(timbre, frequencyHz, n, frameRate));
}

WaveTables::WaveTables(int frameRate) : m_frameRate(frameRate)
{
    const Timbre shapes[] = {Timbre::Triangle, Timbre::Sawtooth, Timbre::Rect};
    for (int s = 0; s < 3; ++s) {
        m_tables[s].resize(std::size_t(frameRate));
        for (int rem = 0; rem < frameRate; ++rem)
            m_tables[s][std::size_t(rem)] = quantise(shape(shapes[s], rem, frameRate));
    }
}

void WaveTables::fill(std::int16_t* out, std::size_t count, Timbre timbre, int frequencyHz, std::int64_t n0) const
{
    if (timbre == Timbre::Sine) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = quantise(sine(frequencyHz, n0 + std::int64_t(i), m_frameRate));
        return;
    }
    // The other waveforms depend only on (F × n) mod R: step the remainder and look the sample up.
    const std::vector<std::int16_t>& table = m_tables[int(timbre) - int(Timbre::Triangle)];
    std::int64_t rem = cycleRemainder(frequencyHz, n0, m_frameRate);
    const std::int64_t step = cycleRemainder(frequencyHz, 1, m_frameRate);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = table[std::size_t(rem)];
        rem += step;
        if (rem >= m_frameRate)
            rem -= m_frameRate;
    }
}

} // namespace piltrane::ToneGenerator
