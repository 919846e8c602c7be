#include "audio/RtAudioOutput.h"

#include "audio/ToneGenerator.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// RtAudio 6 reports errors by return value and through the error callback and throws nothing; RtAudio 5
// throws RtAudioError and takes the error callback as an argument of openStream. Only 6 defines the
// version as numbers.
#if defined(RTAUDIO_VERSION_MAJOR) && RTAUDIO_VERSION_MAJOR >= 6
#define PILTRANE_RTAUDIO_RETURNS_ERRORS 1
#else
#define PILTRANE_RTAUDIO_RETURNS_ERRORS 0
#endif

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

// The output whose stream this thread renders. RtAudio's error callback carries no user data; the
// errors that matter come from the stream's own thread, right after it asked us for frames.
thread_local RtAudioOutput* t_renderingFor = nullptr;

#if PILTRANE_RTAUDIO_RETURNS_ERRORS
using RtAudioErrorKind = RtAudioErrorType;
#else
using RtAudioErrorKind = RtAudioError::Type;
#endif

// Runs on RtAudio's thread, possibly thousands of times a second when the server has gone: only raise
// the stream's flag; the main thread closes the stream. Errors of calls made on the main thread are
// seen there through their results.
void onStreamError(RtAudioErrorKind, const std::string&)
{
    if (RtAudioOutput* output = t_renderingFor)
        reportStreamError(*output);
}

// Opens and starts a stream of 16-bit mono at `frameRate`; null with the reason in `error` on failure.
std::unique_ptr<RtAudio> startDevice(int frameRate, unsigned& periodFrames, RtAudioCallback callback, void* user,
                                     const std::function<void()>& beforeStart, std::string& error)
{
    RtAudio::StreamParameters parameters;
    parameters.nChannels = 1;
    RtAudio::StreamOptions options;
    options.streamName = "Piltrane";
#if PILTRANE_RTAUDIO_RETURNS_ERRORS
    auto stream = std::make_unique<RtAudio>(RtAudio::LINUX_PULSE);
    // With a callback installed, warnings go to it instead of standard error; a failed write to a server
    // that has gone is one of them.
    stream->setErrorCallback(&onStreamError);
    stream->showWarnings(true);
    if (stream->getDeviceCount() == 0) {
        error = "no audio device";
        return nullptr;
    }
    parameters.deviceId = stream->getDefaultOutputDevice();
    if (stream->openStream(&parameters, nullptr, RTAUDIO_SINT16, unsigned(frameRate), &periodFrames, callback, user,
                           &options) != RTAUDIO_NO_ERROR) {
        error = stream->getErrorText();
        return nullptr;
    }
    beforeStart();
    if (stream->startStream() != RTAUDIO_NO_ERROR) {
        error = stream->getErrorText();
        stream->closeStream();
        return nullptr;
    }
    return stream;
#else
    try {
        auto stream = std::make_unique<RtAudio>(RtAudio::LINUX_PULSE);
        stream->showWarnings(false);
        if (stream->getDeviceCount() == 0) {
            error = "no audio device";
            return nullptr;
        }
        parameters.deviceId = stream->getDefaultOutputDevice();
        stream->openStream(&parameters, nullptr, RTAUDIO_SINT16, unsigned(frameRate), &periodFrames, callback, user,
                           &options, &onStreamError);
        beforeStart();
        // Once a stream is open, RtAudio hands errors to the callback instead of throwing them.
        stream->startStream();
        if (!stream->isStreamRunning()) {
            error = "the stream did not start";
            stream->closeStream();
            return nullptr;
        }
        return stream;
    } catch (const RtAudioError& e) {
        error = e.getMessage();
        return nullptr;
    }
#endif
}

// Stops a stream at once and closes it; a stream whose server has gone may fail to, and is gone anyway.
void endDevice(RtAudio& stream, bool drain)
{
#if PILTRANE_RTAUDIO_RETURNS_ERRORS
    if (stream.isStreamRunning()) {
        if (drain)
            stream.stopStream();
        else
            stream.abortStream();
    }
    if (stream.isStreamOpen())
        stream.closeStream();
#else
    try {
        if (stream.isStreamRunning()) {
            if (drain)
                stream.stopStream();
            else
                stream.abortStream();
        }
        if (stream.isStreamOpen())
            stream.closeStream();
    } catch (const RtAudioError&) {
    }
#endif
}

} // namespace

void reportStreamError(RtAudioOutput& output)
{
    output.m_streamFailed.store(true, std::memory_order_relaxed);
}

RtAudioOutput::RtAudioOutput() : TimelineOutput(ToneGenerator::FrameRate)
{
    m_watchdog.setInterval(WatchIntervalMs);
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] { watch(); });
}

RtAudioOutput::~RtAudioOutput()
{
    closeStream();
}

std::int64_t RtAudioOutput::steadyNs() const
{
    return m_steady.now().count();
}

int RtAudioOutput::callback(void* out, void*, unsigned frames, double, unsigned, void* self)
{
    auto* output = static_cast<RtAudioOutput*>(self);
    t_renderingFor = output;
    output->renderBlock(static_cast<std::int16_t*>(out), frames);
    const std::int64_t rendered = output->m_renderer.nextFrame();
    const std::int64_t stamp = output->steadyNs();
    if (output->m_streamFailed.load(std::memory_order_relaxed))
        return 0; // frames taken by a failed stream are not played: they must not move the clock
    const std::int64_t sinceOpen = stamp - output->m_openSteadyNs.load(std::memory_order_relaxed);
    const std::int64_t taken = rendered - output->m_openFrame.load(std::memory_order_relaxed);
    if (double(taken) > double(sinceOpen + MaxAheadNs) * output->frameRate() / NanosPerSecond) {
        output->m_streamFailed.store(true, std::memory_order_relaxed);
        return 0;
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
    return 0;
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
    setChirp(settings.chirpHz, settings.chirpSettleMs);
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
    const double lead = double(ScheduleLead.count()) * frameRate() / NanosPerSecond;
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
    m_streamFailed.store(false);
    m_streamPlaying.store(false);
    unsigned periodFrames = 512;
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
    std::unique_ptr<RtAudio> stream =
        startDevice(frameRate(), periodFrames, &RtAudioOutput::callback, this, beforeStart, error);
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
        endDevice(*m_stream, true);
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
    std::unique_ptr<RtAudio> stream = std::move(m_stream);
    endDevice(*stream, false);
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
