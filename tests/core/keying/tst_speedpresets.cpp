/*
 * Table-driven Qt tests of nextSpeedPreset and nextFarnsworthPreset, which map any int speed to
 * the preset a double-click moves to. Each _data slot lists input and expected pairs, and the
 * matching slot fetches and compares them. speedPresetsCycle chains the call from 25 to show that
 * repeated steps visit each preset in turn and wrap back.
 */
#include "core/keying/SpeedPresets.h"

#include <QTest>

#include <climits>

using namespace piltrane;

class TestSpeedPresets : public QObject
{
    Q_OBJECT

private slots:
    void speedPreset_data();
    void speedPreset();
    void speedPresetsCycle();
    void farnsworthPreset_data();
    void farnsworthPreset();
};

void TestSpeedPresets::speedPreset_data()
{
    // Each row pairs a speed with the preset expected next. A speed already on a preset moves to
    // the next preset. A speed between two presets snaps to one of them, and the rows mark where
    // the lower one stops.
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("next");

    // Every row boundary: the last speed of a row and the first of the next.
    QTest::newRow("most negative") << INT_MIN << 240;
    // The split for low values lies between -1 and 0: negative speeds go to the top preset 240,
    // while 0 to 24 go to the lowest, 25.
    QTest::newRow("-1") << -1 << 240;
    QTest::newRow("0") << 0 << 25;
    QTest::newRow("24") << 24 << 25;
    // On a preset the result is the following preset, so 25 gives 45, not 25.
    QTest::newRow("25 preset") << 25 << 45;
    QTest::newRow("26") << 26 << 25;
    QTest::newRow("30") << 30 << 25;
    // 35 is the first speed between 25 and 45 that snaps up to 45 instead of back to 25. The same
    // split falls at 52/53, 90/91, 149/150 and 209/210.
    QTest::newRow("34") << 34 << 25;
    QTest::newRow("35") << 35 << 45;
    QTest::newRow("44") << 44 << 45;
    QTest::newRow("45 preset") << 45 << 60;
    QTest::newRow("46") << 46 << 45;
    QTest::newRow("52") << 52 << 45;
    QTest::newRow("53") << 53 << 60;
    QTest::newRow("59") << 59 << 60;
    QTest::newRow("60 preset") << 60 << 120;
    QTest::newRow("61") << 61 << 60;
    QTest::newRow("90") << 90 << 60;
    QTest::newRow("91") << 91 << 120;
    QTest::newRow("100") << 100 << 120;
    QTest::newRow("119") << 119 << 120;
    QTest::newRow("120 preset") << 120 << 180;
    QTest::newRow("121") << 121 << 120;
    QTest::newRow("149") << 149 << 120;
    QTest::newRow("150") << 150 << 180;
    QTest::newRow("179") << 179 << 180;
    QTest::newRow("180 preset") << 180 << 240;
    QTest::newRow("181") << 181 << 180;
    QTest::newRow("209") << 209 << 180;
    QTest::newRow("210") << 210 << 240;
    QTest::newRow("239") << 239 << 240;
    // Only the top preset wraps round to the lowest. Anything above 240, up to INT_MAX, lands on
    // 240 itself.
    QTest::newRow("240 preset wraps") << 240 << 25;
    QTest::newRow("241") << 241 << 240;
    QTest::newRow("600") << 600 << 240;
    QTest::newRow("largest") << INT_MAX << 240;
}

void TestSpeedPresets::speedPreset()
{
    // QFETCH reads the current row's columns by name, so the names must match the addColumn calls
    // in speedPreset_data.
    QFETCH(int, speed);
    QFETCH(int, next);
    QCOMPARE(nextSpeedPreset(speed), next);
}

void TestSpeedPresets::speedPresetsCycle()
{
    // Double-clicking again and again walks through the presets and comes back.
    QList<int> seen;
    // Seven steps from 25 record the start and six results. The list must show all six presets in
    // rising order and then 25 again.
    int speed = 25;
    for (int i = 0; i < 7; ++i) {
        seen.append(speed);
        speed = nextSpeedPreset(speed);
    }
    QCOMPARE(seen, (QList<int>{25, 45, 60, 120, 180, 240, 25}));
}

void TestSpeedPresets::farnsworthPreset_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("next");

    // Farnsworth presets are 60, 65, 75 and 90. Anything below 60, INT_MIN included, goes to 60. A
    // speed between presets goes up to the next one. 90 and everything above it wrap to 60.
    QTest::newRow("most negative") << INT_MIN << 60;
    QTest::newRow("30 minimum") << 30 << 60;
    QTest::newRow("59") << 59 << 60;
    QTest::newRow("60 preset") << 60 << 65;
    QTest::newRow("64") << 64 << 65;
    QTest::newRow("65 preset") << 65 << 75;
    QTest::newRow("74") << 74 << 75;
    QTest::newRow("75 preset") << 75 << 90;
    QTest::newRow("89") << 89 << 90;
    QTest::newRow("90 preset wraps") << 90 << 60;
    QTest::newRow("600 maximum") << 600 << 60;
    QTest::newRow("largest") << INT_MAX << 60;
}

void TestSpeedPresets::farnsworthPreset()
{
    QFETCH(int, speed);
    QFETCH(int, next);
    QCOMPARE(nextFarnsworthPreset(speed), next);
}

QTEST_GUILESS_MAIN(TestSpeedPresets)
#include "tst_speedpresets.moc"
