#include "audio/RtAudioOutput.h"

#include "audio/PulseStream.h"
#include "audio/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace piltrane {

namespace {

constexpr std::int64_t NanosPerSecond = 1'000'000'000;
// A stream that has asked for nothing for this long is treated as gone. An idle server may hold a new
// stream for more than a second before it starts to play (PulseAudio's null sink does), so this must
// be well above that, or every new stream would be closed before it sounds.
constexpr std::int64_t StallNs = 4 * NanosPerSecond;
// Opening is retried at most this often while the server is missing.
constexpr std::int64_t RetryNs = 1 * NanosPerSecond;
// A stream counts as playing once the server has asked for frames without a gap longer than UnevenGapNs for
// EvenPaceNs, or at the latest SurelyPlayingNs after its first request (a server that asks in large bursts).
constexpr std::int64_t UnevenGapNs = NanosPerSecond / 10;
constexpr std::int64_t EvenPaceNs = NanosPerSecond / 4;
constexpr std::int64_t SurelyPlayingNs = 3 * NanosPerSecond;
// How often the main thread looks at the stream.
constexpr int WatchIntervalMs = 250;
// A server buffers at most a few seconds ahead. One that has taken more than this beyond the time
// since the stream started is not playing what it takes (a dead connection makes the audio thread
// run freely), so the frames it took must not count as time.
constexpr std::int64_t MaxAheadNs = 3 * NanosPerSecond;

} // namespace

void RtAudioOutput::streamFailed(void* self)
{
    static_cast<RtAudioOutput*>(self)->m_streamFailed.store(true, std::memory_order_relaxed);
}

RtAudioOutput::RtAudioOutput() : TimelineOutput(ToneGenerator::FrameRate)
{
    m_watchdog.setInterval(WatchIntervalMs);
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] { watch(); });
}

unsigned RtAudioOutput::serverPeriods() const
{
    return m_stream ? m_stream->periods() : m_buffering.periods;
}

Nanos RtAudioOutput::outputLatency() const
{
    StreamBuffering now = m_buffering;
    now.periods = serverPeriods();
    return now.outputLatency(frameRate());
}

std::int64_t RtAudioOutput::underflows() const
{
    return m_underflowsBefore + (m_stream ? m_stream->underflows() : 0);
}

RtAudioOutput::~RtAudioOutput()
{
    closeStream();
}

std::int64_t RtAudioOutput::steadyNs() const
{
    return m_steady.now().count();
}

void RtAudioOutput::callback(std::int16_t* out, std::size_t frames, void* self)
{
    auto* output = static_cast<RtAudioOutput*>(self);
    if (!output->m_threadRaised.load(std::memory_order_relaxed)) {
        // Once per stream, before its first frames: a system call, but no wait and no I/O.
        output->m_urgency.store(raiseCurrentAudioThread(), std::memory_order_relaxed);
        output->m_threadRaised.store(true, std::memory_order_relaxed);
    }
    output->renderBlock(out, frames);
    const std::int64_t rendered = output->m_renderer.nextFrame();
    const std::int64_t stamp = output->steadyNs();
    if (output->m_streamFailed.load(std::memory_order_relaxed))
        return; // frames taken by a failed stream are not played: they must not move the clock
    const std::int64_t sinceOpen = stamp - output->m_openSteadyNs.load(std::memory_order_relaxed);
    const std::int64_t taken = rendered - output->m_openFrame.load(std::memory_order_relaxed);
    if (double(taken) > double(sinceOpen + MaxAheadNs) * output->frameRate() / NanosPerSecond) {
        output->m_streamFailed.store(true, std::memory_order_relaxed);
        return;
    }
    const std::uint32_t seq = output->m_headSeq.load(std::memory_order_relaxed);
    output->m_headSeq.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    output->m_headFrames.store(rendered, std::memory_order_relaxed);
    output->m_headSteadyNs.store(stamp, std::memory_order_relaxed);
    output->m_headSeq.store(seq + 2, std::memory_order_release);
    output->m_renderedFrames.store(rendered, std::memory_order_release);
    if (!output->m_streamPlaying.load(std::memory_order_relaxed)) {
        // The first requests of a new stream only fill the server's buffer, and a server may then hold the
        // stream for a second or more before it plays: it plays once it asks for frames at an even pace.
        if (stamp - output->m_lastCallbackNs > UnevenGapNs)
            output->m_evenSinceNs = stamp;
        if (output->m_firstCallbackNs < 0)
            output->m_firstCallbackNs = stamp;
        output->m_lastCallbackNs = stamp;
        if (stamp - output->m_evenSinceNs >= EvenPaceNs || stamp - output->m_firstCallbackNs >= SurelyPlayingNs)
            output->m_streamPlaying.store(true, std::memory_order_release);
    }
}

