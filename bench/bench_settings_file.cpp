// Time to read and to write the settings file, as start-up and exit do it (file on disk, every key), for a
// full file and for one that also holds 10,000 lines the program does not know. Prints medians in ms.
#include "core/settings/IniFile.h"
#include "core/settings/PracticeSettings.h"
#include "SettingsFiles.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace piltrane;

namespace {

constexpr int Repetitions = 201;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Wall time, and CPU time of this thread: on a busy machine the second shows the work alone.
struct Timing
{
    double wallMs;
    double cpuMs;
};

Timing medianMs(const std::function<void()>& work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < Repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        work();
        cpu.push_back(threadCpuMs() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return {median(wall), median(cpu)};
}

struct Figures
{
    Timing read;
    Timing write;
    qsizetype bytes;
};

Figures measure(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    file.close();

    PracticeSettings settings;
    const Timing read = medianMs([&] { settings = loadPracticeSettings(path); });
    const Timing write = medianMs([&] {
        if (!savePracticeSettings(path, settings))
            std::fprintf(stderr, "save failed\n");
    });
    return {read, write, qsizetype(QFile(path).size())};
}

void print(const char* what, const Figures& figures)
{
    std::printf("  %-36s read %7.3f (cpu %7.3f)  write %7.3f (cpu %7.3f)\n", what, figures.read.wallMs,
                figures.read.cpuMs, figures.write.wallMs, figures.write.cpuMs);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const Figures full = measure(dir.filePath("full.ini"), bench::fullSettingsFile());
    const Figures unknown = measure(dir.filePath("unknown.ini"), bench::settingsFileWithUnknownLines(10000));

    std::printf("settings file, median of %d, ms: read = load + every key; write = every key + atomic save\n",
                Repetitions);
    const QByteArray fullText = "full file (" + QByteArray::number(full.bytes) + " bytes)";
    const QByteArray unknownText = "+ 10,000 unknown lines (" + QByteArray::number(unknown.bytes) + " bytes)";
    print(fullText.constData(), full);
    print(unknownText.constData(), unknown);
    std::printf("  %-36s read %+7.3f (cpu %+7.3f)  write %+7.3f (cpu %+7.3f)\n", "cost of the unknown lines",
                unknown.read.wallMs - full.read.wallMs, unknown.read.cpuMs - full.read.cpuMs,
                unknown.write.wallMs - full.write.wallMs, unknown.write.cpuMs - full.write.cpuMs);
    return 0;
}
