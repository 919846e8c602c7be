#pragma once

namespace piltrane {

/// How urgently the system runs the thread that renders the sound.
enum class AudioThreadUrgency
{
    Normal,   ///< as every other thread: the system refused more
    Raised,   ///< a better nice value, still time-shared with the rest
    RealTime, ///< real-time round-robin scheduling: it runs as soon as it wakes, ahead of every ordinary thread
};

/// Asks the system to run the calling thread in real time (round robin, a low real-time priority below the
/// audio server's own), else at a raised nice value; keeps what it had when both are refused. Children of the
/// process do not inherit it. Returns what was granted. Any thread; only the calling thread changes.
AudioThreadUrgency raiseCurrentAudioThread();

/// What raiseCurrentAudioThread would grant here, found once per process on a short-lived thread of its own.
/// Main thread.
AudioThreadUrgency grantableAudioThreadUrgency();

} // namespace piltrane
