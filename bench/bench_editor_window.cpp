// Loading a large text file into the editor page through the window, as the learner's Open button does: how
// long the whole load takes, and the longest time the window served no events meanwhile (how long it freezes).
// Also adjusting that text and saving it.
#include "audio/WavOutput.h"
#include "core/keying/Clock.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/SettingsStore.h"
#include "gui/mainwindow/TfrmCW.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Steady = std::chrono::steady_clock;

/// Runs `work`, and the event loop while `busy` holds, while a zero-interval timer notes when events are served;
/// returns the whole time and the longest gap between two servings, in milliseconds.
template <typename Work, typename Busy> std::pair<double, double> measure(Work work, Busy busy)
{
    Steady::time_point last = Steady::now();
    double longestGap = 0;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const Steady::time_point now = Steady::now();
        longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    ticker.start();
    const Steady::time_point begin = Steady::now();
    last = begin;
    work();
    // A load or adjust goes on in steps after the click, until `busy` no longer holds.
    while (busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const Steady::time_point end = Steady::now();
    longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(end - last).count());
    return {std::chrono::duration<double, std::milli>(end - begin).count(), longestGap};
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    piltrane::SettingsStore::setSettingsFolder(dir.path());
    piltrane::SteadyClock clock;
    piltrane::SilentOutput audio;
    piltrane::TrainerEngine engine(clock, audio);
    piltrane::TfrmCW window(engine);
    window.show();
    window.findChild<QTabBar*>(QStringLiteral("tabTabSet"))->setCurrentIndex(2);
    QApplication::processEvents();

    // 10 MB is the size the targets are set for: load 1 s, adjust 2 s, save 0.5 s, never 100 ms without events.
    for (const int megabytes : {1, 10, 32}) {
        // Lines of prose-like length with punctuation the adjusting rewrites.
        const QByteArray line = "Der schnelle Fuchs - er springt; uber den faulen Hund! (Zeile)\r\n";
        QByteArray text;
        text.reserve(qsizetype(megabytes) * 1024 * 1024 + line.size());
        while (text.size() < qsizetype(megabytes) * 1024 * 1024)
            text.append(line);
        const QString path = dir.filePath(QStringLiteral("text%1.txt").arg(megabytes));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return 1;
        file.close();

        auto* memo = window.findChild<QPlainTextEdit*>(QStringLiteral("memEdit"));
        memo->clear();
        window.chooseEditorFile = [&](const QString&) { return path; };
        const auto [loadMs, loadGapMs] =
            measure([&] { window.findChild<QPushButton*>(QStringLiteral("btnEdiLaden"))->click(); },
                    [&] { return memo->isReadOnly(); });
        const int lines = memo->document()->blockCount();
        const auto [adjustMs, adjustGapMs] =
            measure([&] { window.findChild<QPushButton*>(QStringLiteral("btnEdiAnpass"))->click(); },
                    [&] { return memo->isReadOnly(); });
        const QString saved = dir.filePath(QStringLiteral("saved%1.txt").arg(megabytes));
        window.chooseSaveName = [&](const QString&) { return saved; };
        const auto [saveMs, saveGapMs] = measure(
            [&] { window.findChild<QPushButton*>(QStringLiteral("btnEdiSpeich"))->click(); }, [] { return false; });
        Q_UNUSED(saveGapMs);
        std::printf("%2d MB, %d lines: load %.0f ms (longest without events %.0f ms), adjust %.0f ms (%.0f ms), "
                    "save %.0f ms\n",
                    megabytes, lines, loadMs, loadGapMs, adjustMs, adjustGapMs, saveMs);
        std::fflush(stdout);
    }
    return 0;
}
