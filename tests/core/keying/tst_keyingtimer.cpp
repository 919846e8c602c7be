#include "core/keying/KeyingTimer.h"

#include <QEventLoop>
#include <QTest>

using namespace piltrane;

namespace {

long long ms(Nanos t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t).count();
}

/// A real (not virtual) clock that stands where it is put, as the sound card's clock may stand a little behind
/// the system's between two of its reports.
class HeldClock : public Clock
{
public:
    Nanos now() const override { return at; }
    Nanos at{0};
};

} // namespace

class TestKeyingTimer : public QObject
{
    Q_OBJECT

private slots:
    void firstTickOneIntervalAfterEnabling();
    void intervalSetInTickCountsFromItsDeadline();
    void sameIntervalOutsideTickKeepsWaiting();
    void differentIntervalOutsideTickRestartsWait();
    void zeroIntervalTicksAtOnce();
    void disabledTimerDoesNotTick();
    void throwingHandlerIsSwallowed();
    void ticksFromEventLoopOnePerPass();
    void realClockTicksInOrder();
    void tickHandledWhenAlmostDue_data();
    void tickHandledWhenAlmostDue();
    void virtualClockTicksAtTheDeadlineWhateverTheHandOver();
    void stampClockGivesTheTicksMomentAndNeverGoesBack();
};

void TestKeyingTimer::firstTickOneIntervalAfterEnabling()
{
    VirtualClock clock;
    clock.advanceTo(millis(1000));
    KeyingTimer timer(clock);
    QList<long long> ticks;
    timer.setOnTimer([&] { ticks << ms(timer.stamp()); });
    timer.setInterval(50);
    timer.setEnabled(true);
    QVERIFY(timer.fireNext());
    QVERIFY(timer.fireNext());
    QCOMPARE(ticks, (QList<long long>{1050, 1100}));
}

void TestKeyingTimer::intervalSetInTickCountsFromItsDeadline()
{
    VirtualClock clock;
    KeyingTimer timer(clock);
    const QList<int> intervals{300, 100, 0, 700};
    int i = 0;
    QList<long long> ticks;
    timer.setOnTimer([&] {
        ticks << ms(timer.stamp());
        if (i < intervals.size())
            timer.setInterval(intervals[i++]);
    });
    timer.setInterval(50);
    timer.setEnabled(true);
    for (int n = 0; n < 6; ++n)
        QVERIFY(timer.fireNext());
    // 50, +300, +100, +0, +700, then the last interval repeats.
    QCOMPARE(ticks, (QList<long long>{50, 350, 450, 450, 1150, 1850}));
}

void TestKeyingTimer::sameIntervalOutsideTickKeepsWaiting()
{
    VirtualClock clock;
    KeyingTimer timer(clock);
    timer.setInterval(100);
    timer.setEnabled(true);
    clock.advanceTo(millis(60));
    timer.setInterval(100);
    QCOMPARE(ms(timer.nextDeadline()), 100);
}

void TestKeyingTimer::differentIntervalOutsideTickRestartsWait()
{
    VirtualClock clock;
    KeyingTimer timer(clock);
    timer.setInterval(100);
    timer.setEnabled(true);
    clock.advanceTo(millis(60));
    timer.setInterval(80);
    QCOMPARE(ms(timer.nextDeadline()), 140);
}

void TestKeyingTimer::zeroIntervalTicksAtOnce()
{
    VirtualClock clock;
    clock.advanceTo(millis(5));
    KeyingTimer timer(clock);
    int ticks = 0;
    timer.setOnTimer([&] { ++ticks; });
    timer.setInterval(0);
    timer.setEnabled(true);
    QVERIFY(timer.fireNext());
    QCOMPARE(ticks, 1);
    QCOMPARE(ms(clock.now()), 5);
}

void TestKeyingTimer::disabledTimerDoesNotTick()
{
    VirtualClock clock;
    KeyingTimer timer(clock);
    int ticks = 0;
    timer.setOnTimer([&] {
        ++ticks;
        timer.setEnabled(false);
    });
    timer.setInterval(10);
    QVERIFY(!timer.fireNext());
    timer.setEnabled(true);
    QVERIFY(timer.fireNext());
    QVERIFY(!timer.fireNext());
    QCoreApplication::processEvents();
    QCOMPARE(ticks, 1);
}

void TestKeyingTimer::throwingHandlerIsSwallowed()
{
    VirtualClock clock;
    KeyingTimer timer(clock);
    int ticks = 0;
    timer.setOnTimer([&] {
        ++ticks;
        timer.setInterval(20);
        throw std::runtime_error("fails");
    });
    timer.setInterval(10);
    timer.setEnabled(true);
    QVERIFY(timer.fireNext());
    QVERIFY(timer.fireNext());
    QCOMPARE(ticks, 2);
    QCOMPARE(ms(clock.now()), 30);
}

