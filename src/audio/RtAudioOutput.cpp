#include "audio/RtAudioOutput.h"

#include "audio/ToneGenerator.h"

#include <rtaudio/RtAudio.h>

#include <algorithm>
#include <cstdio>

namespace piltrane {

namespace {

// Set by RtAudio's error callback, which carries no user pointer; there is one stream at a time.
std::atomic<bool> g_streamFailed{false};

constexpr std::int64_t NanosPerSecond = 1'000'000'000;
// A stream that has asked for nothing for this long is treated as gone.
constexpr std::int64_t StallNs = 1'000'000'000;
// Opening is retried at most this often while the server is missing.
constexpr std::int64_t RetryNs = 1'000'000'000;

// Runs on RtAudio's thread, possibly thousands of times a second when the server has gone:
// only raise the flag; the main thread closes the stream.
void onStreamError(RtAudioError::Type, const std::string&)
{
    g_streamFailed.store(true, std::memory_order_relaxed);
}

} // namespace

RtAudioOutput::RtAudioOutput() : TimelineOutput(ToneGenerator::FrameRate)
{
    m_watchdog.setInterval(250);
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] { checkHealth(); });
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
    output->m_renderer.render(static_cast<std::int16_t*>(out), frames);
    const std::int64_t rendered = output->m_renderer.nextFrame();
    const std::int64_t stamp = output->steadyNs();
    const std::uint32_t seq = output->m_headSeq.load(std::memory_order_relaxed);
    output->m_headSeq.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    output->m_headFrames.store(rendered, std::memory_order_relaxed);
    output->m_headSteadyNs.store(stamp, std::memory_order_relaxed);
    output->m_headSeq.store(seq + 2, std::memory_order_release);
    output->m_renderedFrames.store(rendered, std::memory_order_release);
    return 0;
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

void RtAudioOutput::checkHealth() const
{
    if (!m_stream)
        return;
    const bool failed = g_streamFailed.load(std::memory_order_relaxed);
    const RenderHead head = readHead();
    const bool stalled = steadyNs() - head.steadyNs > StallNs;
    if (failed || stalled)
        const_cast<RtAudioOutput*>(this)->closeStream();
}

Nanos RtAudioOutput::timelineNow() const
{
    checkHealth();
    const std::int64_t nowNs = steadyNs();
    Nanos t;
    if (m_stream) {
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
    if (!m_stream)
        return 0;
    const double lead = double(ScheduleLead.count()) * frameRate() / NanosPerSecond;
    return m_originFrame + lead + double((at - m_originTime).count()) * frameRate() / NanosPerSecond;
}

void RtAudioOutput::post(const KeyEvent& event)
{
    checkHealth();
    if (m_stream)
        m_queue.push(event);
}

void RtAudioOutput::opening(Nanos)
{
    checkHealth();
    if (!m_stream && steadyNs() - m_lastOpenAttemptNs >= RetryNs)
        openStream();
}

bool RtAudioOutput::openStream()
{
    if (m_stream)
        return true;
    const Nanos continueFrom = timelineNow();
    m_lastOpenAttemptNs = steadyNs();
    g_streamFailed.store(false);
    try {
        auto stream = std::make_unique<RtAudio>(RtAudio::LINUX_PULSE);
        stream->showWarnings(false);
        if (stream->getDeviceCount() == 0)
            throw RtAudioError("no audio device", RtAudioError::NO_DEVICES_FOUND);
        RtAudio::StreamParameters parameters;
        parameters.deviceId = stream->getDefaultOutputDevice();
        parameters.nChannels = 1;
        RtAudio::StreamOptions options;
        options.streamName = "Piltrane";
        unsigned periodFrames = 512;
        stream->openStream(&parameters, nullptr, RTAUDIO_SINT16, unsigned(frameRate()), &periodFrames,
                           &RtAudioOutput::callback, this, &options, &onStreamError);
        m_periodFrames = std::max(1u, periodFrames);
        // The time base continues where the steady clock left it; frames count from the renderer's position.
        const std::int64_t nowNs = steadyNs();
        const std::int64_t rendered = m_renderer.nextFrame();
        m_headSeq.store(m_headSeq.load() + 2);
        m_headFrames.store(rendered);
        m_headSteadyNs.store(nowNs);
        m_originFrame = double(rendered);
        m_originTime = continueFrom;
        stream->startStream();
        m_stream = std::move(stream);
        m_watchdog.start();
        m_reportedFailure = false;
        return true;
    } catch (const RtAudioError& error) {
        m_lastError = QString::fromStdString(error.getMessage());
        if (!m_reportedFailure)
            std::fprintf(stderr, "piltrane: no sound: %s\n", error.getMessage().c_str());
        m_reportedFailure = true;
        return false;
    }
}

void RtAudioOutput::drainAndClose()
{
    if (!m_stream)
        return;
    try {
        if (m_stream->isStreamRunning() && !g_streamFailed.load())
            m_stream->stopStream();
    } catch (const RtAudioError&) {
        // Nothing left to drain.
    }
    closeStream();
}

void RtAudioOutput::closeStream()
{
    if (!m_stream)
        return;
    // The steady clock takes over where the stream's time base stands.
    const double frames = estimatedRenderFrame(readHead(), steadyNs()) - m_originFrame;
    const Nanos t = std::max(m_lastNow, m_originTime + Nanos(std::int64_t(frames * NanosPerSecond / frameRate())));
    m_watchdog.stop();
    std::unique_ptr<RtAudio> stream = std::move(m_stream);
    try {
        if (stream->isStreamRunning())
            stream->abortStream();
        if (stream->isStreamOpen())
            stream->closeStream();
    } catch (const RtAudioError&) {
        // Closing a stream whose server has gone may fail; it is gone either way.
    }
    // The audio thread has stopped: the main thread may now empty the queue and reset the renderer.
    while (m_queue.front())
        m_queue.pop();
    m_renderer.silence();
    m_steadyBase = t;
    m_steadyBaseNs = steadyNs();
    if (g_streamFailed.load() && !m_reportedFailure) {
        std::fprintf(stderr, "piltrane: the audio server went away; keying goes on without sound\n");
        m_reportedFailure = true;
    }
}

} // namespace piltrane
