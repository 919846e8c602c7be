#pragma once

#include "core/keying/Clock.h"

#include <QByteArray>

#include <functional>

namespace piltrane {

class AudioOutput;
class KeyingSequencer;
class KeyingTimer;

/// Keys a fixed text as a practice run does: the start signal, the text, the end-of-message sign AR.
/// Feeds the sequencer from its after-tick hook, one character ahead of the keying, without a nested
/// event loop; used by the render tool, the demo and the benchmarks. Main thread only.
class TextKeyer
{
public:
    TextKeyer(KeyingSequencer& sequencer, KeyingTimer& timer, AudioOutput& audio);
    ~TextKeyer();

    /// Starts keying `text` (Windows-1252 bytes) at `lettersPerMinute`, with the sequencer's rhythm.
    void start(const QByteArray& text, int lettersPerMinute);
    /// True once AR has been keyed completely.
    bool finished() const { return m_finished; }
    /// Time stamp at which AR and its last element gap ended.
    Nanos endTime() const { return m_endTime; }
    /// Called once when finished.
    void setOnFinished(std::function<void()> handler) { m_onFinished = std::move(handler); }

private:
    void feed();

    KeyingSequencer& m_sequencer;
    KeyingTimer& m_timer;
    AudioOutput& m_audio;
    QByteArray m_queue;
    qsizetype m_next = 0;
    bool m_running = false;
    bool m_finished = false;
    Nanos m_endTime{0};
    std::function<void()> m_onFinished;
};

} // namespace piltrane
