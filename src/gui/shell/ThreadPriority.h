#pragma once

namespace piltrane {

/// Scheduling levels the program asks for. Highest is two steps above normal; TimeCritical is the most an
/// ordinary program may ask for.
enum class ThreadPriority
{
    Idle,
    Normal,
    Highest,
    TimeCritical,
};

/// Asks the system to run the calling thread at `priority`, relative to the priority the thread had when it
/// first called this function. Returns whether the priority was applied; a refusal (an ordinary user may not
/// raise a priority) changes nothing and is not reported.
///
/// Levels below normal are never applied (the call returns false): an ordinary user could not raise the thread
/// back afterwards, and the keying runs on the UI thread.
///
/// Any thread; each thread sets only its own priority.
bool setCurrentThreadPriority(ThreadPriority priority);

} // namespace piltrane
