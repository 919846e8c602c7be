#include "core/session/SpeedVariation.h"

#include <algorithm>

namespace piltrane {

SpeedVariationMode SpeedVariationModeFromTriState(TriState state)
{
    switch (state) {
    case TriState::Checked:
        return SpeedVariationMode::Continuous;
    case TriState::Greyed:
        return SpeedVariationMode::Once;
    case TriState::Unchecked:
        break;
    }
    return SpeedVariationMode::Off;
}

TriState TriStateFromSpeedVariationMode(SpeedVariationMode mode)
{
    switch (mode) {
    case SpeedVariationMode::Once:
        return TriState::Greyed;
    case SpeedVariationMode::Continuous:
        return TriState::Checked;
    case SpeedVariationMode::Off:
        break;
    }
    return TriState::Unchecked;
}

void SpeedVariation::setPeriod(int seconds)
{
    m_periodSeconds = std::clamp(seconds, MinPeriodSeconds, MaxPeriodSeconds);
}

std::optional<int> SpeedVariation::atWordGap(int setSpeed, int EffectiveSpeed, int elapsedSeconds) const
{
    const long long base = setSpeed;
    // Wide enough that a stale start of hours or days cannot overflow the product below.
    const long long span = m_target - base;
    const long long seconds = elapsedSeconds;
    switch (m_mode) {
    case SpeedVariationMode::Off:
        return std::nullopt;
    case SpeedVariationMode::Once: {
        // Once the target is reached the speed stays there; a target below the set speed never moves it.
        if (EffectiveSpeed >= m_target)
            return std::nullopt;
        const long long speed = std::min<long long>(base + seconds * span / m_periodSeconds, m_target);
        // The set speed may stand outside its range for a moment while the learner types.
        return static_cast<int>(std::clamp<long long>(speed, MinSpeed, MaxSpeed));
    }
    case SpeedVariationMode::Continuous: {
        const long long round = seconds / m_periodSeconds;
        const long long intoPeriod = seconds % m_periodSeconds;
        // Even rounds go from the set speed to the target, odd rounds back again.
        const long long speed = round % 2 != 0 ? m_target - span * intoPeriod / m_periodSeconds
                                               : base + span * intoPeriod / m_periodSeconds;
        return static_cast<int>(std::clamp<long long>(speed, MinSpeed, MaxSpeed));
    }
    }
    return std::nullopt;
}

} // namespace piltrane
