#include "audio/StreamBuffering.h"

namespace piltrane {

namespace {

constexpr std::int64_t NanosPerSecond = 1'000'000'000;

} // namespace

Nanos StreamBuffering::serverBuffer(int frameRate) const
{
    return Nanos(std::int64_t(periods) * periodFrames * NanosPerSecond / frameRate);
}

Nanos StreamBuffering::outputLatency(int frameRate) const
{
    // The stream asks the server to adjust its device's latency to the target (ADJUST_LATENCY): the server then
    // keeps about half of the target in the stream's buffer and the other half ahead in its device, and a frame
    // the audio thread has just rendered leaves the server about half the target later (measured with
    // bench_latency on PulseAudio 16).
    return scheduleLead + serverBuffer(frameRate) / 2;
}

StreamBuffering streamBufferingFor(AudioThreadUrgency urgency)
{
    // Periods of 128 frames (6.2 ms at 20500 frames per second): shorter ones cost more processor time for the
    // server's requests than they save in latency. A buffer of 8 of them: with fewer, a new stream on a busy
    // machine ran dry now and then while the server got it going, and every time that moves the sound.
    switch (urgency) {
    case AudioThreadUrgency::RealTime:
        return {128, 8, std::chrono::milliseconds(16)};
    case AudioThreadUrgency::Raised:
    case AudioThreadUrgency::Normal:
        break;
    }
    return {128, 12, std::chrono::milliseconds(24)};
}

} // namespace piltrane
