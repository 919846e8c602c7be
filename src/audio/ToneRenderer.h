#pragma once

#include "audio/KeyEvent.h"
#include "audio/ToneGenerator.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace piltrane {

/// Renders the tone from a timeline of key events: the audio thread's half of every output.
///
/// Each edge is shaped by a raised-cosine ramp centred on its exact (fractional) frame, so the
/// 50 % points, and with them every element's duration, stay exact; a ramp of 0 gives a hard edge
/// at the first frame at or after the edge. Overlapping ramps add up like a filtered key signal.
/// The oscillator advances only while the level is above zero and restarts at 0 after a Reset event.
class ToneRenderer
{
public:
    using Queue = KeyEventQueue<1024>;

    ToneRenderer(Queue& queue, int frameRate);

    /// Rendering thread only: the next `count` frames. An event that arrives after its frame has
    /// passed shifts it and all later events by the lateness (counted in lateEvents()).
    void render(std::int16_t* out, std::size_t count);

    /// Forgets every sounding edge and the slip; the key is up until the next key-down, whose tone starts
    /// at oscillator sample 0. Only while nothing renders (the stream is closed).
    void silence();

    /// Rendering thread only: the index of the next frame to render.
    std::int64_t nextFrame() const { return m_frame; }
    /// Any thread: how many events came too late, and the frames they were shifted by in all.
    std::int64_t lateEvents() const { return m_lateEvents.load(std::memory_order_relaxed); }
    std::int64_t slipFrames() const { return m_slipStat.load(std::memory_order_relaxed); }

private:
    /// A ramp in progress. Its raised cosine 0.5 + 0.5 sin θ is advanced by rotating (sin θ, cos θ) one
    /// frame at a time, which is exact enough for 16-bit samples and far cheaper than a sine per frame.
    struct Edge
    {
        double end; ///< first frame past the ramp
        double sinTheta;
        double cosTheta;
        double sinStep;
        double cosStep;
        int sign;
    };

    void takeDueEvents();
    /// First frame at which the oldest queued event acts; the largest value when none is queued.
    std::int64_t nextActivation() const;
    double level();
    /// The next oscillator sample while a chirp glides (and after it, with the phase it gained).
    double chirpedWave();

    Queue& m_queue;
    const int m_frameRate;
    const ToneGenerator::WaveTables m_waves;
    std::int64_t m_frame = 0;
    std::int64_t m_slip = 0;
    std::array<Edge, 16> m_edges{};
    int m_edgeCount = 0;
    int m_baseLevel = 0;
    bool m_keyDown = false; ///< where the last edge taken leads
    std::int64_t m_oscillator = 0;
    bool m_resetPending = true;
    int m_frequencyHz = 0;
    Timbre m_timbre = Timbre::Sine;
    bool m_chirp = false;                  ///< the tone of the last key-down chirps
    double m_chirpHz = 0;                  ///< the pitch's present distance from the tone
    double m_chirpDecay = 1;               ///< its factor per frame
    double m_chirpCycles = 0;              ///< the phase it has added since the key-down, in cycles (0..1)
    std::int64_t m_chirpRemainder = 0;     ///< (frequency × oscillator sample) mod frame rate
    std::int64_t m_chirpRemainderStep = 0; ///< what one sample adds to it
    std::atomic<std::int64_t> m_lateEvents{0};
    std::atomic<std::int64_t> m_slipStat{0};
};

} // namespace piltrane
