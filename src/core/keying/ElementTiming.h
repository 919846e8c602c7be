#pragma once

#include "core/practice/PracticeValues.h"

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
    int ratio = StandardRhythm.ratio;                    ///< dot share of a dot plus its element gap, in %; 50 = equal
    int dashLength = StandardRhythm.dashLength;          ///< dash in % of the dot unit
    int charSpace = StandardRhythm.charSpace;            ///< silence between letters in % of the dot unit
    int wordSpace = StandardRhythm.wordSpace;            ///< silence between words in % of the dot unit
    bool farnsworth = true;                              ///< Farnsworth spacing switched on
    int farnsworthSpeed = FarnsworthSpeedRange.standard; ///< character speed in letters per minute under Farnsworth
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

} // namespace piltrane
