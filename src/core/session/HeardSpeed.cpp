#include "core/session/HeardSpeed.h"

#include "core/practice/PracticeValues.h"
#include "core/session/PracticeModel.h"
#include "core/text/TextResources.h"

namespace piltrane {

namespace {

constexpr int SpacedForText = 9700;   // %1 character speed, %2 overall speed, %3 unit
constexpr int PlainSpeedText = 9701;  // %1 speed, %2 unit
constexpr int LettersUnitText = 9702; // BpM / LpM
constexpr int WordsUnitText = 9703;   // WpM
constexpr int ChangeFarnsworthText = 9704;
constexpr int ChangeSpeedText = 9705;

} // namespace

HeardSpeed heardSpeedOf(const PracticeModel& model)
{
    const int speed = model.speed();
    return {speed, model.farnsworthInEffect(speed) ? model.farnsworthSpeed() : speed, model.farnsworth(),
            model.speedInWpm()};
}

QString heardSpeedText(const HeardSpeed& heard, const TextResources& texts)
{
    const QString unit = texts.LoadText(heard.inWpm ? WordsUnitText : LettersUnitText);
    auto number = [&heard](int lettersPerMinute) {
        return QString::number(heard.inWpm ? lpmToWpm(lettersPerMinute) : lettersPerMinute);
    };
    // Rounded to whole words per minute the two speeds may look alike although the gaps are stretched a little.
    const bool spaced = heard.characterSpeed > heard.speed && number(heard.characterSpeed) != number(heard.speed);
    const QString speeds =
        spaced ? texts.LoadText(SpacedForText).arg(number(heard.characterSpeed), number(heard.speed), unit)
               : texts.LoadText(PlainSpeedText).arg(number(heard.speed), unit);
    return speeds + QStringLiteral("\n\n") + texts.LoadText(heard.farnsworth ? ChangeFarnsworthText : ChangeSpeedText);
}

} // namespace piltrane
