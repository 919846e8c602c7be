#pragma once

namespace piltrane {

/// A value of the band conditions with the range it is accepted in; a value read outside it falls back to the
/// default, since such a value gives sound nobody can copy (or makes no sense at all).
struct BandConditionRange
{
    int min;
    int max;
    bool contains(int value) const { return value >= min && value <= max; }
};
inline constexpr BandConditionRange SnrRangeDb{-10, 40};
inline constexpr BandConditionRange BandwidthRangeHz{100, 3000};
inline constexpr BandConditionRange FadingDepthRangeDb{1, 30};
inline constexpr BandConditionRange FadingPeriodRangeS{2, 120};
inline constexpr BandConditionRange QrmOffsetRangeHz{-1000, 1000};
inline constexpr BandConditionRange QrmWpmRange{5, 60};
inline constexpr BandConditionRange QrmLevelRangeDb{-30, 10};

/// How the band sounds around the keyed signal, in live practice and in exported audio. Off by default; each
/// part (noise, fading, the interfering station) is switched on by itself as well.
struct BandConditionValues
{
    bool On = false;
    bool Noise = true;
    int SnrDb = 10;        ///< signal-to-noise ratio, SnrRangeDb
    int BandwidthHz = 500; ///< receiver bandwidth holding the noise, BandwidthRangeHz
    bool Fading = true;
    int FadingDepthDb = 10; ///< FadingDepthRangeDb
    int FadingPeriodS = 10; ///< FadingPeriodRangeS
    bool Qrm = false;
    int QrmOffsetHz = 250; ///< the other station's pitch relative to the tone, QrmOffsetRangeHz
    int QrmWpm = 25;       ///< QrmWpmRange
    int QrmLevelDb = -6;   ///< relative to the signal, QrmLevelRangeDb

    bool operator==(const BandConditionValues&) const = default;
};

} // namespace piltrane
