// Copy check and history figures, printed as medians in ms:
//  - comparing a copy of 10,000 sent characters (target at most 100 ms), with few and many errors, and a copy
//    far longer than what was sent;
//  - a history of 100,000 runs: the time to fill it, the size per run, the time to open it, and the time of the
//    queries the statistics window runs for its two plots (target at most 300 ms together), besides the lesson
//    advice and the weak characters;
//  - the copy-check window over those 100,000 runs: the time from opening it to its progress page drawn with both
//    plots (target at most 300 ms), for the last 30 days, the last year and all runs.
#include "BenchTiming.h"
#include "audio/WavOutput.h"
#include "core/copycheck/CopyComparison.h"
#include "core/copycheck/ProgressRules.h"
#include "core/keying/Clock.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/SettingsStore.h"
#include "gui/copycheck/ProgressCharts.h"
#include "gui/copycheck/TfrmCopyCheck.h"
#include "gui/mainwindow/TfrmCW.h"
#include "history/HistoryStore.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

using namespace piltrane;
using piltrane::bench::medianMs;
using piltrane::bench::Timing;

namespace {

void print(const char* what, Timing t)
{
    std::printf("%-58s %9.1f ms wall %9.1f ms cpu\n", what, t.wallMs, t.cpuMs);
}

// Groups of five letters and figures with a blank after each, `count` characters without the blanks.
QByteArray groups(std::mt19937& random, int count)
{
    static const QByteArray alphabet("abcdefghijklmnopqrstuvwxyz0123456789");
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        text += alphabet[pick(random)];
        if (i % 5 == 4)
            text += ' ';
    }
    return text;
}

// The copy of `sent` with about `percent` of the characters wrong, missed or doubled.
QByteArray copyOf(std::mt19937& random, const QByteArray& sent, int percent)
{
    std::uniform_int_distribution<int> hundred(0, 99);
    std::uniform_int_distribution<int> kind(0, 2);
    QByteArray copy;
    for (const char c : sent) {
        if (c == ' ' || hundred(random) >= percent) {
            copy += c;
            continue;
        }
        switch (kind(random)) {
        case 0:
            copy += 'e';
            break;
        case 1:
            break;
        default:
            copy += c;
            copy += 't';
            break;
        }
    }
    return copy;
}

