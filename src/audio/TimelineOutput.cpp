#include "audio/TimelineOutput.h"

namespace piltrane {

double exactFrameAt(Nanos t, int frameRate)
{
    constexpr std::int64_t NanosPerSecond = 1'000'000'000;
    const std::int64_t scaled = t.count() * frameRate;
    return double(scaled / NanosPerSecond) + double(scaled % NanosPerSecond) / double(NanosPerSecond);
}

TimelineOutput::TimelineOutput(int frameRate) : m_frameRate(frameRate) {}

void TimelineOutput::setPaused(bool paused, Nanos at)
{
    m_paused = paused;
    update(at);
}

void TimelineOutput::StartAudio(Nanos at)
{
    if (m_active)
        return;
    opening(at);
    m_active = true;
    KeyEvent reset;
    reset.type = KeyEvent::Type::Reset;
    reset.frame = frameAt(at);
    reset.rampFrames = rampFrames();
    post(reset);
    update(at);
}

void TimelineOutput::StopAudioNow(Nanos at)
{
    if (!m_active)
        return;
    m_active = false;
    m_paused = false;
    update(at);
}

void TimelineOutput::update(Nanos at)
{
    const bool sounding = m_active && !m_paused;
    if (sounding == m_sounding)
        return;
    m_sounding = sounding;
    KeyEvent event;
    event.type = sounding ? KeyEvent::Type::Down : KeyEvent::Type::Up;
    event.frame = frameAt(at);
    event.rampFrames = rampFrames();
    event.frequencyHz = m_frequencyHz;
    event.timbre = m_timbre;
    if (m_chirpHz != 0 && m_chirpSettleMs > 0) {
        event.chirpHz = m_chirpHz;
        event.chirpSettleFrames = m_chirpSettleMs * m_frameRate / 1000.0;
    }
    post(event);
}

} // namespace piltrane
