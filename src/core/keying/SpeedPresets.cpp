#include "core/keying/SpeedPresets.h"

#include <array>

namespace piltrane {

namespace {

struct PresetStep
{
    int upTo;   ///< the last speed of this row, inclusive
    int result; ///< what the double-click gives
};

// Rows in ascending order; a speed takes the first row that reaches it. A preset's own row moves it on,
// the rows around it snap nearby speeds to it.
constexpr std::array<PresetStep, 18> SpeedSteps{{
    {-1, 240},
    {24, 25},
    {25, 45},
    {34, 25},
    {44, 45},
    {45, 60},
    {52, 45},
    {59, 60},
    {60, 120},
    {90, 60},
    {119, 120},
    {120, 180},
    {149, 120},
    {179, 180},
    {180, 240},
    {209, 180},
    {239, 240},
    {240, 25},
}};
constexpr int AboveLastPreset = 240;

} // namespace

int nextSpeedPreset(int lettersPerMinute)
{
    for (const PresetStep& step : SpeedSteps) {
        if (lettersPerMinute <= step.upTo)
            return step.result;
    }
    return AboveLastPreset;
}

int nextFarnsworthPreset(int lettersPerMinute)
{
    if (lettersPerMinute < 60)
        return 60;
    if (lettersPerMinute < 65)
        return 65;
    if (lettersPerMinute < 75)
        return 75;
    if (lettersPerMinute < 90)
        return 90;
    return 60;
}

} // namespace piltrane
