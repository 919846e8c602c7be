// Plays through the system's audio server and records what it played: the keying heard is the keying meant.
// Runs through the private server that the test script starts; skipped when run without it.
#include "audio/RtAudioOutput.h"
#include "audio/TextPlayback.h"
#include "audio/ToneGenerator.h"
#include "core/keying/KeyingTimer.h"

#include "KeyingExpectation.h"
#include "MonitorRecorder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace piltrane;
using namespace piltrane::test;

namespace {

/// A PulseAudio server of a test's own with a null sink "own", so stopping it disturbs no other test.
/// Started again, it listens on the same socket.
class OwnServer
{
public:
    OwnServer()
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_runtime.filePath(QStringLiteral("pulse")));
        m_env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket());
    }
    ~OwnServer() { kill(); }

    QString socket() const { return m_runtime.filePath(QStringLiteral("pulse/native")); }
    const QProcessEnvironment& environment() const { return m_env; }

    /// Starts the server; true once its socket is there.
    bool start()
    {
        QFile::remove(socket()); // left behind by a killed server
        m_server.setProcessEnvironment(m_env);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--system=false"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"), QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-null-sink sink_name=own"),
                        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1")});
        if (!m_server.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(socket()) && waited.elapsed() < 10000)
            QTest::qWait(20);
        return QFileInfo::exists(socket());
    }

    void kill()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished();
    }

    /// Records the null sink's monitor into `path` with a low latency; the reader also keeps the idle
    /// sink from buffering seconds ahead.
    bool record(QProcess& recorder, const QString& path) const
    {
        recorder.setProcessEnvironment(m_env);
        recorder.start(QStringLiteral("parec"),
                       {QStringLiteral("--latency-msec=10"), QStringLiteral("-d"), QStringLiteral("own.monitor"),
                        QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(MonitorRate),
                        QStringLiteral("--channels=1"), QStringLiteral("--file-format=wav"), path});
        return recorder.waitForStarted();
    }

private:
    QTemporaryDir m_runtime;
    QProcessEnvironment m_env;
    QProcess m_server;
};

/// Points the program's clients at another server for the lifetime of the object.
class ServerOverride
{
public:
    explicit ServerOverride(const QByteArray& server) : m_saved(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", server);
    }
    ~ServerOverride() { qputenv("PULSE_SERVER", m_saved); }

private:
    QByteArray m_saved;
};

/// The scheduling policy and nice value of one thread of this process.
struct ThreadScheduling
{
    int policy = -1;
    int nice = 0;
    bool operator==(const ThreadScheduling&) const = default;
};

ThreadScheduling schedulingOf(pid_t thread)
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, id_t(thread));
    return {::sched_getscheduler(thread) & ~SCHED_RESET_ON_FORK, errno == 0 ? nice : 0};
}

/// The threads of this process that run in real time.
QList<pid_t> realTimeThreads()
{
    QList<pid_t> found;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        const int policy = schedulingOf(pid_t(task.toInt())).policy;
        if (policy == SCHED_RR || policy == SCHED_FIFO)
            found << pid_t(task.toInt());
    }
    return found;
}

/// Index of the first sample of a tone in a recording, or -1.
qsizetype firstToneSample(const std::vector<short>& samples)
{
    const auto it = std::find_if(samples.begin(), samples.end(), [](short s) { return std::abs(s) > 1000; });
    return it == samples.end() ? -1 : qsizetype(it - samples.begin());
}

/// The private sink's monitor recorded into a folder of its own. start() returns once the recorder is taking
/// data, so what plays afterwards is on record.
class MonitorRecording
{
public:
    ~MonitorRecording() { stop(); }
    bool start()
    {
        return m_dir.isValid() && startMonitorRecording(m_recorder, path()) &&
               QTest::qWaitFor([this] { return QFileInfo(path()).size() > 4096; }, 10000);
    }
    void stop()
    {
        if (m_recorder.state() == QProcess::NotRunning)
            return;
        m_recorder.terminate();
        m_recorder.waitForFinished();
    }
    QString path() const { return m_dir.filePath(QStringLiteral("monitor.wav")); }

private:
    QTemporaryDir m_dir;
    QProcess m_recorder;
};

} // namespace

