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

/// Runs the calling thread at a raised nice value (as the trainer's window runs its own, which keys) for the
/// object's life, where the system grants it; then puts back what the thread had. A thread that keys hands each
/// edge to the audio thread a short lead before it sounds, so it must not wait long behind ordinary threads.
/// Never real time: the thread may do any amount of other work. The thread that made it only.
class RaisedKeyingThread
{
public:
    RaisedKeyingThread();
    ~RaisedKeyingThread();
    RaisedKeyingThread(const RaisedKeyingThread&) = delete;
    RaisedKeyingThread& operator=(const RaisedKeyingThread&) = delete;

    /// Whether the system granted the raised nice value.
    bool raised() const { return m_raised; }

private:
    int m_niceBefore = 0;
    bool m_raised = false;
};

/// What raiseCurrentAudioThread would grant here, found once per process on a short-lived thread of its own.
/// Main thread.
AudioThreadUrgency grantableAudioThreadUrgency();

} // namespace piltrane