void TestKeyingTimer::ticksFromEventLoopOnePerPass()
{
    // Code waiting in a nested loop for a flag must see every tick: one tick per pass.
    VirtualClock clock;
    KeyingTimer timer(clock);
    int ticks = 0;
    timer.setOnTimer([&] { ++ticks; });
    timer.setInterval(0);
    timer.setEnabled(true);
    QEventLoop loop;
    for (int pass = 1; pass <= 5; ++pass) {
        const int before = ticks;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
        QCOMPARE(ticks, before + 1);
    }
}

void TestKeyingTimer::realClockTicksInOrder()
{
    SteadyClock clock;
    KeyingTimer timer(clock);
    QList<Nanos> deadlines;
    timer.setOnTimer([&] {
        deadlines << timer.stamp();
        QVERIFY(clock.now() >= timer.stamp()); // never early
        if (deadlines.size() == 3)
            timer.setEnabled(false);
    });
    timer.setInterval(5);
    timer.setEnabled(true);
    QTRY_COMPARE(deadlines.size(), 3);
    QCOMPARE(deadlines[1] - deadlines[0], millis(5));
    QCOMPARE(deadlines[2] - deadlines[1], millis(5));
}

void TestKeyingTimer::tickHandledWhenAlmostDue_data()
{
    QTest::addColumn<int>("aheadMs");
    QTest::addColumn<int>("behindUs");
    QTest::addColumn<bool>("ticksWhileBehind");
    QTest::newRow("half a millisecond behind the deadline") << 0 << 500 << true;
    QTest::newRow("just under two milliseconds behind the deadline") << 0 << 1999 << true;
    QTest::newRow("five milliseconds behind the deadline") << 0 << 5000 << false;
    QTest::newRow("handled 20 ms ahead: at that point") << 20 << 0 << true;
    QTest::newRow("handled 20 ms ahead: half a millisecond before that") << 20 << 500 << true;
    QTest::newRow("handled 20 ms ahead: five milliseconds before that") << 20 << 5000 << false;
}

void TestKeyingTimer::tickHandledWhenAlmostDue()
{
    // The keying's clock may stand a little behind the system's when the timer wakes. A tick keys at its deadline
    // whenever it is handled, so one that is almost due is handled at once instead of waking again for the rest;
    // a timer told to handle ticks ahead of their deadlines does so that much earlier.
    QFETCH(int, aheadMs);
    QFETCH(int, behindUs);
    QFETCH(bool, ticksWhileBehind);
    HeldClock clock;
    KeyingTimer timer(clock);
    timer.setHandleAhead(millis(aheadMs));
    QList<Nanos> stamps;
    timer.setOnTimer([&] {
        stamps << timer.stamp();
        timer.setEnabled(false);
    });
    timer.setInterval(30);
    timer.setEnabled(true);
    const Nanos handOverPoint = millis(30 - aheadMs);
    clock.at = handOverPoint - std::chrono::microseconds(behindUs);
    if (ticksWhileBehind) {
        QTRY_COMPARE(stamps.size(), 1);
    } else {
        QTest::qWait(50);
        QCOMPARE(stamps.size(), 0);
        clock.at = handOverPoint;
        QTRY_COMPARE(stamps.size(), 1);
    }
    QCOMPARE(stamps.front(), millis(30));
}

void TestKeyingTimer::virtualClockTicksAtTheDeadlineWhateverTheHandOver()
{
    // Tests and the offline renderer keep their exact time: the clock jumps to each deadline, as before.
    VirtualClock clock;
    KeyingTimer timer(clock);
    timer.setHandleAhead(millis(20));
    QList<long long> nowAtTick;
    timer.setOnTimer([&] { nowAtTick << ms(clock.now()); });
    timer.setInterval(50);
    timer.setEnabled(true);
    QVERIFY(timer.fireNext());
    // The second tick from the event loop, as a run's ticks come.
    timer.setOnTimer([&] {
        nowAtTick << ms(clock.now());
        timer.setEnabled(false);
    });
    QTRY_COMPARE(nowAtTick.size(), 2);
    QCOMPARE(nowAtTick, (QList<long long>{50, 100}));
}

void TestKeyingTimer::stampClockGivesTheTicksMomentAndNeverGoesBack()
{
    // What a tick handled ahead measures counts from its deadline; after it, time does not run backwards.
    HeldClock clock;
    KeyingTimer timer(clock);
    TimerStampClock stampClock(timer);
    timer.setHandleAhead(millis(20));
    QList<long long> inTick;
    timer.setOnTimer([&] {
        inTick << ms(stampClock.now());
        timer.setEnabled(false);
    });
    timer.setInterval(30);
    timer.setEnabled(true);
    clock.at = millis(10);
    QTRY_COMPARE(inTick.size(), 1);
    QCOMPARE(inTick.front(), 30LL);
    QCOMPARE(ms(stampClock.now()), 30LL);
    clock.at = millis(45);
    QCOMPARE(ms(stampClock.now()), 45LL);
}

QTEST_GUILESS_MAIN(TestKeyingTimer)
#include "tst_keyingtimer.moc"
