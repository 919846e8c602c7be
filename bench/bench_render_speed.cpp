// How much faster than real time a text renders to exact samples.
#include "audio/TextPlayback.h"

#include <QCoreApplication>

#include <cstdio>
#include <ctime>

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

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
    return 0;
}
