#pragma once

namespace piltrane {

/// Where the practice text of a run comes from.
enum class PracticeMode
{
    File,
    PlainText,
    Groups,
    EasyGroups,
    RandomText,
    SyntheticCalls,
};

} // namespace piltrane