void RtAudioOutput::renderBlock(std::int16_t* out, std::size_t frames)
{
    const std::int64_t first = m_renderer.nextFrame();
    m_renderer.render(out, frames);
    m_band.process(out, frames, first);
}

void RtAudioOutput::setBandConditions(const BandConditionSettings& settings)
{
    m_bandSettings = settings;
    m_band.set(settings, frameRate(), ToneFrequency());
    applyChirp();
}

void RtAudioOutput::applyChirp()
{
    // The chirp belongs to the band like the noise: a character being learned (a preview, outside a run) is
    // heard with its clean tone.
    setChirp(m_bandAudible ? m_bandSettings.chirpHz : 0, m_bandSettings.chirpSettleMs);
}

void RtAudioOutput::setToneFrequency(int hz)
{
    const bool moved = hz != ToneFrequency();
    TimelineOutput::setToneFrequency(hz);
    if (moved && m_bandSettings.active())
        m_band.set(m_bandSettings, frameRate(), hz);
}

void RtAudioOutput::setBandAudible(bool audible)
{
    m_bandAudible = audible;
    applyChirp();
    // Without a stream the band starts with the one that opens later, or stays silent.
    const std::int64_t now = m_stream ? std::int64_t(std::ceil(frameAt(m_clock.now()))) : 0;
    if (audible)
        m_band.setAudibleFrames(now, LiveBandConditions::Never);
    else
        m_band.setAudibleFrames(0, now);
}

RtAudioOutput::RenderHead RtAudioOutput::readHead() const
{
    for (;;) {
        const std::uint32_t before = m_headSeq.load(std::memory_order_acquire);
        if (before & 1)
            continue;
        RenderHead head{m_headFrames.load(std::memory_order_relaxed), m_headSteadyNs.load(std::memory_order_relaxed)};
        std::atomic_thread_fence(std::memory_order_acquire);
        if (m_headSeq.load(std::memory_order_relaxed) == before)
            return head;
    }
}

double RtAudioOutput::estimatedRenderFrame(const RenderHead& head, std::int64_t nowNs) const
{
    // Between two callbacks the server consumes at the frame rate; never guess beyond one period,
    // so a stream that pauses holds the keying instead of letting it run ahead of the sound.
    const double since = double(std::max<std::int64_t>(0, nowNs - head.steadyNs)) * frameRate() / NanosPerSecond;
    return double(head.frames) + std::min(since, double(m_periodFrames));
}

bool RtAudioOutput::streamHealthy() const
{
    if (m_streamFailed.load(std::memory_order_relaxed))
        return false;
    return steadyNs() - readHead().steadyNs <= StallNs;
}

void RtAudioOutput::watch()
{
    if (m_stream && !streamHealthy()) {
        closeStream();
        m_lastError = QStringLiteral("the audio server went away");
        if (!m_reportedFailure) {
            std::fprintf(stderr, "piltrane: the audio server went away; keying goes on without sound\n");
            m_reportedFailure = true;
        }
        setSoundAvailable(false);
    }
    if (!m_stream && active() && steadyNs() - m_lastOpenAttemptNs >= RetryNs)
        openStream(UntilFirstBlock::RunOn);
    if (m_stream && !awaitingFirstBlock())
        flushOverflow();
    m_band.collect();
    if (!m_stream && !active())
        m_watchdog.stop();
}

void RtAudioOutput::setSoundAvailable(bool available)
{
    if (available == m_soundAvailable)
        return;
    m_soundAvailable = available;
    if (soundAvailabilityChanged)
        soundAvailabilityChanged(available);
}

bool RtAudioOutput::awaitingFirstBlock() const
{
    if (m_awaitingFirstBlock && m_streamPlaying.load(std::memory_order_acquire)) {
        // The steady clock has carried the time so far: the frames of the first render head are heard at the
        // time the steady clock gave when they were handed over.
        const RenderHead head = readHead();
        m_originTime = m_steadyBase + Nanos(head.steadyNs - m_steadyBaseNs);
        m_originFrame = double(head.frames);
        m_awaitingFirstBlock = false;
    }
    return m_awaitingFirstBlock;
}

Nanos RtAudioOutput::timelineNow() const
{
    const std::int64_t nowNs = steadyNs();
    Nanos t;
    if (m_stream && !awaitingFirstBlock()) {
        const double frames = estimatedRenderFrame(readHead(), nowNs) - m_originFrame;
        t = m_originTime + Nanos(std::int64_t(frames * NanosPerSecond / frameRate()));
    } else {
        t = m_steadyBase + Nanos(nowNs - m_steadyBaseNs);
    }
    m_lastNow = std::max(m_lastNow, t);
    return m_lastNow;
}

