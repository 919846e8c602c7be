#pragma once

#include "core/keying/AudioOutput.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace piltrane {

/// One change of the sound, placed at an exact (fractional) frame of the output.
struct KeyEvent
{
    enum class Type : unsigned char
    {
        Down,  ///< the tone starts (its level rises, centred on `frame`)
        Up,    ///< the tone stops
        Reset, ///< the output was started: the next tone begins at oscillator sample 0
    };
    Type type = Type::Up;
    double frame = 0;             ///< position in frames from the start of the rendering
    double rampFrames = 0;        ///< width of the edge's raised-cosine ramp; 0 = hard edge
    int frequencyHz = 0;          ///< Down only
    Timbre timbre = Timbre::Sine; ///< Down only
    /// Down only: the pitch starts this far off the tone and glides back to it (a chirping transmitter); 0 = none.
    double chirpHz = 0;
    double chirpSettleFrames = 0; ///< Down only: after this long the glide is within 1 % of its start
};

/// Lock-free single-producer/single-consumer ring of events: the UI thread pushes,
/// the audio thread peeks and pops. Neither side blocks or allocates.
template <std::size_t Capacity> class KeyEventQueue
{
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    /// Producer thread. False when full: the event is not taken, and the caller must keep it.
    bool push(const KeyEvent& event)
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head - m_tail.load(std::memory_order_acquire) == Capacity)
            return false;
        m_events[head & (Capacity - 1)] = event;
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    /// Consumer thread. The oldest event, or nullptr when empty.
    const KeyEvent* front() const
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire))
            return nullptr;
        return &m_events[tail & (Capacity - 1)];
    }

    /// Consumer thread. Removes the event front() returned.
    void pop() { m_tail.store(m_tail.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    std::array<KeyEvent, Capacity> m_events{};
    alignas(64) std::atomic<std::size_t> m_head{0};
    alignas(64) std::atomic<std::size_t> m_tail{0};
};

} // namespace piltrane
