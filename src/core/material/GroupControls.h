#pragma once

#include "core/practice/PracticeValues.h"

namespace piltrane {

/// The spin edits the group generators read while a run goes on: the group lengths at the start of every
/// group, the share at the end of every group. The owner keeps them current, so a change made during a
/// pause applies from the next group.
struct GroupControls
{
    int groupMin = GroupLengthRange.standard; ///< `spnGrpMin`, 1..12
    int groupMax = GroupLengthRange.standard; ///< `spnGrpMax`, 1..12
    int share = ShareRange.standard;          ///< `spnAnteil`, percent of set 2
};

/// The shortest group length was changed: the longest follows it up when it would be shorter.
constexpr GroupControls afterGroupMinChange(GroupControls controls)
{
    if (controls.groupMax < controls.groupMin)
        controls.groupMax = controls.groupMin;
    return controls;
}

/// The longest group length was changed: the shortest follows it down when it would be longer.
constexpr GroupControls afterGroupMaxChange(GroupControls controls)
{
    if (controls.groupMax < controls.groupMin)
        controls.groupMin = controls.groupMax;
    return controls;
}

/// The values a double-click restores.
inline constexpr int StandardGroupLength = GroupLengthRange.standard;
inline constexpr int StandardShare = ShareRange.standard;

} // namespace piltrane
