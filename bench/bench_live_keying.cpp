// Live keying through the system's audio server, recorded from its monitor: how exact is what is heard?
// Needs the private audio server that scripts/bench.sh starts (a null sink named "null").
#include "audio/TextPlayback.h"

#include "KeyingExpectation.h"
#include "MonitorRecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

using namespace piltrane;
using namespace piltrane::test;

namespace {

// Reads the CPU clock of the whole process, so time spent on every thread of this process during
// playText counts, not just this thread's.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank: index ceil(p·n)−1, clamped to the last element, and 0 for p = 0. For 635
    // values at p = 0.99, ceil(628.65) = 629 gives index 628.
    const size_t i = std::min(v.size() - 1, size_t(std::ceil(p * double(v.size()))) - (p > 0 ? 1 : 0));
    return v[i];
}

// Polls every 20 ms and returns false once more than timeoutMs has passed with the condition still
// false. The condition is checked before the timeout, so it is tested one last time at the
// deadline.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The keying both measurements use: sine tone at 600 Hz, no Farnsworth spacing.
KeyingParameters parisKeying(int wpm)
{
    KeyingParameters keying;
    keying.lettersPerMinute = wpmToLpm(wpm);
    keying.rhythm.farnsworth = false;
    keying.timbre = Timbre::Sine;
    keying.toneHz = 600;
    return keying;
}

// 22 × PARIS: 318 marks with the start signal and AR, 635 marks and spaces.
QByteArray parisText()
{
    QByteArray text;
    // Words are joined by single spaces, with none before the first or after the last.
    for (int i = 0; i < 22; ++i)
        text += i ? " PARIS" : "PARIS";
    return text;
}

// The CPU time of live keying with noise and fading under the tone (their figures of exactness would only
// measure the noise).
bool measureWithBand(int wpm)
{
    const KeyingParameters keying = parisKeying(wpm);
    const QByteArray text = parisText();
    BandConditionSettings band;
    band.snrDb = 6;
    band.bandwidthHz = 500;
    band.fadingDepthDb = 15;
    band.fadingPeriodS = 8;

    // The CPU and wall spans both cover the whole playText call, so the share of one core is CPU
    // seconds over those wall seconds.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QString error;
    if (!playText(text, keying, &error, band)) {
        std::fprintf(stderr, "no sound output: %s\n", qPrintable(error));
        return false;
    }
    const double keyedSeconds = double(wall.elapsed()) / 1000;
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("%d WpM with noise (6 dB in 500 Hz) and fading (15 dB every 8 s):\n", wpm);
    std::printf("  CPU: %.3f s over %.1f s of live keying = %.3f CPU s per minute (%.2f %% of one core)\n", cpu,
                keyedSeconds, cpu / keyedSeconds * 60, cpu / keyedSeconds * 100);
    return true;
}

// The CPU time of live keying with every band condition at once: noise, fading, an interfering station, static
// crashes, flutter, a chirp and a hand's keying.
bool measureWithEveryCondition(int wpm)
{
    KeyingParameters keying = parisKeying(wpm);
    keying.fist.deviationPct = 15;
    keying.fist.dashRatioTenths = 35;
    keying.fist.letterGapPct = 130;
    // This has to come after the fist settings, because longestRampMs is given the keying with its
    // changed dash ratio, deviation and letter gap.
    keying.rampMs = std::min(keying.rampMs, longestRampMs(keying));
    BandConditionSettings band;
    band.snrDb = 6;
    band.bandwidthHz = 500;
    band.fadingDepthDb = 15;
    band.fadingPeriodS = 8;
    band.qrm = true;
    band.qrnPerMinute = 60;
    band.qrnLevelDb = 3;
    band.flutterHz = 20;
    band.flutterDepth = 0.5;
    band.chirpHz = 60;
    band.chirpSettleMs = 30;

    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QString error;
    if (!playText(parisText(), keying, &error, band)) {
        std::fprintf(stderr, "no sound output: %s\n", qPrintable(error));
        return false;
    }
    const double keyedSeconds = double(wall.elapsed()) / 1000;
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("%d WpM with every band condition (noise, fading, QRM, 60 crashes a minute, 20 Hz flutter, "
                "60 Hz chirp, hand keying 15 %%):\n",
                wpm);
    std::printf("  CPU: %.3f s over %.1f s of live keying = %.2f %% of one core (target <= 3 %%)\n", cpu, keyedSeconds,
                cpu / keyedSeconds * 100);
    return true;
}

