// The trainer as a process: a desktop that ends it with a signal keeps the settings of the session.
#include "gui/shell/TerminationSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>
#include <unistd.h>

using namespace piltrane;

namespace {

// A settings file as a learner's session left it: a tone the defaults do not have, saving on exit on, and
// none of the other keys, which a written file always holds.
const QByteArray SessionSettings = "[General]\r\nFreq=777\r\n[Settings]\r\nSaveOnExit=1\r\n";

} // namespace

class TestEnding : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void signalEndsAsExitWould_data();
    void signalEndsAsExitWould();
    void signalsThatComeTogetherAreOneRequest();
    void afterTheFirstRequestASignalEndsAtOnce();

private:
    /// Starts a copy of the trainer in a folder of its own (its settings beside it), with its data, runtime
    /// and configuration folders inside it and no audio server, and waits until it listens for a second
    /// start: its handlers are in place by then.
    void startTrainer();
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("Piltrane2.ini")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_trainer;
};

void TestEnding::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QFile::copy(QStringLiteral(PILTRANE_PROGRAM), m_dir->filePath(QStringLiteral("piltrane"))));
    QFile settings(settingsPath());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    QCOMPARE(settings.write(SessionSettings), SessionSettings.size());
}

void TestEnding::cleanup()
{
    if (m_trainer && m_trainer->state() != QProcess::NotRunning) {
        m_trainer->kill();
        m_trainer->waitForFinished(10000);
    }
    m_trainer.reset();
    m_dir.reset();
}

void TestEnding::startTrainer()
{
    const QString runtime = m_dir->filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir->filePath(QStringLiteral("config")));
    // No sound server to find: the trainer goes on silently, and nobody's own server is touched.
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_dir->filePath("no-server"));
    m_trainer = std::make_unique<QProcess>();
    m_trainer->setProcessEnvironment(environment);
    m_trainer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_trainer->start(m_dir->filePath(QStringLiteral("piltrane")), {});
    QVERIFY(m_trainer->waitForStarted(10000));
    const QString socket = runtime + QStringLiteral("/piltrane-%1.socket").arg(::getuid());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 30000);
}

void TestEnding::signalEndsAsExitWould_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM (the desktop at logout)") << int(SIGTERM);
    QTest::newRow("SIGHUP (the terminal closes)") << int(SIGHUP);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
}

void TestEnding::signalEndsAsExitWould()
{
    QFETCH(int, signalNumber);

    startTrainer();
    QCOMPARE(::kill(pid_t(m_trainer->processId()), signalNumber), 0);
    QVERIFY(m_trainer->waitForFinished(30000));
    QCOMPARE(m_trainer->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_trainer->exitCode(), 0);
    // The settings were written as Exit writes them: every key, with the session's values.
    QFile settings(settingsPath());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    QVERIFY2(written.contains("Freq=777"), written.constData());
    QVERIFY2(written.contains("[Rhythm]"), written.constData());
    QVERIFY2(written.size() > SessionSettings.size(), written.constData());
}

void TestEnding::signalsThatComeTogetherAreOneRequest()
{
    // A desktop may send SIGTERM and SIGHUP at once: the program still ends as Exit would.
    startTrainer();
    const auto pid = pid_t(m_trainer->processId());
    QCOMPARE(::kill(pid, SIGTERM), 0);
    QCOMPARE(::kill(pid, SIGHUP), 0);
    QVERIFY(m_trainer->waitForFinished(30000));
    QFile settings(settingsPath());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray written = settings.readAll();
    // Never half a file: the old one, or the whole new one.
    QVERIFY2(written == SessionSettings || (written.contains("Freq=777") && written.contains("[Rhythm]")),
             written.constData());
    if (m_trainer->exitStatus() == QProcess::NormalExit) {
        QCOMPARE(m_trainer->exitCode(), 0);
        QVERIFY(written.contains("[Rhythm]"));
    }
}

void TestEnding::afterTheFirstRequestASignalEndsAtOnce()
{
    TerminationSignals termination;
    QVERIFY(termination.isInstalled());
    QSignalSpy received(&termination, &TerminationSignals::received);
    termination.start();
    const auto handler = [](int number) {
        struct sigaction current = {};
        ::sigaction(number, nullptr, &current);
        return current.sa_handler;
    };
    QVERIFY(handler(SIGTERM) != SIG_DFL);

    QCOMPARE(::raise(SIGTERM), 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.front().front().toInt(), int(SIGTERM));
    // The program is ending now: a further signal takes its default action, which ends the process at once.
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        QVERIFY(handler(number) == SIG_DFL);
}

QTEST_MAIN(TestEnding)
#include "tst_ending.moc"