class TestLiveKeying : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void recordedDurationsMatch();
    void withoutServerKeyingGoesOnSilently();
    void serverGoingAwayIsNoticed();
    void serverRestartKeepsTimeAndSound();
    void fullQueueKeepsEveryEdge();
    void onlyTheAudioThreadIsRaised();
    void keyingThreadRunsRaisedWhilePlaying();
    void drainPlaysOutWhatTheServerHolds();
    void bandNoiseSoundsThroughTheRun();

private:
    /// Plays a text and compares the recorded marks and spaces with what it keys; `serverRanDry` says that the
    /// server reported a gap, and the recording was not compared.
    void playAndCompareDurations(bool& serverRanDry);
    /// Keys a queue's worth and more of 5 ms marks and spaces and checks the recording; `serverRanDry` says that
    /// the server reported a gap, and the recording was not checked.
    void playFullQueue(bool& serverRanDry);
};

void TestLiveKeying::init()
{
    if (qEnvironmentVariableIsEmpty("PILTRANE_AUDIO_SERVER"))
        QSKIP("needs the private audio server that scripts/test.sh starts");
}

void TestLiveKeying::recordedDurationsMatch()
{
    // As in the full-queue test: a recording in which the server ran dry cannot show the keying.
    constexpr int Attempts = 3;
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        bool serverRanDry = false;
        playAndCompareDurations(serverRanDry);
        if (QTest::currentTestFailed() || !serverRanDry)
            return;
        qWarning("the server ran dry in attempt %d of %d", attempt, Attempts);
    }
    QFAIL("the server ran dry in every attempt");
}

void TestLiveKeying::playAndCompareDurations(bool& serverRanDry)
{
    // Play only once the recorder is taking data.
    MonitorRecording monitor;
    QVERIFY2(monitor.start(), "parec is missing or records nothing");
    const QString path = monitor.path();

    KeyingParameters keying;
    keying.lettersPerMinute = 150;
    keying.rhythm.farnsworth = false;
    keying.timbre = Timbre::Sine;
    keying.toneHz = 600; // 80 frames to the period at the recorder's rate
    const QByteArray text("PARIS CQ 5NN");
    QString error;
    PlaybackReport report;
    QVERIFY2(playText(text, keying, &error, {}, &report), qPrintable(error));
    serverRanDry = report.serverDryRuns > 0;
    if (serverRanDry)
        return;

    const std::vector<Segment> want = expectedSegments(text, elementTimesFor(keying));
    std::vector<short> samples;
    int rate = 0;
    auto recorded = [&] {
        samples.clear();
        return readWav(path, samples, rate) && measuredSegments(samples, rate, keying.toneHz).size() >= want.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(recorded(), 10000);
    monitor.stop();

    const std::vector<Segment> got = measuredSegments(samples, rate, keying.toneHz);
    QCOMPARE(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].mark, want[i].mark);
        QVERIFY2(std::abs(got[i].ms - want[i].ms) < 0.5,
                 qPrintable(QStringLiteral("%1 %2: %3 ms, expected %4 ms")
                                .arg(got[i].mark ? QStringLiteral("mark") : QStringLiteral("space"))
                                .arg(i)
                                .arg(got[i].ms)
                                .arg(want[i].ms)));
    }
}