bool measure(int wpm)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("monitor.wav"));
    QProcess recorder;
    // The recorder must have written more than 4096 bytes within 10 s before keying begins, so the
    // first marks are not lost while it starts up. Because of the short-circuit, waitFor runs only
    // if the recorder started.
    if (!startMonitorRecording(recorder, path) || !waitFor([&] { return QFileInfo(path).size() > 4096; }, 10000)) {
        std::fprintf(stderr, "the recorder does not record\n");
        return false;
    }

    const KeyingParameters keying = parisKeying(wpm);
    const QByteArray text = parisText();

    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QString error;
    PlaybackReport report;
    // Empty braces give the band conditions their defaults. The report collects the server's dry
    // runs and the events that were late at the audio thread.
    if (!playText(text, keying, &error, {}, &report)) {
        std::fprintf(stderr, "no sound output: %s\n", qPrintable(error));
        return false;
    }
    const double keyedSeconds = double(wall.elapsed()) / 1000;
    const double cpu = cpuSeconds() - cpuBefore;

    const std::vector<Segment> want = expectedSegments(text, elementTimesFor(keying));
    std::vector<short> samples;
    int rate = 0;
    // The WAV file is reread on every poll until it holds at least as many marks and spaces as
    // expected, since the recorder may still be writing what the server sent last. The timeout's
    // result is ignored; the count check below catches a short recording.
    waitFor(
        [&] {
            samples.clear();
            return readWav(path, samples, rate) && measuredSegments(samples, rate, keying.toneHz).size() >= want.size();
        },
        10000);
    recorder.terminate();
    recorder.waitForFinished();
    const std::vector<Segment> got = measuredSegments(samples, rate, keying.toneHz);
    // Expected and measured segments are paired by index, so any difference in count would
    // misalign every pair after it. For that reason the measurement stops instead.
    if (got.size() != want.size()) {
        std::fprintf(stderr, "%d WpM: found %zu marks and spaces, expected %zu\n", wpm, got.size(), want.size());
        return false;
    }

    std::map<ElementClass, std::vector<double>> errors;
    double wantTotal = 0, gotTotal = 0;
    int elements = 0;
    // Errors are grouped by element class. Only marks are counted in elements, while wantTotal and
    // gotTotal sum marks and spaces alike.
    for (size_t i = 0; i < got.size(); ++i) {
        errors[want[i].kind].push_back(std::abs(got[i].ms - want[i].ms));
        wantTotal += want[i].ms;
        gotTotal += got[i].ms;
        elements += want[i].mark ? 1 : 0;
    }
    std::printf("%d WpM (%d letters per minute), %d marks, %zu marks and spaces; absolute error in ms:\n", wpm,
                keying.lettersPerMinute, elements, got.size());
    std::printf("  the server ran dry %lld times; %lld events reached the audio thread late\n",
                static_cast<long long>(report.serverDryRuns), static_cast<long long>(report.lateEvents));
    std::printf("  %-12s %6s %8s %8s %8s\n", "class", "count", "p50", "p99", "max");
    for (const auto& [kind, list] : errors)
        std::printf("  %-12s %6zu %8.4f %8.4f %8.4f\n", qPrintable(className(kind)), list.size(), percentile(list, 0.5),
                    percentile(list, 0.99), *std::max_element(list.begin(), list.end()));
    // The set speed is scaled by expected over measured total duration. For example, 100 letters
    // per minute with 60000 ms wanted and 60006 ms heard gives about 99.99, that is −0.01 %.
    const double effective = keying.lettersPerMinute * wantTotal / gotTotal;
    std::printf("  effective speed %.4f letters per minute (%+.4f %% of the set speed)\n", effective,
                (effective / keying.lettersPerMinute - 1) * 100);
    std::printf("  CPU: %.3f s over %.1f s of live keying = %.3f CPU s per minute (%.2f %% of one core)\n", cpu,
                keyedSeconds, cpu / keyedSeconds * 60, cpu / keyedSeconds * 100);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        std::fprintf(stderr, "note: PULSE_SERVER is not set; run through scripts/bench.sh for the private null sink\n");
    std::printf("targets: p99 <= 0.1 ms, max <= 1 ms, effective speed within 0.01 %%, CPU <= 2 %% of one core; "
                "with noise and fading CPU <= 3 %% of one core\n");
    // The && stops at the first failed measurement and skips the rest, and the exit code is then
    // 1.
    const bool ok = measure(20) && measure(60) && measureWithBand(60) && measureWithEveryCondition(60);
    return ok ? 0 : 1;
}
