#pragma once

#include "audio/LiveBandConditions.h"
#include "audio/TimelineOutput.h"
#include "audio/ToneRenderer.h"
#include "core/keying/Clock.h"

#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <deque>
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
/// carries on from the steady clock where the stream left it, keying goes on silently, and the output
/// tries again at the next StartAudio and, while started, about once a second; the tone returns at the
/// next key-down after a stream opens. A stream found again while started does not hold the time while the
/// server gets it going (that can take seconds): until it plays, the steady clock runs on and edges are not heard.
///
/// Reading the clock never touches the stream: the stream's health is checked by a watchdog timer on
/// the main thread and at StartAudio.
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

    /// True while a stream is open. Main thread only.
    bool streamOpen() const { return m_stream != nullptr; }
    /// Events that reached the audio thread too late and were shifted.
    std::int64_t lateEvents() const { return m_renderer.lateEvents(); }
    /// Frames the renderer has produced for a healthy stream (audio thread's count, read on any thread).
    std::int64_t framesRendered() const { return m_renderedFrames.load(std::memory_order_acquire); }

    /// Opens the stream now if it is not open (otherwise StartAudio does it). Until the server asks for its
    /// first block the keying's time waits for it, so nothing keyed meanwhile is lost. Main thread only.
    bool openStream();
    /// Closes the stream at once; the clock carries on from the steady clock. Main thread only.
    void closeStream();
    /// Lets the server play what it holds, then closes the stream. Main thread only.
    void drainAndClose();
    /// Why there is no sound: the last opening failed, or the stream went away; empty once one opens.
    QString lastError() const { return m_lastError; }

    /// Main thread only.
    bool soundAvailable() const override { return m_soundAvailable; }
    QString soundProblem() const override { return m_soundAvailable ? QString() : m_lastError; }

    /// Events waiting on the main thread because the queue to the audio thread was full.
    std::size_t overflowEvents() const { return m_overflow.size(); }

    /// Noise, fading and an interfering station under the keyed signal, heard while setBandAudible(true) holds
    /// (a run sounds: between its characters and words too). Off settings leave the sound exactly as it is
    /// without them. Takes effect within a block. Main thread only.
    void setBandConditions(const BandConditionSettings& settings);
    const BandConditionSettings& bandConditions() const { return m_bandSettings; }
    /// The pass band of the noise follows the tone. Main thread only.
    void setToneFrequency(int hz) override;
    /// The band is heard from now on (true) or falls silent now (false), on the keying's time scale as events
    /// are. Main thread only.
    void setBandAudible(bool audible);

    /// What the audio callback does for one block: the keyed tone, then the band conditions. Audio thread,
    /// or any one thread while no stream is open.
    void renderBlock(std::int16_t* out, std::size_t frames);

protected:
    double frameAt(Nanos at) const override;
    void post(const KeyEvent& event) override;
    void opening(Nanos at) override;

    /// Hands the events the queue could not take to the audio thread, oldest first. Main thread only.
    void flushOverflow();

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
    /// Audio thread: records the failure of this output's stream (RtAudio reports it there).
    friend void reportStreamError(RtAudioOutput& output);

    /// How the keying's time behaves between opening a stream and the server's first request for frames.
    enum class UntilFirstBlock
    {
        Wait,  ///< the time holds, so what is keyed then sounds when the stream plays (a run's start)
        RunOn, ///< the time runs on with the steady clock and what is keyed then is not heard (a server
               ///< that came back during a run: the run's time must not fall behind)
    };
    bool openStream(UntilFirstBlock mode);
    /// Main thread: the stream is open but the server does not play it yet, and its time base is not set.
    bool awaitingFirstBlock() const;

    Nanos timelineNow() const;
    RenderHead readHead() const;
    double estimatedRenderFrame(const RenderHead& head, std::int64_t steadyNs) const;
    /// Watchdog and StartAudio: closes a stream that failed or stalled; while the output is started and
    /// no stream is open, tries to open one about once a second.
    void watch();
    bool streamHealthy() const;
    void setSoundAvailable(bool available);
    std::int64_t steadyNs() const;

    StreamClock m_clock{*this};
    /// Runs while a stream is open or the output is started, so a server that goes away is noticed
    /// even when nothing is being keyed, and one that comes back is found.
    QTimer m_watchdog;
    SteadyClock m_steady;
    ToneRenderer::Queue m_queue;
    ToneRenderer m_renderer{m_queue, frameRate()};
    std::deque<KeyEvent> m_overflow;
    LiveBandConditions m_band;
    BandConditionSettings m_bandSettings;
    std::unique_ptr<RtAudio> m_stream;
    unsigned m_periodFrames = 512;

    // Written by the audio thread, read by the main thread (a sequence lock keeps the pair consistent).
    std::atomic<std::uint32_t> m_headSeq{0};
    std::atomic<std::int64_t> m_headFrames{0};
    std::atomic<std::int64_t> m_headSteadyNs{0};
    std::atomic<std::int64_t> m_renderedFrames{0};
    /// Set by the audio thread once the server plays the stream (it asks for frames at an even pace); cleared
    /// by the main thread before a stream starts.
    std::atomic<bool> m_streamPlaying{false};
    // The audio thread's record of the server's requests until the stream plays; set by the main thread
    // before the stream starts.
    std::int64_t m_firstCallbackNs = -1;
    std::int64_t m_lastCallbackNs = 0;
    std::int64_t m_evenSinceNs = 0;
    /// Set by RtAudio's error callback on the audio thread, or by the audio callback when the server
    /// takes frames far faster than it can play them; cleared by the main thread before a stream opens.
    std::atomic<bool> m_streamFailed{false};
    // Set by the main thread before the stream starts; read by the audio thread.
    std::atomic<std::int64_t> m_openSteadyNs{0};
    std::atomic<std::int64_t> m_openFrame{0};

    // Main thread: the mapping between keying time and frames while the stream runs.
    mutable Nanos m_lastNow{0};
    // Mutable: a stream opened with RunOn gets its time base when the clock is first read after the server's
    // first request.
    mutable Nanos m_originTime{0};
    mutable double m_originFrame = 0; ///< render position estimate when the stream's time base began
    mutable bool m_awaitingFirstBlock = false;
    Nanos m_steadyBase{0};
    std::int64_t m_steadyBaseNs = 0;
    std::int64_t m_lastOpenAttemptNs = -1'000'000'000'000;
    bool m_reportedFailure = false;
    bool m_soundAvailable = true;
    QString m_lastError;
};

} // namespace piltrane
