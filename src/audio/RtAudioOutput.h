#pragma once

#include "audio/AudioThreadPriority.h"
#include "audio/LiveBandConditions.h"
#include "audio/StreamBuffering.h"
#include "audio/TimelineOutput.h"
#include "audio/ToneRenderer.h"
#include "core/keying/Clock.h"

#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

namespace piltrane {

class PulseStream;

/// The tone through the system's audio server: PulseAudio's own client library, whose protocol PipeWire also
/// serves (the class is named after the library it used first).
///
/// The stream is opened at the first StartAudio and then stays open: the program's stops and starts
/// are events on the timeline, not device operations, which would cost latency and cut edges.
/// While the stream runs, its own sample position is the time base of the keying (clock()), so the
/// keying and the sound cannot drift apart. Every event is rendered at the frame of its time stamp,
/// scheduleLead() after the render position the clock had reached then. The keying hands events over up to
/// handOverAhead() before their time, so a tick handled up to the sum of both late still sounds on time. The stream
/// asks the server for a small buffer (see StreamBuffering) and its thread for real-time scheduling, so an edge leaves
/// the server a few tens of milliseconds after its time stamp (outputLatency()). When no stream can be opened, or the
/// server goes away, the clock carries on from the steady clock where the stream left it, keying goes on silently, and
/// the output tries again at the next StartAudio and, while started, about once a second; the tone returns at the next
/// key-down after a stream opens. A stream found again while started does not hold the time while the server gets it
/// going (that can take seconds): until it plays, the steady clock runs on and edges are not heard.
///
/// Reading the clock never touches the stream: the stream's health is checked by a watchdog timer on
/// the main thread and at StartAudio.
class RtAudioOutput : public TimelineOutput
{
public:
    RtAudioOutput();
    ~RtAudioOutput() override;

    /// The keying's time base. Main thread only.
    Clock& clock() { return m_clock; }

    /// How far ahead of the render position events are placed: with handOverAhead(), it covers the burst in which
    /// the server asks for several periods at once and the lateness of a tick on a busy main thread. Main thread
    /// only.
    Nanos scheduleLead() const { return m_buffering.scheduleLead; }
    /// From an event's time stamp to the moment its sound leaves the audio server. Main thread only.
    Nanos outputLatency() const override;
    /// The keying's ticks may be handled this much before their deadlines. The same for every buffering, so it
    /// can be read before a stream opens. Main thread only.
    Nanos handOverAhead() const override { return m_buffering.handOverAhead; }
    /// The buffer the server is asked to keep now, in periods: it grows when the server runs dry. Main thread only.
    unsigned serverPeriods() const;
    /// How the stream is buffered, chosen by what scheduling the system grants the audio thread. Main thread only.
    const StreamBuffering& buffering() const { return m_buffering; }
    /// What the audio thread of the last stream was granted; Normal until it has run. Any thread.
    AudioThreadUrgency audioThreadUrgency() const { return m_urgency.load(std::memory_order_relaxed); }

    /// True while a stream is open. Main thread only.
    bool streamOpen() const { return m_stream != nullptr; }
    /// How often the server ran dry since the output was made: each time, the sound stopped for a moment and
    /// the rest came that much later. Main thread only.
    std::int64_t underflows() const;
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
    /// are; the chirp keys from the next key-down on while it is heard, and not otherwise. Main thread only.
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
    /// The band's chirp while the band is heard, none otherwise.
    void applyChirp();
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

    /// Audio thread: renders the frames the server asks for and notes the render position.
    static void callback(std::int16_t* out, std::size_t frames, void* self);
    /// Audio thread: records the failure of this output's stream.
    static void streamFailed(void* self);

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
    bool m_bandAudible = false;
    std::unique_ptr<PulseStream> m_stream;
    std::int64_t m_underflowsBefore = 0; ///< of the streams closed so far
    StreamBuffering m_buffering = streamBufferingFor(AudioThreadUrgency::Normal);
    bool m_bufferingChosen = false;
    unsigned m_periodFrames = 512;
    /// The audio thread asks for its scheduling at its first request of a stream.
    std::atomic<bool> m_threadRaised{false};
    std::atomic<AudioThreadUrgency> m_urgency{AudioThreadUrgency::Normal};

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
    /// Set by the library's failure report on the audio thread, or by the audio callback when the server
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
