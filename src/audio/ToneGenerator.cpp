#include "audio/ToneGenerator.h"

#include <cmath>

namespace piltrane::ToneGenerator {

double waveValue(Timbre timbre, int frequencyHz, std::int64_t n, int frameRate)
{
    if (timbre == Timbre::Sine) {
        // 6.283184 rather than 2π: the tone has always been made with this constant.
        return std::sin(double(frequencyHz) * 6.283184 * double(n) / double(frameRate));
    }
    // Fractional cycle position d = frac(F × n / R) for F ≥ 0, from an exact 64-bit remainder.
    const std::int64_t cycles = std::int64_t(frequencyHz) * n;
    std::int64_t rem = cycles % frameRate;
    if (rem < 0)
        rem += frameRate; // negative frequencies never reach here from the controls; stay in 0..1 anyway
    const double d = double(rem) / double(frameRate);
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

std::int16_t sample(Timbre timbre, int frequencyHz, std::int64_t n, int frameRate)
{
    return static_cast<std::int16_t>(std::nearbyint(Amplitude * waveValue(timbre, frequencyHz, n, frameRate)));
}

} // namespace piltrane::ToneGenerator
