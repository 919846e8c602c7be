/*
 * Tests SingleInstance, which claims a local server path so that only one instance runs. The first
 * claim listens, and a later claim fails and makes the listener emit activationRequested. Neither
 * a killed instance's socket file nor a plain file at the path blocks the next claim.
 * Cross-process cases run INSTANCE_HELPER with the server path, the number of activations to wait
 * for and an optional wait; it prints primary, secondary, ready or activated, and exits with 3
 * when another instance holds the path.
 */
#include "gui/shell/SingleInstance.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace piltrane;

namespace {

// Kinds of file a previous run can leave at the server path.
enum class Leftover
{
    DeadSocket,
    PlainFile,
};

// A socket file that nobody listens on: what a killed instance leaves behind.
bool makeDeadSocket(const QString& path)
{
    // Binding a Unix socket creates its file; closing it without listen leaves a path nothing
    // answers on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // Copies at most one byte less than sun_path; the zero-initialised address keeps the last byte
    // as terminator.
    std::strncpy(address.sun_path, encoded.constData(), sizeof(address.sun_path) - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void secondStartInSameProcessAsksFirst();
    void secondStartAsksRunningProcessAndEnds();
    void killedInstanceDoesNotBlockNextStart();
    void leftoverFileDoesNotBlockNextStart_data();
    void leftoverFileDoesNotBlockNextStart();
    void simultaneousStartsGiveOneInstance();
    void instanceEndingFreesName();
    void bringToFrontRestoresWindow_data();
    void bringToFrontRestoresWindow();

private:
    // Every instance and helper in one test meets at this path inside the per-test folder.
    QString serverPath() const { return m_dir->filePath(QStringLiteral("instance.socket")); }
    // Starts without waiting; callers wait for output or the end themselves.
    std::unique_ptr<QProcess> startHelper(int activations, bool waitForGo = false);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSingleInstance::init()
{
    // init runs before each test function, so each gets its own folder and socket path.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

std::unique_ptr<QProcess> TestSingleInstance::startHelper(int activations, bool waitForGo)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral(INSTANCE_HELPER));
    process->setArguments({serverPath(), QString::number(activations)});
    if (waitForGo)
        process->setArguments(process->arguments() << QStringLiteral("wait"));
    process->start();
    return process;
}

void TestSingleInstance::secondStartInSameProcessAsksFirst()
{
    SingleInstance first(serverPath());
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    QVERIFY(first.claim());
    QVERIFY(first.isListening());

    SingleInstance second(serverPath());
    QVERIFY(!second.claim());
    QVERIFY(!second.isListening());
    // The activation reaches first through the event loop, hence the retrying compare.
    QTRY_COMPARE(activations.count(), 1);
}

void TestSingleInstance::secondStartAsksRunningProcessAndEnds()
{
    const auto running = startHelper(1);
    QVERIFY(running->waitForReadyRead(10000));
    // The helper prints primary once it holds the path, so the second start comes only after that.
    QCOMPARE(running->readLine().trimmed(), QByteArray("primary"));

    const auto second = startHelper(1);
    QVERIFY(second->waitForFinished(10000));
    // 3 marks a helper that found the path taken and ended after asking the running one.
    QCOMPARE(second->exitCode(), 3);
    QCOMPARE(second->readAllStandardOutput().trimmed(), QByteArray("secondary"));

    QVERIFY(running->waitForFinished(10000));
    QCOMPARE(running->exitCode(), 0);
    // The running helper expected one activation, got it, and exited 0.
    QCOMPARE(running->readAllStandardOutput().trimmed(), QByteArray("activated"));
}

void TestSingleInstance::killedInstanceDoesNotBlockNextStart()
{
    const auto crashed = startHelper(1);
    QVERIFY(crashed->waitForReadyRead(10000));
    crashed->kill();
    QVERIFY(crashed->waitForFinished(10000));
    // The kill leaves the socket file behind, which is the case under test.
    QVERIFY(QFile::exists(serverPath()));

    SingleInstance next(serverPath());
    QVERIFY(next.claim());
    QVERIFY(next.isListening());

    // The new instance is the one a later start finds.
    QSignalSpy activations(&next, &SingleInstance::activationRequested);
    const auto later = startHelper(1);
    QVERIFY(later->waitForFinished(10000));
    QCOMPARE(later->exitCode(), 3);
    QTRY_COMPARE(activations.count(), 1);
}

void TestSingleInstance::leftoverFileDoesNotBlockNextStart_data()
{
    QTest::addColumn<Leftover>("leftover");
    QTest::newRow("socket nobody listens on") << Leftover::DeadSocket;
    QTest::newRow("plain file of the same name") << Leftover::PlainFile;
}

void TestSingleInstance::leftoverFileDoesNotBlockNextStart()
{
    QFETCH(Leftover, leftover);
    if (leftover == Leftover::DeadSocket) {
        QVERIFY(makeDeadSocket(serverPath()));
    } else {
        QFile file(serverPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    SingleInstance next(serverPath());
    QVERIFY(next.claim());
    QVERIFY(next.isListening());
    SingleInstance later(serverPath());
    QVERIFY(!later.claim());
}

void TestSingleInstance::simultaneousStartsGiveOneInstance()
{
    constexpr int starts = 8;
    std::vector<std::unique_ptr<QProcess>> helpers;
    for (int i = 0; i < starts; ++i) {
        // Each helper expects starts - 1 activations, so the one that wins waits for one from each
        // of the other seven.
        helpers.push_back(startHelper(starts - 1, true));
        // Waiting for ready one by one means all eight exist before any is told to go.
        QVERIFY(helpers.back()->waitForReadyRead(10000));
        QCOMPARE(helpers.back()->readLine().trimmed(), QByteArray("ready"));
    }
    // All of them are up and waiting; now they claim as close together as the system allows.
    for (const auto& helper : helpers)
        helper->write("go\n");
    for (const auto& helper : helpers)
        QVERIFY(helper->waitForBytesWritten(10000));

    int running = 0;
    int refused = 0;
    for (const auto& helper : helpers) {
        QVERIFY(helper->waitForFinished(20000));
        if (helper->exitCode() == 0)
            ++running;
        else if (helper->exitCode() == 3)
            ++refused;
    }
    // Exactly one ended with 0 and all others with 3; any other exit code counts as neither.
    QCOMPARE(running, 1);
    QCOMPARE(refused, starts - 1);
}

void TestSingleInstance::instanceEndingFreesName()
{
    {
        SingleInstance first(serverPath());
        QVERIFY(first.claim());
    }
    // The first instance's end must release the path so a new claim succeeds.
    SingleInstance next(serverPath());
    QVERIFY(next.claim());
}

void TestSingleInstance::bringToFrontRestoresWindow_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::newRow("minimised") << true;
    QTest::newRow("behind another window") << false;
}

void TestSingleInstance::bringToFrontRestoresWindow()
{
    QFETCH(bool, minimised);
    QWidget window;
    QWidget other;
    window.show();
    other.show();
    // other is made active so window starts behind it even in the row that does not minimise.
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    if (minimised) {
        window.showMinimized();
        QVERIFY(window.isMinimized());
    }

    bringToFront(&window);
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
    // Activation goes through the window system, hence the retry.
    QTRY_VERIFY(window.isActiveWindow());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
