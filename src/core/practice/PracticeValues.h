#pragma once

namespace piltrane {

/// A practice value's range and default, written once for every place that shows, reads, stores or clamps it.
struct ValueRange
{
    int min;
    int max;
    int standard; ///< the default: a fresh start, a double-click that restores it, a setting that does not parse

    constexpr bool contains(int value) const { return value >= min && value <= max; }
    constexpr int clamp(int value) const { return value < min ? min : value > max ? max : value; }
};

// ---- speed and tone (all speeds in letters per minute; words per minute are shown as a fifth) ----
/// The set speed `spnBpm`; Start keeps it within this range.
inline constexpr ValueRange SpeedRange{10, 600, 25};
/// The speed variation's target `spnDeltaBpm`.
inline constexpr ValueRange VariationTargetRange{10, 600, 25};
/// The speed variation's period `spnDeltaSek`, in seconds.
inline constexpr ValueRange VariationPeriodRange{10, 1800, 60};
/// The tone `spnTon`, in Hz.
inline constexpr ValueRange ToneRange{30, 6600, 666};
/// The four timbres `rbtTon1`..`rbtTon4`.
inline constexpr ValueRange TimbreRange{1, 4, 3};
/// The raised-cosine ramp on every key edge, in ms; 0 gives hard edges. A saved file cuts it to half the
/// shortest element, which is always below `max`.
inline constexpr ValueRange RampRange{0, 1000, 5};
/// The longest edge ramp the live tone takes: a damaged value cannot smear whole elements together.
inline constexpr int MaxLiveRampMs = 20;

// ---- rhythm, in % of the dot unit ----
/// Dot share of a dot plus its element gap `spnRatio`; 50 = equal.
inline constexpr ValueRange RatioRange{10, 90, 50};
/// Dash length `spnStrLg`.
inline constexpr ValueRange DashLengthRange{150, 900, 300};
/// Silence between letters `spnZA`.
inline constexpr ValueRange CharSpaceRange{150, 65535, 300};
/// Silence between words `spnWA`.
inline constexpr ValueRange WordSpaceRange{300, 65535, 700};
/// The Farnsworth character speed `spnFarnswBpm`.
inline constexpr ValueRange FarnsworthSpeedRange{30, 600, 60};
/// The standard Farnsworth speed `spnFrnStdBpM` that expert mode off and the rhythm reset give.
inline constexpr ValueRange FarnsworthStandardRange{30, 600, 60};

/// The standard rhythm: dots and gaps of one unit, dashes and letter gaps of three, word gaps of seven.
struct RhythmValues
{
    int ratio = RatioRange.standard;
    int dashLength = DashLengthRange.standard;
    int charSpace = CharSpaceRange.standard;
    int wordSpace = WordSpaceRange.standard;

    bool operator==(const RhythmValues&) const = default;
};
inline constexpr RhythmValues StandardRhythm{};

// ---- material ----
/// The categories a first start puts into set 1 and set 2, as the settings file's masks (bit 0 letters, bit 1
/// diacritics, bit 2 numbers, bit 3 punctuation, bit 4 prosigns): letters in set 1, numbers and punctuation in 2.
inline constexpr int StandardSet1Mask = 1;
inline constexpr int StandardSet2Mask = 12;

/// The lesson `spnLekt`.
inline constexpr ValueRange LessonRange{1, 18, 1};
/// The group lengths `spnGrpMin` and `spnGrpMax`.
inline constexpr ValueRange GroupLengthRange{1, 12, 5};
/// The share of set 2 `spnAnteil`, in %.
inline constexpr ValueRange ShareRange{0, 100, 20};
/// The duration of a run `spnGruppenZahl`, in seconds of sending.
inline constexpr ValueRange DurationRange{1, 3600, 60};

/// Letters per minute to words per minute for display: x / 5 rounded half up.
constexpr int lpmToWpm(int lpm)
{
    return (lpm * 10 + 25) / 50;
}
/// Words per minute to letters per minute (PARIS: five letters to the word).
constexpr int wpmToLpm(int wpm)
{
    return wpm * 5;
}

} // namespace piltrane
