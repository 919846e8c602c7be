// Time to read and to write the settings file, as start-up and exit do it (file on disk, every key), for a
// full file and for one that also holds 10,000 lines the program does not know. Prints medians in ms.
#include "BenchTiming.h"
#include "core/files/IniFile.h"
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
using piltrane::bench::medianMs;
using piltrane::bench::Timing;

namespace {

constexpr int Repetitions = 201;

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
    const Timing read = medianMs(Repetitions, [&] { settings = loadPracticeSettings(path); });
    const Timing write = medianMs(Repetitions, [&] {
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