void TestLiveKeying::withoutServerKeyingGoesOnSilently()
{
    // A server that is not there: the output says why, and its clock still runs, so keying goes on.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/piltrane/native");
    {
        RtAudioOutput output;
        QList<bool> changes;
        output.soundAvailabilityChanged = [&](bool available) { changes << available; };
        QVERIFY(!output.openStream());
        QVERIFY(!output.lastError().isEmpty());
        QVERIFY(!output.soundAvailable());
        QCOMPARE(output.soundProblem(), output.lastError());
        QCOMPARE(changes, QList<bool>{false});
        output.StartAudio(output.clock().now()); // tries again, quietly
        output.setPaused(false, output.clock().now());
        const Nanos before = output.clock().now();
        QTRY_VERIFY(output.clock().now() > before + millis(20));

        // A server that appears later is found, and the keying's time carries on without a jump back.
        qputenv("PULSE_SERVER", saved);
        const Nanos silentTime = output.clock().now();
        QVERIFY(output.openStream());
        QVERIFY(output.clock().now() >= silentTime);
        QVERIFY(output.soundAvailable());
        QVERIFY(output.soundProblem().isEmpty());
        QCOMPARE(changes, (QList<bool>{false, true}));
        output.StartAudio(output.clock().now());
        QVERIFY(output.active());
    }
    qputenv("PULSE_SERVER", saved);
}

void TestLiveKeying::serverGoingAwayIsNoticed()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        QSKIP("starts a PulseAudio server of its own; pulseaudio is not installed here (a PipeWire system)");
    // A server of this test's own, so stopping it disturbs no other test.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime.filePath(QStringLiteral("pulse")));
    env.remove(QStringLiteral("PULSE_SERVER"));
    const QString socket = runtime.filePath(QStringLiteral("pulse/native"));
    QProcess server;
    server.setProcessEnvironment(env);
    server.start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("--system=false"), QStringLiteral("-n"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--disallow-exit"), QStringLiteral("--log-level=error"),
                  QStringLiteral("--load=module-null-sink sink_name=gone"),
                  QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1")});
    QVERIFY(server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);

    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    {
        RtAudioOutput output;
        QVERIFY2(output.openStream(), qPrintable(output.lastError()));
        output.StartAudio(output.clock().now());
        output.setPaused(false, output.clock().now());

        server.kill();
        server.waitForFinished();
        // Noticed without any keying going on, and the clock runs on from the steady clock.
        QTRY_VERIFY_WITH_TIMEOUT(!output.streamOpen(), 5000);
        const Nanos before = output.clock().now();
        QTRY_VERIFY(output.clock().now() > before + millis(20));
        output.setPaused(true, output.clock().now());
    }
    qputenv("PULSE_SERVER", saved);
}