double RtAudioOutput::frameAt(Nanos at) const
{
    if (!m_stream || awaitingFirstBlock())
        return 0;
    const double lead = double(m_buffering.scheduleLead.count()) * frameRate() / NanosPerSecond;
    return m_originFrame + lead + double((at - m_originTime).count()) * frameRate() / NanosPerSecond;
}

void RtAudioOutput::flushOverflow()
{
    while (!m_overflow.empty() && m_queue.push(m_overflow.front()))
        m_overflow.pop_front();
}

void RtAudioOutput::post(const KeyEvent& event)
{
    // Before a returning server plays, an edge has no frame to sound at; the tone comes back at the next key-down.
    if (!m_stream || awaitingFirstBlock())
        return;
    // A full queue means the audio thread has stopped taking events for a while. An edge must never be
    // lost (a lost key-up would leave the tone sounding), so it waits here, in order, until there is
    // room; it then sounds late, shifted like any late event.
    flushOverflow();
    if (!m_overflow.empty() || !m_queue.push(event)) {
        m_overflow.push_back(event);
        m_watchdog.start();
    }
}

void RtAudioOutput::opening(Nanos)
{
    watch();
    if (!m_stream && steadyNs() - m_lastOpenAttemptNs >= RetryNs)
        openStream();
    m_watchdog.start();
}

bool RtAudioOutput::openStream()
{
    return openStream(UntilFirstBlock::Wait);
}

bool RtAudioOutput::openStream(UntilFirstBlock mode)
{
    if (m_stream)
        return true;
    m_lastOpenAttemptNs = steadyNs();
    if (!m_bufferingChosen) {
        // Once for the output's life, so that the lead, and with it the mapping of time stamps to frames, stays.
        m_buffering = streamBufferingFor(grantableAudioThreadUrgency());
        m_bufferingChosen = true;
    }
    m_streamFailed.store(false);
    m_streamPlaying.store(false);
    m_threadRaised.store(false);
    unsigned periodFrames = m_buffering.periodFrames;
    std::string error;
    // Set just before the stream starts, when its thread cannot be rendering yet.
    auto beforeStart = [&] {
        // The time base continues where the steady clock left it; frames count from the renderer's position.
        const std::int64_t nowNs = steadyNs();
        const std::int64_t rendered = m_renderer.nextFrame();
        m_headSeq.store(m_headSeq.load() + 2);
        m_headFrames.store(rendered);
        m_headSteadyNs.store(nowNs);
        m_openFrame.store(rendered);
        m_openSteadyNs.store(nowNs);
        m_firstCallbackNs = -1;
        m_lastCallbackNs = nowNs;
        m_evenSinceNs = nowNs;
        m_originFrame = double(rendered);
        m_originTime = timelineNow();
        m_awaitingFirstBlock = mode == UntilFirstBlock::RunOn;
    };
    PulseStream::Hooks hooks;
    hooks.render = &RtAudioOutput::callback;
    hooks.failed = &RtAudioOutput::streamFailed;
    hooks.user = this;
    std::unique_ptr<PulseStream> stream =
        PulseStream::open(frameRate(), periodFrames, m_buffering.periods, hooks, beforeStart, error);
    if (!stream) {
        m_lastError = QString::fromStdString(error);
        if (!m_reportedFailure)
            std::fprintf(stderr, "piltrane: no sound: %s\n", error.c_str());
        m_reportedFailure = true;
        setSoundAvailable(false);
        return false;
    }
    m_periodFrames = std::max(1u, periodFrames);
    m_stream = std::move(stream);
    m_watchdog.start();
    m_reportedFailure = false;
    m_lastError.clear();
    setSoundAvailable(true);
    return true;
}

void RtAudioOutput::drainAndClose()
{
    if (!m_stream)
        return;
    if (!m_streamFailed.load())
        m_stream->drain();
    closeStream();
}

void RtAudioOutput::closeStream()
{
    if (!m_stream)
        return;
    // The steady clock takes over where the stream's time base stands.
    m_steadyBase = timelineNow();
    m_steadyBaseNs = steadyNs();
    m_awaitingFirstBlock = false;
    std::unique_ptr<PulseStream> stream = std::move(m_stream);
    m_underflowsBefore += stream->underflows();
    stream.reset();
    // The audio thread has stopped: the main thread may now empty the queue and reset the renderer.
    while (m_queue.front())
        m_queue.pop();
    m_overflow.clear();
    m_renderer.silence();
    if (!active())
        m_watchdog.stop();
}

} // namespace piltrane
