// Plays through the system's audio server and records what it played: the keying heard is the keying meant.
// Runs through the private server that the test script starts; skipped when run without it.
#include "audio/RtAudioOutput.h"
#include "audio/TextPlayback.h"

#include "KeyingExpectation.h"
#include "MonitorRecorder.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace piltrane;
using namespace piltrane::test;

class TestLiveKeying : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void recordedDurationsMatch();
    void withoutServerKeyingGoesOnSilently();
    void serverGoingAwayIsNoticed();
};

void TestLiveKeying::init()
{
    if (qEnvironmentVariableIsEmpty("PILTRANE_AUDIO_SERVER"))
        QSKIP("needs the private audio server that scripts/test.sh starts");
}

void TestLiveKeying::recordedDurationsMatch()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("monitor.wav"));
    QProcess recorder;
    QVERIFY2(startMonitorRecording(recorder, path), "parec is missing");
    // Play only once the recorder is taking data.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 4096, 10000);

    KeyingParameters keying;
    keying.lettersPerMinute = 150;
    keying.rhythm.farnsworth = false;
    keying.timbre = Timbre::Sine;
    keying.toneHz = 600; // 80 frames to the period at the recorder's rate
    const QByteArray text("PARIS CQ 5NN");
    QString error;
    QVERIFY2(playText(text, keying, &error), qPrintable(error));

    const std::vector<Segment> want = expectedSegments(text, elementTimesFor(keying));
    std::vector<short> samples;
    int rate = 0;
    auto recorded = [&] {
        samples.clear();
        return readWav(path, samples, rate) && measuredSegments(samples, rate, keying.toneHz).size() >= want.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(recorded(), 10000);
    recorder.terminate();
    recorder.waitForFinished();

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
        QVERIFY(!output.openStream());
        QVERIFY(!output.lastError().isEmpty());
        output.StartAudio(output.clock().now()); // tries again, quietly
        output.setPaused(false, output.clock().now());
        const Nanos before = output.clock().now();
        QTRY_VERIFY(output.clock().now() > before + millis(20));

        // A server that appears later is found, and the keying's time carries on without a jump back.
        qputenv("PULSE_SERVER", saved);
        const Nanos silentTime = output.clock().now();
        QVERIFY(output.openStream());
        QVERIFY(output.clock().now() >= silentTime);
        output.StartAudio(output.clock().now());
        QVERIFY(output.active());
    }
    qputenv("PULSE_SERVER", saved);
}

void TestLiveKeying::serverGoingAwayIsNoticed()
{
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

QTEST_GUILESS_MAIN(TestLiveKeying)
#include "tst_livekeying.moc"