void benchCompare()
{
    std::mt19937 random(11);
    const QByteArray sent = groups(random, 10'000);
    for (const int percent : {0, 5, 20}) {
        const QByteArray copy = copyOf(random, sent, percent);
        char label[96];
        std::snprintf(label, sizeof label, "compare 10,000 characters, %d%% copied wrong", percent);
        print(label, medianMs(21, [&] { (void)compareCopy(sent, copy); }));
    }
    const QByteArray longCopy = sent + groups(random, 1'000'000);
    print("compare 10,000 characters with a copy of 1,010,000",
          medianMs(5, [&] { (void)compareCopy(sent, longCopy); }));
}

// A run of lesson practice: about 250 characters of 26 kinds, mostly right.
CheckedRun randomRun(std::mt19937& random, const QDateTime& started)
{
    static const QByteArray alphabet("abcdefghijklmnopqrstuvwxyz");
    std::uniform_int_distribution<int> rightOf(0, 99);
    std::uniform_int_distribution<int> other(0, 25);
    std::uniform_int_distribution<int> lesson(1, 18);
    CheckedRun run;
    run.record.started = started;
    run.record.mode = PracticeMode::Groups;
    run.record.lesson = lesson(random);
    run.record.lessonMode = LessonMode::UpTo;
    run.record.setSpeed = 60;
    run.record.characterSpeed = 100;
    run.record.durationMs = 300'000;
    int right = 0;
    for (int i = 0; i < 250; ++i) {
        const auto c = static_cast<std::uint8_t>(alphabet[i % 26]);
        if (rightOf(random) < 92) {
            run.characters.addTally(c, {1, 1});
            ++right;
        } else {
            run.characters.addTally(c, {1, 0});
            run.characters.addConfusion(c, static_cast<std::uint8_t>(alphabet[other(random)]), 1);
        }
    }
    run.charactersSent = 250;
    run.accuracy = 100.0 * right / 250;
    return run;
}

void benchHistory(const QTemporaryDir& dir)
{
    constexpr int Runs = 100'000;
    constexpr int Batch = 1'000;
    const QString path = dir.filePath("history.sqlite");
    // About 55 runs a day for five years, a little apart, up to now: the window's periods end now.
    const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-qint64(Runs) * 1577);
    const auto startOf = [&](int n) { return first.addSecs(qint64(n) * 1577); };

    {
        HistoryStore store(path);
        if (!store.open()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            return;
        }
        std::mt19937 random(5);
        const auto start = std::chrono::steady_clock::now();
        std::vector<CheckedRun> batch;
        for (int n = 0; n < Runs; ++n) {
            batch.push_back(randomRun(random, startOf(n)));
            if (batch.size() == Batch) {
                if (!store.addRuns(batch))
                    std::fprintf(stderr, "cannot write\n");
                batch.clear();
            }
        }
        const double fillS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-58s %9.1f s\n", "fill 100,000 runs, 1,000 to a transaction", fillS);
        const Timing one = medianMs(21, [&] {
            static int n = Runs;
            (void)store.addRun(randomRun(random, startOf(n++)));
        });
        print("file one more run (one transaction, synced)", one);
    }
    const qint64 bytes = QFileInfo(path).size();
    std::printf("%-58s %9.1f MB, %.0f bytes per run\n", "history file", bytes / 1e6, double(bytes) / Runs);

    const QDateTime last = startOf(Runs);
    const QDateTime yearAgo = last.addDays(-365);
    const QDateTime monthAgo = last.addDays(-30).addSecs(4321);

    HistoryStore store(path);
    print("open the history", medianMs(3, [&] {
              HistoryStore opened(path);
              (void)opened.open();
          }));
    (void)store.open();

    const Timing runsYear = medianMs(5, [&] { (void)store.accuracyPointsBetween(yearAgo, last); });
    const Timing charsYear = medianMs(5, [&] { (void)store.characterAccuracyBetween(yearAgo, last); });
    print("plot 1: runs of the last year (accuracy and set speed)", runsYear);
    print("plot 2: per-character accuracy over the last year", charsYear);
    print("  both plots, last year", {runsYear.wallMs + charsYear.wallMs, runsYear.cpuMs + charsYear.cpuMs});
    const Timing runsAll = medianMs(5, [&] { (void)store.accuracyPointsBetween(first, last.addDays(1)); });
    const Timing charsAll = medianMs(5, [&] { (void)store.characterAccuracyBetween(first, last.addDays(1)); });
    print("plot 1: all 100,000 runs", runsAll);
    print("plot 2: per-character accuracy over all runs", charsAll);
    print("  both plots, all runs", {runsAll.wallMs + charsAll.wallMs, runsAll.cpuMs + charsAll.cpuMs});
    print("all fields of all 100,000 runs", medianMs(5, [&] { (void)store.runsBetween(first, last.addDays(1)); }));
    print("figures with confusions, last year", medianMs(5, [&] { (void)store.charactersBetween(yearAgo, last); }));
    print("figures with confusions, all runs",
          medianMs(5, [&] { (void)store.charactersBetween(first, last.addDays(1)); }));
    print("figures with confusions over all runs, from the totals", medianMs(5, [&] { (void)store.allCharacters(); }));
    print("plot 2: the last 30 days, starting mid-day",
          medianMs(5, [&] { (void)store.charactersBetween(monthAgo, last); }));
    print("lesson advice: the last three runs at a lesson",
          medianMs(21, [&] { (void)nextLessonAdvice(7, LessonMode::UpTo, store.accuraciesAtLesson(7, ReadyRuns)); }));
    print("weak characters over the last 20 runs",
          medianMs(21, [&] { (void)weakCharacters(store.charactersOfLastRuns(WeakCharacterRuns)); }));
    print("CSV export of 100,000 runs", medianMs(3, [&] { (void)store.exportCsv(dir.filePath("history.csv")); }));
}

// The copy-check window as the learner opens it over the history benchHistory filled: from opening it to its
// progress page drawn, each time with a new window and a history opened anew, as at the first opening of a day.
void benchWindow(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("history.sqlite");
    SettingsStore::setSettingsFolder(dir.path());
    SteadyClock clock;
    SilentOutput audio;
    TrainerEngine engine(clock, audio);
    TfrmCW window(engine);
    window.show();
    QApplication::processEvents();

    const char* const periods[] = {"last 30 days", "last 12 months", "all runs"};
    for (int period = 1; period <= 3; ++period) {
        int plotted = 0;
        const Timing t = medianMs(5, [&] {
            HistoryStore history(path);
            const std::unique_ptr<TfrmCopyCheck> copyCheck = createCopyCheck(window, history);
            copyCheck->findChild<QComboBox*>(QStringLiteral("cmbPeriod"))->setCurrentIndex(period);
            copyCheck->findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentIndex(2);
            copyCheck->open();
            // Drawn into an image: the whole window with both plots, as the screen would get it.
            (void)copyCheck->grab();
            plotted = copyCheck->charts().plottedRuns();
        });
        char label[96];
        std::snprintf(label, sizeof label, "window: open with both plots, %s (%d points)", periods[period - 1],
                      plotted);
        print(label, t);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchCompare();
    QTemporaryDir dir;
    benchHistory(dir);
    benchWindow(dir);
    return 0;
}
