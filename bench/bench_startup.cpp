// Start-up time: from starting the program until its main window is shown with the settings applied, over
// repeated starts, with a full settings file and with one that also holds 10,000 lines the program does not
// know. Each start runs a copy of the program in a folder of its own, so the settings file beside it is the
// one read (the developer's own settings stay untouched). Prints medians in ms.
//   bench_startup [PROGRAM]   default: the piltrane of this build folder
#include "BenchTiming.h"
#include "SettingsFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

using namespace piltrane;
using piltrane::bench::median;

namespace {

constexpr int Starts = 21;
constexpr int TargetMedianMs = 250;
constexpr int TargetUnknownCostMs = 20;

bool prepareFolder(const QString& folder, const QString& program, const QByteArray& settings)
{
    if (!QDir().mkpath(folder) || !QFile::copy(program, folder + QStringLiteral("/piltrane")))
        return false;
    QFile file(folder + QStringLiteral("/Piltrane2.ini"));
    return file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size();
}

// Milliseconds from starting the program until it reported its window shown; nothing when it did not report.
std::optional<double> startOnce(const QString& folder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PILTRANE_STARTUP_PROBE"), QStringLiteral("1"));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")) && !environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);

    const auto started = std::chrono::steady_clock::now().time_since_epoch();
    process.start(folder + QStringLiteral("/piltrane"), {});
    if (!process.waitForFinished(30000))
        return std::nullopt;
    const QByteArray output = process.readAllStandardOutput();
    const qsizetype at = output.indexOf("window-shown ");
    if (at < 0) {
        // Its messages matter only when it failed; otherwise the offscreen platform's notes would bury the figures.
        std::fprintf(stderr, "%s", process.readAllStandardError().constData());
        return std::nullopt;
    }
    bool ok = false;
    const long long shownNs = output.mid(at + 13).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return (shownNs - std::chrono::duration_cast<std::chrono::nanoseconds>(started).count()) / 1e6;
}

void print(const char* what, const std::vector<double>& ms)
{
    std::printf("  %-40s median %6.1f  min %6.1f  max %6.1f\n", what, median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/piltrane");
    if (!QFile::exists(program)) {
        std::fprintf(stderr, "no program at %s\n", qPrintable(program));
        return 1;
    }
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full"));
    const QString unknown = dir.filePath(QStringLiteral("unknown"));
    if (!dir.isValid() || !prepareFolder(full, program, bench::fullSettingsFile()) ||
        !prepareFolder(unknown, program, bench::settingsFileWithUnknownLines(10000))) {
        std::fprintf(stderr, "cannot prepare the program's folders in %s\n", qPrintable(dir.path()));
        return 1;
    }

    // The first start fills the file cache and the font cache; it is not counted.
    if (!startOnce(full)) {
        std::fprintf(stderr, "the program did not report its window (is the trainer already running? only one "
                             "instance starts)\n");
        return 1;
    }
    std::vector<double> fullMs;
    std::vector<double> unknownMs;
    // Alternating, so that a busy moment of the machine falls on both alike.
    for (int i = 0; i < Starts; ++i) {
        const std::optional<double> a = startOnce(full);
        const std::optional<double> b = startOnce(unknown);
        if (!a || !b) {
            std::fprintf(stderr, "a start did not report its window\n");
            return 1;
        }
        fullMs.push_back(*a);
        unknownMs.push_back(*b);
    }

    std::printf("start-up until the main window is shown with its settings applied, %d starts each, ms (%s):\n", Starts,
                qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default platform"))));
    print("full settings file", fullMs);
    print("+ 10,000 unknown lines", unknownMs);
    const double cost = median(unknownMs) - median(fullMs);
    std::printf("  %-40s %+6.1f\n", "cost of the unknown lines (medians)", cost);
    std::printf("  target: median at most %d ms (%s), unknown lines at most +%d ms (%s)\n", TargetMedianMs,
                median(fullMs) <= TargetMedianMs ? "met" : "NOT met", TargetUnknownCostMs,
                cost <= TargetUnknownCostMs ? "met" : "NOT met");
    return 0;
}
