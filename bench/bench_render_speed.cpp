// How much faster than real time a text renders to exact samples.
#include "audio/BandConditions.h"
#include "audio/StreamingOutput.h"
#include "audio/TextPlayback.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::int64_t g_checksum = 0;

// Takes the frames as a WAV writer would, without the disk: only their sum, so nothing is optimised away.
class SummingSink : public piltrane::FrameSink
{
public:
    bool writeFrames(const std::int16_t* samples, std::size_t count) override
    {
        for (std::size_t i = 0; i < count; ++i)
            m_sum += samples[i];
        m_frames += std::int64_t(count);
        return true;
    }
    std::int64_t frames() const { return m_frames; }
    std::int64_t sum() const { return m_sum; }

private:
    std::int64_t m_frames = 0;
    std::int64_t m_sum = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    piltrane::KeyingParameters keying; // the trainer's defaults, with 5 ms edge ramps
    keying.lettersPerMinute = 100;
    keying.rhythm.farnsworth = false;
    // PARIS takes 3 s at 100 letters per minute: 200 of them are 10 minutes of Morse.
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "PARIS ";

    double best = 0;
    double audioSeconds = 0;
    for (int run = 0; run < 3; ++run) {
        const double start = cpuSeconds();
        const auto wav = piltrane::renderText(text, keying);
        const double cpu = cpuSeconds() - start;
        audioSeconds = double(wav->samples().size()) / keying.frameRate;
        best = std::max(best, audioSeconds / cpu);
    }
    std::printf("render speed: %.0f s of audio per s of CPU (%.1f min of audio; target >= 3000)\n", best,
                audioSeconds / 60);

    // The same text through the streaming path of an export, with each band condition alone and all at once.
    piltrane::KeyingParameters byHand = keying;
    byHand.fist.deviationPct = 15;
    byHand.fist.dashRatioTenths = 35;
    byHand.fist.letterGapPct = 130;
    byHand.rampMs = std::min(byHand.rampMs, piltrane::longestRampMs(byHand));
    auto bandSpeed = [&](const piltrane::BandConditionSettings& band, const piltrane::KeyingParameters& how) {
        double bestBand = 0;
        for (int run = 0; run < 3; ++run) {
            SummingSink sink;
            const double start = cpuSeconds();
            piltrane::renderTextTo(text, how, sink, band);
            const double cpu = cpuSeconds() - start;
            bestBand = std::max(bestBand, double(sink.frames()) / how.frameRate / cpu);
            g_checksum += sink.sum();
        }
        return bestBand;
    };
    piltrane::BandConditionSettings all;
    all.snrDb = 6;
    all.fadingDepthDb = 15;
    all.qrm = true;
    all.qrnPerMinute = 60;
    all.qrnLevelDb = 3;
    all.flutterHz = 20;
    all.chirpHz = 60;
    piltrane::BandConditionSettings noise, fading, qrm, qrn, flutter, chirp;
    noise.snrDb = 6;
    fading.fadingDepthDb = 15;
    qrm.qrm = true;
    qrn.qrnPerMinute = 60;
    qrn.qrnLevelDb = 3;
    flutter.flutterHz = 20;
    chirp.chirpHz = 60;
    const struct
    {
        const char* name;
        const piltrane::BandConditionSettings& band;
    } parts[] = {{"noise", noise},        {"fading", fading},   {"interfering station", qrm},
                 {"static crashes", qrn}, {"flutter", flutter}, {"chirp", chirp}};
    for (const auto& part : parts)
        std::printf("  with %s alone: %.0f\n", part.name, bandSpeed(part.band, keying));
    std::printf("  with hand keying alone: %.0f\n", bandSpeed({}, byHand));
    std::printf("render speed with every band condition: %.0f s of audio per s of CPU (target >= 1000; sum %lld)\n",
                bandSpeed(all, byHand), static_cast<long long>(g_checksum));
    return 0;
}