void TestLiveKeying::serverRestartKeepsTimeAndSound()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
        QSKIP("starts a PulseAudio server of its own; pulseaudio is not installed here (a PipeWire system)");
    OwnServer server;
    QVERIFY(server.start());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ServerOverride pointed(("unix:" + server.socket()).toUtf8());

    RtAudioOutput output;
    output.setToneFrequency(600);
    output.setTimbre(Timbre::Sine);
    QList<bool> changes;
    output.soundAvailabilityChanged = [&](bool available) { changes << available; };
    QVERIFY2(output.openStream(), qPrintable(output.lastError()));

    // Dots and gaps of 50 ms, as long as the test runs; every tick checks that the keying's time goes on
    // with the steady clock: never back, and never more than a small step ahead of it.
    constexpr double MaxLeapMs = 500;
    KeyingTimer timer(output.clock());
    QElapsedTimer wall;
    Nanos lastClock = output.clock().now();
    qint64 lastWallMs = 0;
    bool keyDown = false;
    bool keying = true;
    double worstLeapMs = 0;
    bool wentBack = false;
    bool recording = false;
    qint64 keyDownWallMs = -1; // the first key-down once sound is back and recorded
    timer.setOnTimer([&] {
        const Nanos now = output.clock().now();
        const qint64 wallMs = wall.elapsed();
        wentBack = wentBack || now < lastClock;
        worstLeapMs = std::max(worstLeapMs, double((now - lastClock).count()) / 1e6 - double(wallMs - lastWallMs));
        lastClock = now;
        lastWallMs = wallMs;
        if (!keying)
            return;
        keyDown = !keyDown;
        output.setPaused(!keyDown, timer.stamp());
        if (keyDown && keyDownWallMs < 0 && recording && output.soundAvailable())
            keyDownWallMs = wallMs;
    });
    timer.setInterval(50);
    wall.start();
    output.StartAudio(output.clock().now());
    timer.setEnabled(true);
    QTest::qWait(500);

    // The server goes away while keying: the output says so, and the keying's time runs on.
    server.kill();
    const qint64 killedMs = wall.elapsed();
    const Nanos clockAtKill = output.clock().now();
    QTRY_VERIFY_WITH_TIMEOUT(!output.soundAvailable(), 5000);
    QCOMPARE(changes, QList<bool>{false});
    QVERIFY(!output.soundProblem().isEmpty());
    QTest::qWait(1500);
    const double silentWallMs = double(wall.elapsed() - killedMs);
    const double silentClockMs = double((output.clock().now() - clockAtKill).count()) / 1e6;
    QVERIFY2(silentClockMs > silentWallMs - MaxLeapMs && silentClockMs < silentWallMs + MaxLeapMs,
             qPrintable(QStringLiteral("clock ran %1 ms in %2 ms").arg(silentClockMs).arg(silentWallMs)));

    // The server comes back: a recorder on its monitor, and the output finds the server by itself.
    QVERIFY(server.start());
    const QString path = dir.filePath(QStringLiteral("monitor.wav"));
    QProcess recorder;
    QTRY_VERIFY_WITH_TIMEOUT((recorder.state() != QProcess::NotRunning || server.record(recorder, path)) &&
                                 QFileInfo(path).size() > 4096,
                             10000);
    // The recording's start on the wall clock, from what it holds when first seen.
    const qint64 recordingStartMs = wall.elapsed() - (QFileInfo(path).size() - 44) / 2 * 1000 / MonitorRate;
    recording = true;
    QTRY_VERIFY_WITH_TIMEOUT(output.soundAvailable(), 5000);
    QCOMPARE(changes, (QList<bool>{false, true}));
    QVERIFY(output.soundProblem().isEmpty());

    // The next key-down is heard at once, not seconds later.
    QTRY_VERIFY_WITH_TIMEOUT(keyDownWallMs >= 0, 5000);
    std::vector<short> samples;
    int rate = 0;
    QTRY_VERIFY_WITH_TIMEOUT(readWav(path, samples, rate) && firstToneSample(samples) >= 0, 10000);
    keying = false;
    output.setPaused(true, output.clock().now());
    const double heardMs = double(recordingStartMs) + double(firstToneSample(samples)) * 1000.0 / rate;
    const double delayMs = heardMs - double(keyDownWallMs);
    QVERIFY2(delayMs < 1000, qPrintable(QStringLiteral("heard %1 ms after the key-down").arg(delayMs)));
    recorder.terminate();
    recorder.waitForFinished();
    timer.setEnabled(false);

    QVERIFY(!wentBack);
    QVERIFY2(worstLeapMs < MaxLeapMs, qPrintable(QStringLiteral("the clock leapt %1 ms").arg(worstLeapMs)));
    // Nor did it stand still while the returning server took its time to start playing: the run's time
    // has kept pace with the wall clock through the outage and the reopening.
    const double outageWallMs = double(wall.elapsed() - killedMs);
    const double outageClockMs = double((output.clock().now() - clockAtKill).count()) / 1e6;
    QVERIFY2(std::abs(outageClockMs - outageWallMs) < MaxLeapMs,
             qPrintable(QStringLiteral("clock ran %1 ms in %2 ms").arg(outageClockMs).arg(outageWallMs)));
}

