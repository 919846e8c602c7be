// Time to read and to write the settings file, as start-up and exit do it (file on disk, every key), for a
// full file and for one that also holds 10,000 lines the program does not know. Prints medians in ms.
#include "core/settings/IniFile.h"
#include "core/settings/PracticeSettings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace piltrane;

namespace {

constexpr int Repetitions = 201;

double medianMs(const std::function<void()>& work)
{
    std::vector<double> times;
    times.reserve(Repetitions);
    for (int i = 0; i < Repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + Repetitions / 2, times.end());
    return times[Repetitions / 2];
}

QByteArray fullFile()
{
    IniFile file;
    writePracticeSettings(file, PracticeSettings());
    return file.serialize();
}

// Unknown sections of 100 keys each, with comments and blank lines among them, as another version might leave.
QByteArray withUnknownLines(int count)
{
    QByteArray text = fullFile();
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0)
            text += "[Unknown" + QByteArray::number(i / 100) + "]\r\n";
        else if (i % 10 == 0)
            text += "; a comment the program keeps\r\n";
        else
            text +=
                "SomeKey" + QByteArray::number(i) + "=a value of moderate length, " + QByteArray::number(i) + "\r\n";
    }
    return text;
}

struct Figures
{
    double readMs;
    double writeMs;
    qsizetype bytes;
};

Figures measure(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    file.close();

    PracticeSettings settings;
    const double readMs = medianMs([&] { settings = loadPracticeSettings(path); });
    const double writeMs = medianMs([&] {
        if (!savePracticeSettings(path, settings))
            std::fprintf(stderr, "save failed\n");
    });
    return {readMs, writeMs, qsizetype(QFile(path).size())};
}

} // namespace

int main()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const Figures full = measure(dir.filePath("full.ini"), fullFile());
    const Figures unknown = measure(dir.filePath("unknown.ini"), withUnknownLines(10000));

    std::printf("settings file, median of %d (ms): read = load + every key; write = every key + atomic save\n",
                Repetitions);
    std::printf("  full file (%lld bytes):            read %.3f  write %.3f\n", static_cast<long long>(full.bytes),
                full.readMs, full.writeMs);
    std::printf("  + 10,000 unknown lines (%lld bytes): read %.3f  write %.3f\n", static_cast<long long>(unknown.bytes),
                unknown.readMs, unknown.writeMs);
    std::printf("  cost of the 10,000 unknown lines:    read %+.3f  write %+.3f\n", unknown.readMs - full.readMs,
                unknown.writeMs - full.writeMs);
    return 0;
}
