#pragma once

namespace piltrane {

/// A check box that has a third, greyed state. (The settings file stores these as numbers of its own; the
/// settings code maps them, so never cast this enum to or from an integer.)
enum class TriState
{
    Unchecked,
    Greyed,
    Checked,
};

} // namespace piltrane
