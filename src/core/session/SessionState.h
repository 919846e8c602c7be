#pragma once

#include "core/material/PracticeMode.h"

namespace piltrane {

/// Whether a practice run exists and whether it sends.
///
///     Idle --Start--> Running --Pause--> Paused --Continue--> Running
///     Running, Paused --Abort, end of text or time--> Idle
///     Running --close request--> Paused (the close flow pauses before it asks)
enum class SessionState
{
    Idle,
    Running,
    Paused,
};

} // namespace piltrane
