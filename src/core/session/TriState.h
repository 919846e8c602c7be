#pragma once

namespace piltrane {

/// A check box that has a third, greyed state. The numbers are those the settings file stores.
enum class TriState
{
    Unchecked = 0,
    Greyed = 1,
    Checked = 2,
};

} // namespace piltrane
