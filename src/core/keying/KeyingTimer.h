#pragma once

#include "core/keying/Clock.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace piltrane {

/// The periodic timer that drives the keying, delivering its ticks on the thread that owns it
/// (the UI thread).
///
/// Contract: a tick comes one interval after enabling; setting a different interval restarts the wait,
/// setting the same one does nothing; a zero interval ticks at once; disabling drops pending ticks;
/// exceptions thrown by the handler are swallowed.
///
/// Unlike a timer that measures each interval from the end of the handler, every tick has an absolute
/// deadline: the deadline of the tick that set the interval plus that interval. A tick handled late
/// therefore does not lengthen the element it ends, and lateness never accumulates. A real clock that stands
/// less than 2 ms before the deadline when the timer wakes counts as having reached it (what the tick keys is
/// stamped with the deadline all the same), so most ticks cost one wake-up. With a
/// VirtualClock the timer does not wait at all: it advances the clock to the deadline and ticks
/// from the event loop, one tick per pass, so that what a tick posts (a continuation, a test's click) runs
/// before the next one.
class KeyingTimer : public QObject
{
    Q_OBJECT

public:
    explicit KeyingTimer(Clock& clock, QObject* parent = nullptr);

    void setOnTimer(std::function<void()> handler) { m_handler = std::move(handler); }

    int interval() const { return m_intervalMs; }
    /// Milliseconds. Inside a tick it sets the length of the interval that starts at this tick's deadline.
    void setInterval(int ms);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /// The time stamp for what happens now: the deadline of the tick being handled, else the clock's now.
    Nanos stamp() const;
    /// Deadline of the next tick while enabled.
    Nanos nextDeadline() const { return m_deadline; }
    bool inTick() const { return m_inTick; }
    Clock& clock() const { return m_clock; }

    /// Runs the next tick at once instead of waiting for the event loop (offline rendering).
    /// Only with a VirtualClock; returns false when the timer is disabled.
    bool fireNext();
    /// With a VirtualClock: tick only through fireNext(), never from the event loop.
    void setManual(bool manual) { m_manual = manual; }
    /// With a real clock: handles each tick up to `ahead` before its deadline (what it keys is still stamped
    /// with the deadline), so an output that takes edges ahead of their time gets them in time even when this
    /// thread is busy and handles a tick late. A VirtualClock ignores it. 0 (the default): never before.
    void setHandleAhead(Nanos ahead) { m_ahead = std::max(Nanos{0}, ahead); }
    Nanos handleAhead() const { return m_ahead; }

private:
    void arm();
    void onTimeout();
    void deliver();

    Clock& m_clock;
    /// The clock moves only when told to: ticks jump to their deadlines.
    bool m_virtual = false;
    QTimer m_timer;
    std::function<void()> m_handler;
    int m_intervalMs = 10;
    bool m_enabled = false;
    bool m_manual = false;
    bool m_inTick = false;
    bool m_intervalChangedInTick = false;
    Nanos m_ahead{0};
    Nanos m_deadline{0};
    Nanos m_tickDeadline{0};
};

/// The keying timer's time stamp as a clock: inside a tick the tick's deadline, else the clock's now (never less
/// than it gave before). What a tick measures (elapsed time, the start of a pause) then counts from the moment the
/// tick stands for, however early or late it is handled.
class TimerStampClock : public Clock
{
public:
    explicit TimerStampClock(const KeyingTimer& timer) : m_timer(timer) {}
    Nanos now() const override
    {
        m_last = std::max(m_last, m_timer.stamp());
        return m_last;
    }
    bool movesOnlyWhenTold() const override { return m_timer.clock().movesOnlyWhenTold(); }

private:
    const KeyingTimer& m_timer;
    mutable Nanos m_last{0};
};

} // namespace piltrane
