#include "core/keying/ElementTiming.h"

#include <QTest>

using namespace piltrane;

Q_DECLARE_METATYPE(piltrane::RhythmInputs)
Q_DECLARE_METATYPE(piltrane::ElementTimes)

namespace {

RhythmInputs plain(int ratio = 50, int dash = 300, int charSpace = 300, int wordSpace = 700)
{
    return {ratio, dash, charSpace, wordSpace, false, 60};
}

RhythmInputs farnsworth(int speed, int ratio = 50, int dash = 300)
{
    return {ratio, dash, 300, 700, true, speed};
}

} // namespace

class TestElementTiming : public QObject
{
    Q_OBJECT

private slots:
    void times_data();
    void times();
    void farnsworthFields_data();
    void farnsworthFields();
    void zeroSpeedBecomesSixty();
    void showTargetSpeed_data();
    void showTargetSpeed();
    void unitConversions();
};

void TestElementTiming::times_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<RhythmInputs>("rhythm");
    QTest::addColumn<ElementTimes>("expected");

    QTest::newRow("60 standard 1:3:1:3:7") << 60 << plain() << ElementTimes{100, 300, 100, 200, 400};
    QTest::newRow("45 truncates the unit") << 45 << plain() << ElementTimes{133, 399, 133, 266, 532};
    QTest::newRow("ratio 60 lengthens dot and dash") << 60 << plain(60) << ElementTimes{120, 320, 80, 200, 400};
    QTest::newRow("ratio 10") << 60 << plain(10) << ElementTimes{20, 220, 180, 200, 400};
    QTest::newRow("600 unit 10") << 600 << plain() << ElementTimes{10, 30, 10, 20, 40};
    QTest::newRow("1 unit 6000") << 1 << plain() << ElementTimes{6000, 18000, 6000, 12000, 24000};
    QTest::newRow("ratio 90 at 600 keeps a 2 ms gap") << 600 << plain(90) << ElementTimes{18, 38, 2, 20, 40};
    QTest::newRow("word space 300 gives a zero word gap")
        << 60 << plain(50, 300, 300, 300) << ElementTimes{100, 300, 100, 200, 0};
    QTest::newRow("dash 150, spaces 150") << 60 << plain(50, 150, 150, 700) << ElementTimes{100, 150, 100, 50, 400};
    QTest::newRow("above 6000 the unit is clamped to 1") << 7000 << plain() << ElementTimes{1, 3, 1, 2, 4};
    QTest::newRow("farnsworth 25 with 60") << 25 << farnsworth(60) << ElementTimes{100, 300, 100, 1158, 2542};
    QTest::newRow("farnsworth equal speeds: plain") << 60 << farnsworth(60) << ElementTimes{100, 300, 100, 200, 400};
    QTest::newRow("farnsworth below speed: plain") << 100 << farnsworth(60) << ElementTimes{60, 180, 60, 120, 240};
    QTest::newRow("farnsworth ignores typed spaces when it applies")
        << 25 << RhythmInputs{50, 300, 900, 2000, true, 60} << ElementTimes{100, 300, 100, 1158, 2542};
    QTest::newRow("farnsworth plain case resets typed spaces")
        << 60 << RhythmInputs{50, 300, 900, 2000, true, 60} << ElementTimes{100, 300, 100, 200, 400};
}

void TestElementTiming::times()
{
    QFETCH(int, speed);
    QFETCH(RhythmInputs, rhythm);
    QFETCH(ElementTimes, expected);
    const ElementTimes t = ComputeElementTimes(speed, rhythm).times;
    QCOMPARE(t.dot, expected.dot);
    QCOMPARE(t.dash, expected.dash);
    QCOMPARE(t.elementGap, expected.elementGap);
    QCOMPARE(t.letterGap, expected.letterGap);
    QCOMPARE(t.wordGap, expected.wordGap);
}

void TestElementTiming::farnsworthFields_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<RhythmInputs>("rhythm");
    QTest::addColumn<int>("charSpace"); // -1: the computation leaves the field alone
    QTest::addColumn<int>("wordSpace");
    QTest::newRow("25 with 60 stretches the spacing") << 25 << farnsworth(60) << 1398 << 3262;
    QTest::newRow("equal speeds reset to standard") << 60 << farnsworth(60) << 300 << 700;
    QTest::newRow("off leaves the fields") << 25 << plain(50, 300, 900, 2000) << -1 << -1;
}

void TestElementTiming::farnsworthFields()
{
    QFETCH(int, speed);
    QFETCH(RhythmInputs, rhythm);
    QFETCH(int, charSpace);
    QFETCH(int, wordSpace);
    const TimingResult r = ComputeElementTimes(speed, rhythm);
    QCOMPARE(r.charSpaceField.value_or(-1), charSpace);
    QCOMPARE(r.wordSpaceField.value_or(-1), wordSpace);
}

void TestElementTiming::zeroSpeedBecomesSixty()
{
    const TimingResult r = ComputeElementTimes(0, plain());
    QCOMPARE(r.effectiveSpeed, 60);
    QCOMPARE(r.times, (ElementTimes{100, 300, 100, 200, 400}));
}

void TestElementTiming::showTargetSpeed_data()
{
    QTest::addColumn<int>("lpm");
    QTest::addColumn<bool>("inWpm");
    QTest::addColumn<int>("shown"); // -1: nothing shown
    QTest::newRow("45 lpm") << 45 << false << 45;
    QTest::newRow("45 in wpm") << 45 << true << 9;
    QTest::newRow("350 realises 352") << 350 << false << 352;
    QTest::newRow("550 realises 600") << 550 << false << 600;
    QTest::newRow("550 in wpm") << 550 << true << 120;
    QTest::newRow("zero shows nothing") << 0 << false << -1;
    QTest::newRow("above 6000 shows nothing") << 6001 << false << -1;
    QTest::newRow("negative shows nothing") << -5 << true << -1;
}

void TestElementTiming::showTargetSpeed()
{
    QFETCH(int, lpm);
    QFETCH(bool, inWpm);
    QFETCH(int, shown);
    QCOMPARE(ShowTargetSpeed(lpm, inWpm).value_or(-1), shown);
}

void TestElementTiming::unitConversions()
{
    QCOMPARE(lpmToWpm(45), 9);
    QCOMPARE(lpmToWpm(47), 9);
    QCOMPARE(lpmToWpm(48), 10);
    QCOMPARE(lpmToWpm(27), 5);  // 5.4
    QCOMPARE(lpmToWpm(62), 12); // 12.4
    QCOMPARE(lpmToWpm(63), 13); // 12.6
    QCOMPARE(lpmToWpm(25), 5);
    QCOMPARE(wpmToLpm(20), 100);
}

QTEST_GUILESS_MAIN(TestElementTiming)
#include "tst_elementtiming.moc"