void TestLiveKeying::fullQueueKeepsEveryEdge()
{
    // More edges ahead than the queue to the audio thread holds: the rest wait on the main thread and
    // every one is heard; none is dropped (a lost key-up would leave the tone on).
    // A server that runs dry (on a loaded machine its own threads may wait for the processor) leaves a gap in what
    // it plays, and says so: that recording cannot show the keying, so the edges are played again.
    constexpr int Attempts = 3;
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        bool serverRanDry = false;
        playFullQueue(serverRanDry);
        if (QTest::currentTestFailed() || !serverRanDry)
            return;
        qWarning("the server ran dry in attempt %d of %d", attempt, Attempts);
    }
    QFAIL("the server ran dry in every attempt");
}

void TestLiveKeying::playFullQueue(bool& serverRanDry)
{
    MonitorRecording monitor;
    QVERIFY2(monitor.start(), "parec is missing or records nothing");
    const QString path = monitor.path();

    constexpr int Edges = 1300;
    constexpr int ToneHz = 2400;
    RtAudioOutput output;
    output.setToneFrequency(ToneHz);
    output.setTimbre(Timbre::Sine);
    output.setRampMs(0);
    QVERIFY2(output.openStream(), qPrintable(output.lastError()));
    const Nanos start = output.clock().now() + millis(200);
    output.StartAudio(start);
    for (int i = 0; i < Edges; ++i)
        output.setPaused(i % 2 == 1, start + millis(5) * i);
    QVERIFY(output.overflowEvents() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(output.overflowEvents(), std::size_t(0), 15000);

    // Wait on the keying's clock until the last edge has left the server, then until the recorder has written
    // a little more than that; the recording is read once, whole.
    const Nanos heardBy = start + millis(5) * (Edges - 1) + output.outputLatency() + millis(500);
    QTRY_VERIFY_WITH_TIMEOUT(output.clock().now() > heardBy, 30000);
    const qint64 sizeThen = QFileInfo(path).size();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > sizeThen + MonitorRate / 5 * 2, 10000);
    monitor.stop();

    std::vector<short> samples;
    int rate = 0;
    QVERIFY(readWav(path, samples, rate));
    const std::vector<Segment> segments = measuredSegments(samples, rate, ToneHz);
    // An edge handed over late would be the program's fault, a gap in the sound is the server's.
    QCOMPARE(output.lateEvents(), std::int64_t(0));
    serverRanDry = output.underflows() > 0;
    if (serverRanDry)
        return;
    QString faults;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (std::abs(segments[i].ms - 5) >= 0.5 && faults.size() < 400)
            faults += QStringLiteral(" %1:%2").arg(i).arg(segments[i].ms, 0, 'f', 3);
    }
    const QString report = QStringLiteral("%1 segments; off:%2").arg(segments.size()).arg(faults);
    // Marks and the spaces between them; the tone ends with the last key-up.
    QVERIFY2(segments.size() == std::size_t(Edges - 1), qPrintable(report));
    QVERIFY(segments.front().mark && segments.back().mark);
    QVERIFY2(faults.isEmpty(), qPrintable(report));
}

void TestLiveKeying::onlyTheAudioThreadIsRaised()
{
    // The thread that opens the stream (the window's) keeps its scheduling; the thread that renders gets what
    // the system grants.
    const ThreadScheduling before = schedulingOf(::gettid());
    RtAudioOutput output;
    QVERIFY2(output.openStream(), qPrintable(output.lastError()));
    output.StartAudio(output.clock().now());
    const std::int64_t rendered = output.framesRendered();
    QTRY_VERIFY_WITH_TIMEOUT(output.framesRendered() > rendered + 4096, 10000);
    QCOMPARE(schedulingOf(::gettid()), before);
    const QList<pid_t> realTime = realTimeThreads();
    QVERIFY(!realTime.contains(::gettid()));
    if (grantableAudioThreadUrgency() == AudioThreadUrgency::RealTime) {
        QCOMPARE(output.audioThreadUrgency(), AudioThreadUrgency::RealTime);
        QCOMPARE(realTime.size(), 1);
    }
}

