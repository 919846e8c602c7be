// The key picture moves when the tone it shows is heard: each change waits the output's latency after the
// moment it was keyed, on the keying's clock.
#include "gui/mainwindow/KeyPicture.h"

#include "core/keying/KeyingTimer.h"

#include "RecordingOutput.h"

#include <QTest>

using namespace piltrane;

namespace {

/// A recording output that is heard `latency` after each time stamp.
class LateOutput : public test::RecordingOutput
{
public:
    Nanos latency{0};
    Nanos outputLatency() const override { return latency; }
};

struct Keyed
{
    bool pressed;
    int atMs;
    int latencyMs;
};

struct Shown
{
    int atMs;
    bool pressed;
};

} // namespace

Q_DECLARE_METATYPE(QList<Keyed>)
Q_DECLARE_METATYPE(QList<Shown>)

class TestKeyPicture : public QObject
{
    Q_OBJECT

private slots:
    void scheduleShowsEachChangeWhenHeard_data();
    void scheduleShowsEachChangeWhenHeard();
    void nextChangeIsTheEarliestWaiting();
    void viewFollowsTheSoundOnTheKeyingClock_data();
    void viewFollowsTheSoundOnTheKeyingClock();
};

void TestKeyPicture::scheduleShowsEachChangeWhenHeard_data()
{
    QTest::addColumn<QList<Keyed>>("keyed");
    QTest::addColumn<QList<Shown>>("shown");

    QTest::newRow("no latency: at once") << QList<Keyed>{{true, 100, 0}, {false, 160, 0}}
                                         << QList<Shown>{{99, false}, {100, true}, {159, true}, {160, false}};
    QTest::newRow("35 ms: each change 35 ms later")
        << QList<Keyed>{{true, 100, 35}, {false, 160, 35}}
        << QList<Shown>{{134, false}, {135, true}, {194, true}, {195, false}};
    QTest::newRow("a dot shorter than the latency still shows")
        << QList<Keyed>{{true, 100, 40}, {false, 120, 40}, {true, 140, 40}}
        << QList<Shown>{{139, false}, {140, true}, {159, true}, {160, false}, {179, false}, {180, true}};
    QTest::newRow("a shrinking latency never shows a later change first")
        << QList<Keyed>{{true, 100, 50}, {false, 110, 10}, {true, 200, 10}}
        << QList<Shown>{{149, false}, {150, false}, {209, false}, {210, true}};
    QTest::newRow("a negative latency counts as none")
        << QList<Keyed>{{true, 100, -20}} << QList<Shown>{{99, false}, {100, true}};
}

void TestKeyPicture::scheduleShowsEachChangeWhenHeard()
{
    QFETCH(QList<Keyed>, keyed);
    QFETCH(QList<Shown>, shown);
    KeyPictureSchedule schedule;
    for (const Keyed& k : keyed)
        schedule.keyed(k.pressed, millis(k.atMs), millis(k.latencyMs));
    QCOMPARE(schedule.lastKeyed(), keyed.back().pressed);
    for (const Shown& s : shown)
        QVERIFY2(schedule.shownAt(millis(s.atMs)) == s.pressed, qPrintable(QString::number(s.atMs)));
    QVERIFY(!schedule.nextChange());
}

void TestKeyPicture::nextChangeIsTheEarliestWaiting()
{
    KeyPictureSchedule schedule;
    QVERIFY(!schedule.nextChange());
    schedule.keyed(true, millis(100), millis(30));
    schedule.keyed(false, millis(150), millis(30));
    QCOMPARE(*schedule.nextChange(), millis(130));
    QVERIFY(schedule.shownAt(millis(130)));
    QCOMPARE(*schedule.nextChange(), millis(180));
    QVERIFY(!schedule.shownAt(millis(180)));
    QVERIFY(!schedule.nextChange());
}

void TestKeyPicture::viewFollowsTheSoundOnTheKeyingClock_data()
{
    QTest::addColumn<int>("latencyMs");
    QTest::newRow("a file: no latency") << 0;
    QTest::newRow("the audio server: 35 ms") << 35;
}

void TestKeyPicture::viewFollowsTheSoundOnTheKeyingClock()
{
    QFETCH(int, latencyMs);
    // As the keying does it: a tick keys the picture at its deadline, on a clock that moves only when told.
    VirtualClock clock;
    KeyingTimer timer(clock);
    timer.setManual(true);
    LateOutput output;
    output.latency = millis(latencyMs);
    KeyPictureView view;
    view.setKeying(&timer, &output);
    bool down = false;
    timer.setOnTimer([&] {
        down = !down;
        if (down)
            view.keyPressed();
        else
            view.keyReleased();
    });
    timer.setInterval(60);
    timer.setEnabled(true);

    QVERIFY(timer.fireNext()); // key down at 60 ms
    QCOMPARE(view.isPressed(), latencyMs == 0);
    clock.advanceTo(millis(60 + latencyMs) - Nanos(1));
    QTest::qWait(latencyMs + 20);
    QCOMPARE(view.isPressed(), latencyMs == 0);
    // Once the keying's clock has passed the moment the tone is heard, the picture shows it.
    clock.advanceTo(millis(60 + latencyMs));
    QTRY_VERIFY(view.isPressed());

    QVERIFY(timer.fireNext()); // key up at 120 ms
    QCOMPARE(view.isPressed(), latencyMs != 0);
    clock.advanceTo(millis(120 + latencyMs));
    QTRY_VERIFY(!view.isPressed());
}

QTEST_MAIN(TestKeyPicture)
#include "tst_keypicture.moc"
