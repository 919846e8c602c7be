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
    // server's requests than they save in latency. A buffer of 12 of them: with 8, a new stream on a heavily
    // loaded machine still ran dry now and then while the server got it going, and every time that moves the
    // sound; fewer ran dry more often.
    //
    // The margin for a late tick: 16 ms let a tick that a busy window handled late reach the audio thread after
    // its edge (two in a quiet minute at 60 WpM, one of them 2 ms off); 24 ms gave none on a quiet machine but
    // four late edges, up to 11 ms, with both cores busy. So 38 ms, of which the keying's head start carries 36
    // and the lead, which the learner hears as latency, 2. (Periods of 256 frames, 6 of them, took no less
    // processor time, were 6 ms later and ran dry under load.)
    // The same for every urgency: the real-time thread was measured with it, and the others had it as well.
    static_cast<void>(urgency);
    return {128, 12, std::chrono::milliseconds(2), std::chrono::milliseconds(36)};
}

} // namespace piltrane
