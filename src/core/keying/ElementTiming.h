#pragma once

#include <optional>

namespace piltrane {

/// The five durations the sequencer gives its timer, in milliseconds.
/// Each gap is an addition, not a total: between two elements of a character the silence is
/// elementGap; between two characters elementGap + letterGap; between two words
/// elementGap + letterGap + wordGap.
struct ElementTimes
{
    int dot = 0;
    int dash = 0;
    int elementGap = 0;
    int letterGap = 0;
    int wordGap = 0;

    bool operator==(const ElementTimes&) const = default;
};

/// The rhythm fields as the learner set them.
struct RhythmInputs
{
    int ratio = 50;         ///< dot share of a dot plus its element gap, in %; 50 = equal
    int dashLength = 300;   ///< dash in % of the dot unit
    int charSpace = 300;    ///< silence between letters in % of the dot unit
    int wordSpace = 700;    ///< silence between words in % of the dot unit
    bool farnsworth = true; ///< Farnsworth spacing switched on
    int farnsworthSpeed = 60; ///< character speed in letters per minute while Farnsworth spacing applies
};

/// What a computation yields: the durations, the speed they were computed from (0 became 60),
/// and the values to write into the letter and word spacing fields when the computation sets them.
struct TimingResult
{
    ElementTimes times;
    int effectiveSpeed = 0;
    std::optional<int> charSpaceField;
    std::optional<int> wordSpaceField;
};

/// Element durations from a speed in letters per minute and the rhythm, in integer arithmetic with
/// truncating division. With Farnsworth on and a character speed above `effectiveSpeed` the characters
/// are keyed at that speed and the spacing stretched so that the word rate is `effectiveSpeed`.
TimingResult ComputeElementTimes(int effectiveSpeed, const RhythmInputs& rhythm);

/// The number shown beside the set speed: the speed the integer dot unit actually realises
/// (in letters per minute, or in words per minute when `inWpm`). Nothing for 0 and for speeds the
/// dot unit cannot express (above 6000).
std::optional<int> ShowTargetSpeed(int lettersPerMinute, bool inWpm);

/// Letters per minute to words per minute for display: x / 5 rounded half up.
constexpr int lpmToWpm(int lpm) { return (lpm * 10 + 25) / 50; }
/// Words per minute to letters per minute (PARIS: five letters to the word).
constexpr int wpmToLpm(int wpm) { return wpm * 5; }

} // namespace piltrane