void TestLiveKeying::keyingThreadRunsRaisedWhilePlaying()
{
    // A playback keys on the calling thread raised as the window's is, never in real time, and puts it back.
    const ThreadScheduling before = schedulingOf(::gettid());
    {
        const RaisedKeyingThread keying;
        const ThreadScheduling during = schedulingOf(::gettid());
        QCOMPARE(during.policy, before.policy);
        if (keying.raised())
            QVERIFY(during.nice < before.nice);
        else
            QCOMPARE(during, before);
    }
    QCOMPARE(schedulingOf(::gettid()), before);
}

void TestLiveKeying::drainPlaysOutWhatTheServerHolds()
{
    // Draining renders nothing more: the server plays what it holds and the stream closes, instead of being fed
    // silence until the server gives up waiting for it to run out.
    RtAudioOutput output;
    QVERIFY2(output.openStream(), qPrintable(output.lastError()));
    output.StartAudio(output.clock().now());
    QTRY_VERIFY_WITH_TIMEOUT(output.framesRendered() > 4096, 10000);
    const std::int64_t before = output.framesRendered();
    const std::int64_t underflowsBefore = output.underflows();
    output.drainAndClose();
    QVERIFY(!output.streamOpen());
    const std::int64_t serverFrames = std::int64_t(output.buffering().periods) * output.buffering().periodFrames;
    QVERIFY2(output.framesRendered() - before <= serverFrames,
             qPrintable(QStringLiteral("%1 frames rendered while draining").arg(output.framesRendered() - before)));
    // Running out at the end of a drain is no dry run.
    QCOMPARE(output.underflows(), underflowsBefore);
}

void TestLiveKeying::bandNoiseSoundsThroughTheRun()
{
    MonitorRecording monitor;
    QVERIFY2(monitor.start(), "parec is missing or records nothing");
    const QString path = monitor.path();

    KeyingParameters keying;
    keying.lettersPerMinute = 100;
    keying.timbre = Timbre::Sine;
    keying.toneHz = 600;
    BandConditionSettings band;
    constexpr double SnrDb = 10;
    band.snrDb = SnrDb;
    QString error;
    QVERIFY2(playText(QByteArrayLiteral("E E E"), keying, &error, band), qPrintable(error));

    std::vector<short> samples;
    int rate = 0;
    // The stream ends with the run: the recording goes quiet again after it.
    auto recorded = [&] {
        samples.clear();
        if (!readWav(path, samples, rate) || samples.empty())
            return false;
        const auto last = std::find_if(samples.rbegin(), samples.rend(), [](short s) { return s != 0; });
        return last != samples.rend() && last - samples.rbegin() > rate / 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(recorded(), 10000);
    monitor.stop();

    const auto first = std::find_if(samples.begin(), samples.end(), [](short s) { return s != 0; });
    const auto last = std::find_if(samples.rbegin(), samples.rend(), [](short s) { return s != 0; }).base();
    QVERIFY(first < last);
    // Every tenth of a second of the run holds noise, the gaps between the letters too; the quietest (a gap,
    // noise alone) has about the noise's power.
    const std::ptrdiff_t window = rate / 10;
    double quietest = 1e300;
    for (auto at = first + rate / 5; at + window <= last - rate / 5; at += window / 2) {
        double sum = 0;
        for (auto i = at; i < at + window; ++i)
            sum += double(*i) * *i;
        quietest = std::min(quietest, sum / double(window));
    }
    QVERIFY(quietest < 1e300);
    const double signalPower = double(ToneGenerator::Amplitude) * ToneGenerator::Amplitude / 2;
    const double measured = 10 * std::log10(signalPower / quietest);
    QVERIFY2(measured > SnrDb - 1 && measured < SnrDb + 3, qPrintable(QString::number(measured)));
}

QTEST_GUILESS_MAIN(TestLiveKeying)
#include "tst_livekeying.moc"
