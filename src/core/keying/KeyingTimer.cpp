#include "core/keying/KeyingTimer.h"

#include <algorithm>

namespace piltrane {

namespace {

// A tick keys at its deadline however early or late it is handled, so one that wakes this close before it (the
// sound card's clock stands a little behind the system's between two of its reports) is handled at once: waking
// again for the rest would cost the processor a second wake-up for most ticks of a run.
constexpr Nanos EarlyWakeSlack = std::chrono::microseconds(2000);

} // namespace

KeyingTimer::KeyingTimer(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_virtual(clock.movesOnlyWhenTold())
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &KeyingTimer::onTimeout);
}

Nanos KeyingTimer::stamp() const
{
    return m_inTick ? m_tickDeadline : m_clock.now();
}

void KeyingTimer::setInterval(int ms)
{
    if (ms < 0)
        ms = 0;
    if (ms == m_intervalMs)
        return;
    m_intervalMs = ms;
    if (m_inTick) {
        // The next deadline is fixed when the handler returns.
        m_intervalChangedInTick = true;
        return;
    }
    if (m_enabled) {
        m_deadline = m_clock.now() + millis(m_intervalMs);
        arm();
    }
}

void KeyingTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        m_timer.stop();
        return;
    }
    m_deadline = (m_inTick ? m_tickDeadline : m_clock.now()) + millis(m_intervalMs);
    if (!m_inTick)
        arm();
}

void KeyingTimer::arm()
{
    if (!m_enabled)
        return;
    if (m_virtual) {
        if (!m_manual)
            m_timer.start(0);
        return;
    }
    const Nanos remaining = m_deadline - m_ahead - m_clock.now();
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
    m_timer.start(static_cast<int>(std::clamp<long long>(ms, 0, 60'000)));
}

void KeyingTimer::onTimeout()
{
    if (!m_enabled)
        return;
    if (m_virtual)
        m_clock.advanceTo(m_deadline);
    else if (m_clock.now() + m_ahead + EarlyWakeSlack <= m_deadline) {
        // Woke well before the deadline (the audio clock ran behind the system's, or the wait was cut short).
        arm();
        return;
    }
    deliver();
    arm();
}

bool KeyingTimer::fireNext()
{
    if (!m_enabled || !m_virtual)
        return false;
    m_timer.stop();
    m_clock.advanceTo(m_deadline);
    deliver();
    if (m_enabled)
        arm();
    return true;
}

void KeyingTimer::deliver()
{
    m_inTick = true;
    m_intervalChangedInTick = false;
    m_tickDeadline = m_deadline;
    try {
        if (m_handler)
            m_handler();
    } catch (...) {
        // A failing tick skips the rest of its work; the next one comes after the interval in effect.
    }
    m_inTick = false;
    if (m_enabled)
        m_deadline = m_tickDeadline + millis(m_intervalMs);
}

} // namespace piltrane
