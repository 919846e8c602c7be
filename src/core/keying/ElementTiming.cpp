#include "core/keying/ElementTiming.h"

#include <cstdint>

namespace piltrane {

namespace {

// 64-bit products, truncating division back to 32 bits.
int mulDiv(std::int64_t a, std::int64_t b, std::int64_t divisor)
{
    return static_cast<int>(a * b / divisor);
}

} // namespace

TimingResult ComputeElementTimes(int effectiveSpeed, const RhythmInputs& rhythm)
{
    TimingResult result;
    if (effectiveSpeed == 0)
        effectiveSpeed = 60;
    result.effectiveSpeed = effectiveSpeed;
    const int speed = effectiveSpeed;
    ElementTimes& t = result.times;

    if (rhythm.farnsworth && rhythm.farnsworthSpeed > speed) {
        const int unit = 6000 / rhythm.farnsworthSpeed;
        t.dot = mulDiv(unit, rhythm.ratio, 50);
        t.dash = mulDiv(rhythm.dashLength - 100, unit, 100) + t.dot;
        t.elementGap = mulDiv(100 - rhythm.ratio, unit, 50);
        const int wordMs = 300000 / speed;                        // one standard word at the set speed
        const int charactersMs = mulDiv(unit, 186000, 6000);      // its 31 units of characters
        const int spacingUnit = (wordMs - charactersMs) / 19 - 2; // its 19 units of spacing
        const int letterSpace = 3 * spacingUnit;
        const int wordSpace = 7 * spacingUnit;
        result.charSpaceField = mulDiv(letterSpace, 100, unit);
        result.wordSpaceField = mulDiv(wordSpace, 100, unit);
        t.letterGap = letterSpace - 6000 / speed;
        t.wordGap = wordSpace - 18000 / speed;
        return result;
    }

    int charSpace = rhythm.charSpace;
    int wordSpace = rhythm.wordSpace;
    if (rhythm.farnsworth) {
        charSpace = StandardRhythm.charSpace;
        wordSpace = StandardRhythm.wordSpace;
        result.charSpaceField = charSpace;
        result.wordSpaceField = wordSpace;
    }
    int unit = 6000 / speed;
    if (unit < 1)
        unit = 1;
    t.dot = mulDiv(unit, rhythm.ratio, 50);
    if (t.dot < 1)
        t.dot = 1;
    t.dash = mulDiv(rhythm.dashLength - 100, unit, 100) + t.dot;
    t.elementGap = mulDiv(100 - rhythm.ratio, unit, 50);
    if (t.elementGap < 1)
        t.elementGap = 1;
    t.letterGap = mulDiv(charSpace - 100, unit, 100);
    t.wordGap = mulDiv(wordSpace - 300, unit, 100);
    return result;
}

std::optional<int> ShowTargetSpeed(int lettersPerMinute, bool inWpm)
{
    if (lettersPerMinute <= 0 || lettersPerMinute > 6000)
        return std::nullopt;
    const int realised = 6000 / (6000 / lettersPerMinute);
    return inWpm ? lpmToWpm(realised) : realised;
}

} // namespace piltrane
