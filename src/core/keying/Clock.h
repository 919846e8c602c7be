#pragma once

#include <chrono>

namespace piltrane {

/// Program time: nanoseconds on a monotonic scale whose origin is the clock's own.
using Nanos = std::chrono::nanoseconds;

constexpr Nanos millis(long long ms)
{
    return std::chrono::milliseconds(ms);
}

/// The one source of program time. The app uses a real clock, tests a virtual one that
/// the keying timer advances from deadline to deadline.
class Clock
{
public:
    virtual ~Clock() = default;
    /// Current time; never decreases. Main thread.
    virtual Nanos now() const = 0;
    /// Whether time moves only when told to (advanceTo); the keying timer then jumps from deadline to deadline
    /// instead of waiting.
    virtual bool movesOnlyWhenTold() const { return false; }
    /// Moves a clock that moves only when told to forward to `t`; an earlier `t` and a real clock ignore it.
    virtual void advanceTo(Nanos t) { (void)t; }
};

/// The system's steady clock, starting at 0 when created.
class SteadyClock : public Clock
{
public:
    SteadyClock();
    Nanos now() const override;

private:
    std::chrono::steady_clock::time_point m_origin;
};

/// Time that moves only when told to. Tests and the offline renderer use it so that a long run
/// finishes at once and every duration is exact.
class VirtualClock : public Clock
{
public:
    Nanos now() const override { return m_now; }
    bool movesOnlyWhenTold() const override { return true; }
    /// Moves time forward to `t`; an earlier `t` is ignored.
    void advanceTo(Nanos t) override
    {
        if (t > m_now)
            m_now = t;
    }
    void advanceBy(Nanos d) { advanceTo(m_now + d); }

private:
    Nanos m_now{0};
};

} // namespace piltrane
