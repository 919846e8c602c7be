// How long the copy-check window keeps the UI thread while another program holds the history: opening the
// window, the Compare that files a run (it is kept instead), a later Compare, and one try of filing the kept
// runs again. Each figure should stay at or under 100 ms.
#include "BenchTiming.h"
#include "audio/WavOutput.h"
#include "core/keying/Clock.h"
#include "core/session/TrainerEngine.h"
#include "core/settings/SettingsStore.h"
#include "gui/copycheck/TfrmCopyCheck.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/widgets/SpinSliderEdit.h"
#include "history/HistoryStore.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace piltrane;

namespace {

constexpr int Repetitions = 15;
constexpr double TargetMs = 100.0;

double wallMs(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void print(const char* what, std::vector<double> ms)
{
    const double worst = *std::max_element(ms.begin(), ms.end());
    std::printf("  %-52s median %6.1f ms  max %6.1f ms  %s\n", what, bench::median(ms), worst,
                worst <= TargetMs ? "(target <= 100 ms met)" : "(target <= 100 ms MISSED)");
}

/// Another program holding the history in an exclusive transaction: the sqlite3 shell when installed,
/// otherwise another connection of this process (SQLite locks the file the same way for both).
class Holder
{
public:
    Holder(const QString& path, bool tell)
    {
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (!shell.isEmpty()) {
            m_shell.start(shell, {path});
            m_shell.waitForStarted(5000);
            m_shell.write(
                "BEGIN EXCLUSIVE;\nINSERT INTO runs(started, mode, lesson, lessonMode, setSpeed,"
                " characterSpeed, durationMs, charactersSent, accuracy) VALUES(0,'Groups',0,'None',0,0,0,0,0);\n"
                ".print held\n");
            QByteArray said;
            while (m_shell.state() == QProcess::Running && !said.contains("held") && m_shell.waitForReadyRead(5000))
                said += m_shell.readAllStandardOutput();
            if (tell)
                std::printf("  (held by the sqlite3 shell, another process)\n");
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        if (tell)
            std::printf("  (held by another connection; install sqlite3 to hold it from another process)\n");
    }
    ~Holder()
    {
        if (m_shell.state() == QProcess::Running) {
            m_shell.write("ROLLBACK;\n.quit\n");
            m_shell.closeWriteChannel();
            m_shell.waitForFinished(5000);
            return;
        }
        {
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("holder"), false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }

private:
    QProcess m_shell;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    {
        HistoryStore history(path);
        if (!history.open()) {
            std::fprintf(stderr, "cannot make a history in %s\n", qPrintable(dir.path()));
            return 1;
        }
    }

    SettingsStore::setSettingsFolder(dir.path());
    SteadyClock clock;
    SilentOutput audio;
    TrainerEngine engine(clock, audio);
    TfrmCW window(engine);
    window.show();
    // One short, fast run to compare against.
    window.findChild<SpinSliderEdit*>(QStringLiteral("spnBpm"))->setValue(600);
    window.findChild<SpinSliderEdit*>(QStringLiteral("spnGruppenZahl"))->setValue(1);
    QEventLoop runEnded;
    QObject::connect(&engine, &TrainerEngine::runRecorded, &runEnded, &QEventLoop::quit);
    window.btnStartClick();
    // The run goes on in the event loop until it has ended.
    if (engine.runActive())
        runEnded.exec();
    if (!engine.lastRun().started.isValid()) {
        std::fprintf(stderr, "the run did not end\n");
        return 1;
    }

    std::printf("the copy-check window with the history held by another program (%d times each):\n", Repetitions);
    std::vector<double> opening;
    std::vector<double> compareAfterHeldOpening;
    std::vector<double> firstCompare;
    std::vector<double> laterCompare;
    std::vector<double> retry;
    const auto copyCheckWindow = [&](HistoryStore& history) {
        std::unique_ptr<TfrmCopyCheck> copyCheck = createCopyCheck(window, history);
        copyCheck->showMessage = [](const QString&) {};
        copyCheck->findChild<QPlainTextEdit*>(QStringLiteral("memCopy"))
            ->setPlainText(QString::fromLatin1(engine.lastRun().units));
        return copyCheck;
    };
    for (int i = 0; i < Repetitions; ++i) {
        // Held before the window opens: the first start of the window reads a held history.
        {
            HistoryStore history(path);
            const std::unique_ptr<TfrmCopyCheck> copyCheck = copyCheckWindow(history);
            const Holder holder(path, i == 0);
            opening.push_back(wallMs([&] { copyCheck->open(); }));
            compareAfterHeldOpening.push_back(wallMs([&] { copyCheck->btnCompareClick(); }));
            if (history.keptRunCount() != 1) {
                std::fprintf(stderr, "the runs were not kept\n");
                return 1;
            }
            QFile::remove(history.keptFilePath());
        }
        // Held after the window opened: the write finds it held.
        HistoryStore history(path);
        const std::unique_ptr<TfrmCopyCheck> copyCheck = copyCheckWindow(history);
        copyCheck->open();
        const Holder holder(path, false);
        firstCompare.push_back(wallMs([&] { copyCheck->btnCompareClick(); }));
        // The next run's comparison, with a run kept already.
        emit engine.runRecorded(engine.lastRun());
        laterCompare.push_back(wallMs([&] { copyCheck->btnCompareClick(); }));
        retry.push_back(wallMs([&] { copyCheck->fileKeptRuns(); }));
        if (history.keptRunCount() != 2) {
            std::fprintf(stderr, "the runs were not kept\n");
            return 1;
        }
        // Kept runs of this repetition must not reach the next one.
        QFile::remove(history.keptFilePath());
    }
    print("held before: opening the window (reads the history)", opening);
    print("held before: Compare (the run is kept)", compareAfterHeldOpening);
    print("held after opening: Compare (the run is kept)", firstCompare);
    print("held after opening: the next Compare", laterCompare);
    print("one try of filing the kept runs again", retry);
    return 0;
}
