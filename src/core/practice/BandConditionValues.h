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
inline constexpr BandConditionRange QrnRatePerMinRange{1, 300};
inline constexpr BandConditionRange QrnLevelRangeDb{-20, 10};
inline constexpr BandConditionRange FlutterRateRangeHz{5, 40};
inline constexpr BandConditionRange FlutterDepthRangePct{5, 100};
inline constexpr BandConditionRange ChirpRangeHz{-200, 200};
inline constexpr BandConditionRange ChirpSettleRangeMs{5, 200};
inline constexpr BandConditionRange FistDeviationRangePct{0, 30};
inline constexpr BandConditionRange FistRatioRangeTenths{20, 45};
inline constexpr BandConditionRange FistLetterGapRangePct{50, 200};

/// An S meter that reads S9 for the signal: the usual 6 dB per S unit.
inline constexpr int DbPerSUnit = 6;
/// Where the noise of a signal-to-noise ratio stands on that meter (S7.3 at 10 dB; above 9 when the noise is the
/// louder).
inline constexpr double noiseSUnits(int snrDb)
{
    return 9 - double(snrDb) / DbPerSUnit;
}
/// The ratio, in whole dB, at which the noise reads `units` S units.
inline int snrForNoiseSUnits(double units)
{
    const double db = (9 - units) * DbPerSUnit;
    return int(db < 0 ? db - 0.5 : db + 0.5);
}

/// How the band sounds around the keyed signal, in live practice and in exported audio. Off by default; each
/// part (noise, fading, the interfering station, static crashes, flutter, a chirp, a hand's uneven keying) is
/// switched on by itself as well.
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
    bool Qrn = false;
    int QrnRatePerMin = 20; ///< static crashes per minute, QrnRatePerMinRange
    int QrnLevelDb = 0;     ///< a crash's strength relative to the signal, QrnLevelRangeDb
    bool Flutter = false;
    int FlutterRateHz = 15;   ///< FlutterRateRangeHz
    int FlutterDepthPct = 50; ///< how far the signal dips at each flutter, FlutterDepthRangePct
    bool Chirp = false;
    int ChirpHz = 50;       ///< how far off its pitch each tone starts, ChirpRangeHz
    int ChirpSettleMs = 30; ///< how soon it is back on the pitch, ChirpSettleRangeMs
    bool Fist = false;
    int FistDeviationPct = 10;  ///< spread of every element and gap, FistDeviationRangePct
    int FistRatioTenths = 30;   ///< the sender's dash over dot in tenths, FistRatioRangeTenths
    int FistLetterGapPct = 100; ///< the sender's letter gaps in % of the set ones, FistLetterGapRangePct

    bool operator==(const BandConditionValues&) const = default;
};

} // namespace piltrane
