#include "core/keying/TextKeyer.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/keying/MorseTable.h"
#include "core/keying/RunStart.h"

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

    openForRun(m_sequencer, m_timer, m_audio);
    m_sequencer.EffectiveSpeed = lettersPerMinute;
    m_sequencer.computeElementTimes();
    armStartSignal(m_sequencer, m_timer);
    beginSending(m_sequencer);
    feed(); // the first hand-over returns at once
    m_timer.setEnabled(true);
}

void TextKeyer::feed()
{
    KeyingSequencer& s = m_sequencer;
    if (!m_running || !s.CharTaken())
        return;
    if (m_next < m_queue.size()) {
        s.handOver(static_cast<std::uint8_t>(m_queue[m_next++]));
        return;
    }
    s.clearCharTaken();
    // Code 0 has been taken: AR is complete. The sequencer idles from here.
    m_running = false;
    m_finished = true;
    m_endTime = m_timer.stamp();
    s.endText();
    if (m_onFinished)
        m_onFinished();
}

} // namespace piltrane
