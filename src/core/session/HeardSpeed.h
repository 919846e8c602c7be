#pragma once

#include <QString>

namespace piltrane {

class PracticeModel;
class TextResources;

/// What the learner hears at the set speed: the speed the characters are keyed at and the speed the spacing
/// makes of the whole text. All speeds in letters per minute.
struct HeardSpeed
{
    int speed = 0;           ///< the set speed, which the spacing gives the whole text
    int characterSpeed = 0;  ///< the speed of each character; above `speed` only under Farnsworth spacing
    bool farnsworth = false; ///< Farnsworth spacing is switched on (whether or not it stretches anything)
    bool inWpm = true;       ///< shown in words per minute, else in letters per minute
};

/// The speeds as the practice model holds them: Farnsworth spacing stretches the gaps only while its character
/// speed is above the set speed.
HeardSpeed heardSpeedOf(const PracticeModel& model);

/// One sentence, in the language in effect, saying what the learner hears, e.g. "Characters at 20 WpM, spaced
/// for 10 WpM", then, after an empty line, where each speed is changed.
QString heardSpeedText(const HeardSpeed& heard, const TextResources& texts);

} // namespace piltrane
