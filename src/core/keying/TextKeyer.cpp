#include "core/keying/TextKeyer.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/keying/MorseTable.h"

namespace piltrane {

TextKeyer::TextKeyer(KeyingSequencer& sequencer, KeyingTimer& timer, AudioOutput& audio)
    : m_sequencer(sequencer), m_timer(timer), m_audio(audio)
{
    m_sequencer.afterTick = [this] { feed(); };
}

TextKeyer::~TextKeyer()
{
    m_sequencer.afterTick = nullptr;
}

void TextKeyer::start(const QByteArray& text, int lettersPerMinute)
{
    // The closing list of a run: AR, then code 0, whose taking marks the end of AR.
    m_queue = text;
    m_queue.append(char(EndOfMessageChar));
    m_queue.append('\0');
    m_next = 0;
    m_finished = false;
    m_running = true;

    KeyingSequencer& s = m_sequencer;
    s.ReloadTone = true;
    m_audio.setPaused(true, m_timer.stamp());
    m_audio.StartAudio(m_timer.stamp());
    m_timer.setEnabled(false);
    s.EffectiveSpeed = lettersPerMinute;
    s.computeElementTimes();
    s.KeyUp();
    s.resetForRun();
    m_timer.setInterval(50);
    s.TextActive = true;
    s.CharTaken = true;
    s.KeyingEnabled = true;
    feed(); // the first hand-over returns at once
    m_timer.setEnabled(true);
}

void TextKeyer::feed()
{
    KeyingSequencer& s = m_sequencer;
    if (!m_running || !s.CharTaken)
        return;
    s.CharTaken = false;
    if (m_next < m_queue.size()) {
        s.CurrentChar = static_cast<std::uint8_t>(m_queue[m_next++]);
        return;
    }
    // Code 0 has been taken: AR is complete. The sequencer idles from here.
    m_running = false;
    m_finished = true;
    m_endTime = m_timer.stamp();
    s.TextActive = false;
    s.CharFinished = true;
    if (m_onFinished)
        m_onFinished();
}

} // namespace piltrane
