#include "core/keying/Fist.h"

#include <algorithm>
#include <cmath>

namespace piltrane {

namespace {

// A hand never strays without bound: beyond this many standard deviations a draw is cut off (evenly on both
// sides, so the average stays the nominal).
constexpr double MaxDeviations = 2.5;
// Share of the drift an element gap gives back, and how far it may stretch or shrink for it.
constexpr double ElementGapGiveBack = 0.25;
constexpr double ElementGapMaxChange = 0.5;
// A word gap gives back all of it, within these bounds of its own length.
constexpr double WordGapMinFactor = 0.25;
constexpr double WordGapMaxFactor = 3.0;

} // namespace

FistSettings fistSettings(const BandConditionValues& band, std::uint64_t seed)
{
    FistSettings fist;
    fist.seed = seed;
    if (band.On && band.Fist) {
        fist.deviationPct = band.FistDeviationPct;
        fist.dashRatioTenths = band.FistRatioTenths;
        fist.letterGapPct = band.FistLetterGapPct;
    }
    return fist;
}

double shortestFistShare(const FistSettings& settings)
{
    if (!settings.active())
        return 1;
    // A dot shrinks when the dashes of its character stretch (at most to 3 / ratio with ever more dashes).
    const double ratio = settings.dashRatioTenths / 10.0;
    const double dot = ratio > 3 ? 3 / ratio : 1;
    const double draw = 1 - MaxDeviations * std::min(settings.deviationPct, 39) / 100.0;
    return std::min(dot, 1 - ElementGapMaxChange) * draw;
}

void Fist::setSettings(const FistSettings& settings)
{
    m_settings = settings;
    m_active = settings.active();
    // splitmix64 wants any state; a zero seed is as good as another.
    m_state = settings.seed;
    m_markScale = 1;
    m_dashFactor = 1;
    m_drift = 0;
}

std::uint64_t Fist::next()
{
    // splitmix64: tiny, fast and the same on every platform, so the same seed keys the same everywhere.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Fist::normal()
{
    // Box-Muller; one value per call is plenty at a few draws per element.
    const double u1 = (double(next() >> 11) + 0.5) * 0x1.0p-53;
    const double u2 = double(next() >> 11) * 0x1.0p-53;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

void Fist::beginCharacter(int dots, int dashes, const ElementTimes& times)
{
    if (!m_active)
        return;
    const double dot = times.dot;
    const double dash = times.dash;
    const double ratio = m_settings.dashRatioTenths / 10.0;
    m_dashFactor = dash > 0 && dot > 0 ? ratio * dot / dash : 1;
    // The character's dots and dashes last as long together as the rhythm's, at the sender's ratio.
    const double nominal = dots * dot + dashes * dash;
    const double sender = dots * dot + dashes * dash * m_dashFactor;
    m_markScale = sender > 0 ? nominal / sender : 1;
}

int Fist::duration(Kind kind, int nominalMs)
{
    if (!m_active || nominalMs <= 0)
        return nominalMs;
    const double nominal = nominalMs;
    double t = nominal;
    switch (kind) {
    case Kind::Dot:
        t *= m_markScale;
        break;
    case Kind::Dash:
        t *= m_markScale * m_dashFactor;
        break;
    case Kind::LetterGap:
        t *= m_settings.letterGapPct / 100.0;
        break;
    case Kind::ElementGap:
    case Kind::WordGap:
        break;
    }
    if (m_settings.deviationPct > 0) {
        const double spread = m_settings.deviationPct / 100.0;
        t *= 1 + spread * std::clamp(normal(), -MaxDeviations, MaxDeviations);
    }
    if (kind == Kind::ElementGap)
        t += std::clamp(-ElementGapGiveBack * m_drift, -ElementGapMaxChange * t, ElementGapMaxChange * t);
    else if (kind == Kind::WordGap)
        t = std::clamp(t - m_drift, WordGapMinFactor * t, WordGapMaxFactor * t);
    const int keyed = std::max(1, int(std::lround(t)));
    m_drift += keyed - nominal;
    return keyed;
}

} // namespace piltrane
