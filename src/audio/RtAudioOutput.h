#pragma once

#include "audio/TimelineOutput.h"
#include "audio/ToneRenderer.h"
#include "core/keying/Clock.h"

#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>

class RtAudio;

namespace piltrane {

/// The tone through the system's audio server (RtAudio's PulseAudio API, which PipeWire also serves).
///
/// The stream is opened at the first StartAudio and then stays open: the program's stops and starts
/// are events on the timeline, not device operations, which would cost latency and cut edges.
/// While the stream runs, its own sample position is the time base of the keying (clock()), so the
/// keying and the sound cannot drift apart. Every event is rendered at the frame of its time stamp,
/// `ScheduleLead` after the render position the clock had reached then; a tick handled up to that
/// much late still sounds on time. When no stream can be opened, or the server goes away, the clock
/// follows the steady clock, keying goes on silently, and a later StartAudio tries again.
class RtAudioOutput : public TimelineOutput
{
public:
    /// How far ahead of the render position events are placed. Covers the burst in which the server
    /// asks for several periods at once plus the lateness of a tick on a busy main thread.
    static constexpr Nanos ScheduleLead = std::chrono::milliseconds(150);

    RtAudioOutput();
    ~RtAudioOutput() override;

    /// The keying's time base. Main thread only.
    Clock& clock() { return m_clock; }

    /// True while a stream is open and healthy. Main thread only.
    bool streamOpen() const { return m_stream != nullptr; }
    /// Events that reached the audio thread too late and were shifted.
    std::int64_t lateEvents() const { return m_renderer.lateEvents(); }
    /// Frames the renderer has produced (audio thread's count, read on any thread).
    std::int64_t framesRendered() const { return m_renderedFrames.load(std::memory_order_acquire); }

    /// Opens the stream now if it is not open (otherwise StartAudio does it). Main thread only.
    bool openStream();
    /// Closes the stream at once; the clock carries on from the steady clock. Main thread only.
    void closeStream();
    /// Lets the server play what it holds, then closes the stream. Main thread only.
    void drainAndClose();
    /// Why the last opening failed.
    QString lastError() const { return m_lastError; }

protected:
    double frameAt(Nanos at) const override;
    void post(const KeyEvent& event) override;
    void opening(Nanos at) override;

private:
    class StreamClock : public Clock
    {
    public:
        explicit StreamClock(RtAudioOutput& output) : m_output(output) {}
        Nanos now() const override { return m_output.timelineNow(); }

    private:
        RtAudioOutput& m_output;
    };

    struct RenderHead
    {
        std::int64_t frames;
        std::int64_t steadyNs;
    };

    static int callback(void* out, void* in, unsigned frames, double streamTime, unsigned status, void* self);

    Nanos timelineNow() const;
    RenderHead readHead() const;
    double estimatedRenderFrame(const RenderHead& head, std::int64_t steadyNs) const;
    void checkHealth() const;
    std::int64_t steadyNs() const;

    StreamClock m_clock{*this};
    /// Looks at the stream now and then while it is open, so a server that goes away is noticed even
    /// when nothing is being keyed.
    QTimer m_watchdog;
    SteadyClock m_steady;
    ToneRenderer::Queue m_queue;
    ToneRenderer m_renderer{m_queue, frameRate()};
    std::unique_ptr<RtAudio> m_stream;
    unsigned m_periodFrames = 512;

    // Written by the audio thread, read by the main thread (a sequence lock keeps the pair consistent).
    std::atomic<std::uint32_t> m_headSeq{0};
    std::atomic<std::int64_t> m_headFrames{0};
    std::atomic<std::int64_t> m_headSteadyNs{0};
    std::atomic<std::int64_t> m_renderedFrames{0};

    // Main thread: the mapping between keying time and frames while the stream runs.
    mutable Nanos m_lastNow{0};
    Nanos m_originTime{0};
    double m_originFrame = 0; ///< render position estimate when the stream's time base began
    mutable Nanos m_steadyBase{0};
    mutable std::int64_t m_steadyBaseNs = 0;
    std::int64_t m_lastOpenAttemptNs = -1'000'000'000'000;
    bool m_reportedFailure = false;
    QString m_lastError;
};

} // namespace piltrane
