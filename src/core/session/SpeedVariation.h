#pragma once

#include "core/practice/PracticeValues.h"
#include "core/session/TriState.h"

#include <optional>

namespace piltrane {

/// The automatic speed variation, after the three states of ckbDeltaTempo.
///
///     unchecked -> Off         the speed stays at the set speed
///     grayed    -> Once        from the set speed up to the target within one period, then the target
///     checked   -> Continuous  set speed to target in one period, back in the next, and so on
enum class SpeedVariationMode
{
    Off,
    Once,
    Continuous,
};

SpeedVariationMode SpeedVariationModeFromTriState(TriState state);
/// The state of ckbDeltaTempo that shows a variation mode.
TriState TriStateFromSpeedVariationMode(SpeedVariationMode mode);

/// Whether spnDeltaSek, spnDeltaBpm and spnDeltaWpM are enabled (and their captions black rather
/// than grey) for a state of ckbDeltaTempo.
constexpr bool VariationControlsEnabled(SpeedVariationMode mode)
{
    return mode != SpeedVariationMode::Off;
}

/// The speed variation's state and its step at every word gap of a run. The mode follows the check
/// box at any time, also during a run; target and period are taken at Start and kept current by their
/// fields. All speeds in letters per minute; integer arithmetic with truncating division.
/// Main thread only.
class SpeedVariation
{
public:
    static constexpr int MinSpeed = VariationTargetRange.min;
    static constexpr int MaxSpeed = VariationTargetRange.max;
    static constexpr int MinPeriodSeconds = VariationPeriodRange.min;
    static constexpr int MaxPeriodSeconds = VariationPeriodRange.max;

    SpeedVariationMode mode() const { return m_mode; }
    void setMode(SpeedVariationMode mode) { m_mode = mode; }

    /// The speed the variation moves to (spnDeltaBpm).
    int target() const { return m_target; }
    void setTarget(int lettersPerMinute) { m_target = lettersPerMinute; }

    /// The period in seconds (spnDeltaSek). A value outside 10..1800, as the field may hold for a
    /// moment while the learner types, is taken at the nearest limit: the field clamps it the same way
    /// when it is left, and a period of 0 would divide by zero.
    int period() const { return m_periodSeconds; }
    void setPeriod(int seconds);

    /// The step at a word gap, `elapsedSeconds` (rounded whole seconds) into the run, with the set speed
    /// `setSpeed` (spnBpm) as the base and `EffectiveSpeed` as keyed now. Returns the new EffectiveSpeed,
    /// after which the caller runs ShowTargetSpeed with it and sets RecomputeTiming; nothing when the
    /// speed is left alone (variation off, or the once-variation has already reached its target).
    std::optional<int> atWordGap(int setSpeed, int EffectiveSpeed, int elapsedSeconds) const;

private:
    SpeedVariationMode m_mode = SpeedVariationMode::Off;
    int m_target = 200;
    int m_periodSeconds = 60;
};

} // namespace piltrane
