// Loading, adjusting and saving a 10 MB editor text: time, peak memory, and the longest step between two
// points where the window serves events (and so a cancel).
#include "core/editor/TextAdjuster.h"
#include "core/editor/TextLoader.h"
#include "core/editor/TextSaver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace {

using piltrane::TextAdjuster;
using piltrane::TextLoader;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// On a shared machine the wall time of a step includes the time other processes ran; the CPU time of this
// thread is the work itself.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The peak resident memory of the process so far, in MiB.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// About 200,000 lines of German prose with umlauts, punctuation and the odd hyphen, as UTF-8 with CR LF.
QByteArray prose(qsizetype bytes)
{
    const char* const words[] = {
        "der",        "die",     "und",     "Morsezeichen", "hören",   "Geschwindigkeit", "über",     "Funk-",
        "amateur",    "Übung",   "macht",   "den",          "Meister", "täglich",         "zehn",     "Minuten",
        "Buchstaben", "schnell", "langsam", "Zeichen;",     "Pause!",  "(Klartext)",      "\"Gruß\"", "73,",
        "QRV?",       "5/9",     "Ende.",   "Straße",       "Köln:",   "Abstand",         "Wörter",   "Satz-Ende",
    };
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    std::uniform_int_distribution<int> lineLength(20, 80);
    QByteArray text;
    text.reserve(bytes + 200);
    while (text.size() < bytes) {
        const int length = lineLength(random);
        QByteArray line;
        while (line.size() < length) {
            if (!line.isEmpty())
                line += ' ';
            line += words[pick(random)];
        }
        text += line + "\r\n";
    }
    return text;
}

struct Steps
{
    double seconds = 0;
    double cpuTotal = 0;
    double longestStepMs = 0;
    double longestStepCpuMs = 0;
    long steps = 0;

    template <typename Step> void run(Step step)
    {
        const auto start = Clock::now();
        const double cpuStart = cpuSeconds();
        bool more = true;
        while (more) {
            const auto wall = Clock::now();
            const double cpu = cpuSeconds();
            more = step();
            longestStepMs = std::max(longestStepMs, secondsSince(wall) * 1000);
            longestStepCpuMs = std::max(longestStepCpuMs, (cpuSeconds() - cpu) * 1000);
            ++steps;
        }
        seconds = secondsSince(start);
        cpuTotal = cpuSeconds() - cpuStart;
    }

    void print(const char* name, double target, qsizetype lines, double peak) const
    {
        std::printf("%-7s %.3f s, %.3f s of CPU (target <= %g), %lld lines; longest step %.2f ms, %.2f ms of CPU, "
                    "in %ld steps; peak memory %.1f MiB\n",
                    name, seconds, cpuTotal, target, static_cast<long long>(lines), longestStepMs, longestStepCpuMs,
                    steps, peak);
    }
};

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString source = dir.filePath(QStringLiteral("prose.txt"));
    const QString target = dir.filePath(QStringLiteral("saved.txt"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(prose(10'000'000)) < 0)
            return 1;
    }
    const double fileMiB = double(QFileInfo(source).size()) / (1024 * 1024);
    std::printf("text file: %.1f MiB; peak memory before loading: %.1f MiB\n", fileMiB, peakMiB());

    // The window asks for ten lines at a time and serves events between the calls.
    QStringList lines;
    Steps load;
    TextLoader loader;
    if (loader.open(source) != TextLoader::Error::None)
        return 1;
    load.run([&] { return loader.readLines(lines, 10); });
    const double loadPeak = peakMiB();
    load.print("load:", 1, lines.size(), loadPeak);

    // The editor keeps its text while the adjusted copy is made, so both are counted.
    Steps adjust;
    TextAdjuster adjuster(lines);
    adjust.run([&] { return adjuster.adjustNext(50); });
    const QStringList adjusted = adjuster.takeResult();
    const double adjustPeak = peakMiB();
    adjust.print("adjust:", 2, adjusted.size(), adjustPeak);

    const auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    const bool saved = piltrane::saveTextLines(target, adjusted);
    const double saveSeconds = secondsSince(start);
    const double saveCpu = cpuSeconds() - cpuStart;
    const double savePeak = peakMiB();
    std::printf("save:   %.3f s, %.3f s of CPU (target <= 0.5), %s, %.1f MiB written; peak memory %.1f MiB\n",
                saveSeconds, saveCpu, saved ? "saved" : "FAILED", double(QFileInfo(target).size()) / (1024 * 1024),
                savePeak);

    const double peak = std::max({loadPeak, adjustPeak, savePeak});
    std::printf("peak memory: %.1f MiB = %.1f times the file (target <= 10); longest step %.2f ms, %.2f ms of CPU "
                "(target well under 100)\n",
                peak, peak / fileMiB, std::max(load.longestStepMs, adjust.longestStepMs),
                std::max(load.longestStepCpuMs, adjust.longestStepCpuMs));
    return saved ? 0 : 1;
}
