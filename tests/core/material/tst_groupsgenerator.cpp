/*
 * Tests GroupsGenerator, which writes space-ended groups of random length, drawn from set 1 or set
 * 2 of a CharacterPool. The tests pin the exact random draws and their ranges, the spread of group
 * lengths, the share of set 2 in each draw mode, and the weight that repeated characters carry.
 * They also cover the rule for the error sign and the repeat that follows a kept one, and the case
 * where only error signs can be drawn. The generator reads the pool and the controls anew for each
 * group, and writes the share control back into the pool.
 */
#include "core/material/CharacterPool.h"
#include "core/material/GroupControls.h"
#include "core/material/GroupsGenerator.h"
#include "core/material/RandomSource.h"

#include "GeneratorDriver.h"
#include "ScriptedRandom.h"

#include <QTest>

#include <map>

using namespace piltrane;

Q_DECLARE_METATYPE(piltrane::DrawRadio)

namespace {

// Builds a pool with the 26 letters as set 1, the ten digits as set 2 and drawFromSet1 true, with
// the draw mode chosen by SelectDraw.
CharacterPool standardPool(DrawRadio radio, int share = 20)
{
    CharacterPool pool;
    pool.set1 = StandardLetters;
    pool.set2 = "0123456789";
    pool.set2Share = share;
    pool.drawFromSet1 = true;
    SelectDraw(pool, radio);
    return pool;
}

// In errorSignRules, capitals and the error sign are what the generator drew; small letters can
// only come from a repeat.
bool isDrawn(char c)
{
    return (c >= 'A' && c <= 'Z') || c == ErrorSign;
}

// Works on a copy, since text is taken by value.
QByteArray lower(QByteArray text)
{
    return text.toLower();
}

} // namespace

class TestGroupsGenerator : public QObject
{
    Q_OBJECT

private slots:
    void fixedSeed();
    void drawArithmetic_data();
    void drawArithmetic();
    void groupLengths_data();
    void groupLengths();
    void shareOfSet2_data();
    void shareOfSet2();
    void repeatedCharactersAreDrawnMoreOften();
    void errorSignKeptAtTheTwelfthDraw();
    void errorSignRules_data();
    void errorSignRules();
    void errorSignsOnly_data();
    void errorSignsOnly();
    void readsPoolAndControlsLive();
    void emptySetInUse_data();
    void emptySetInUse();
};

void TestGroupsGenerator::fixedSeed()
{
    CharacterPool pool = standardPool(DrawRadio::Mixed);
    const GroupControls controls{3, 7, 20};
    SeededRandom random(2024);
    GroupsGenerator generator(pool, controls, random);
    const DrivenText run = driveGenerator(generator, 4);
    // The text is tied to seed 2024, so any change in the order or ranges of the draws changes it.
    QCOMPARE(run.text, QByteArray("sebfc urt 07p9r gaumj "));
}

void TestGroupsGenerator::drawArithmetic_data()
{
    QTest::addColumn<DrawRadio>("radio");
    QTest::addColumn<bool>("drawFromSet1");
    QTest::addColumn<int>("groupMin");
    QTest::addColumn<int>("groupMax");
    QTest::addColumn<int>("units");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("ranges");
    QTest::addColumn<bool>("drawFromSet1After");

    // Pool: set 1 the 26 letters, set 2 the ten digits, share 20; the share control says 30.
    QTest::newRow("mixed: a set per character, set 1 above the share")
        << DrawRadio::Mixed << true << 3 << 7 << 1 << QList<int>{2, 20, 3, 21, 1, 99, 25, 0, 9, 50, 0}
        << QByteArray("3bz9a ") << QList<int>{5, 100, 10, 100, 26, 100, 26, 100, 10, 100, 26} << true;
    // Groups of 5..5 draw their length in range 1. After the first group, 30 against the new share
    // of 30 selects set 2 for the next group; after that group, 31 selects set 1 again.
    QTest::newRow("separate: a set per group, drawn against the new share")
        << DrawRadio::Separate << true << 5 << 5 << 2 << QList<int>{0, 0, 1, 2, 3, 4, 30, 0, 1, 2, 3, 4, 5, 31}
        << QByteArray("abcde 12345 ") << QList<int>{1, 26, 26, 26, 26, 26, 100, 1, 10, 10, 10, 10, 10, 100} << true;
    // Lengths 1..2 draw in range 2, and 1 gives two characters. Only digits are drawn and no
    // range-100 set draw is made, so drawFromSet1 stays false.
    QTest::newRow("set 2 only: no set draws") << DrawRadio::Set2Only << false << 1 << 2 << 1 << QList<int>{1, 7, 8}
                                              << QByteArray("78 ") << QList<int>{2, 10, 10} << false;
}

void TestGroupsGenerator::drawArithmetic()
{
    QFETCH(DrawRadio, radio);
    QFETCH(bool, drawFromSet1);
    QFETCH(int, groupMin);
    QFETCH(int, groupMax);
    QFETCH(int, units);
    QFETCH(QList<int>, values);
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, ranges);
    QFETCH(bool, drawFromSet1After);

    CharacterPool pool = standardPool(radio);
    pool.drawFromSet1 = drawFromSet1;
    const GroupControls controls{groupMin, groupMax, 30};
    ScriptedRandom random(values);
    GroupsGenerator generator(pool, controls, random);
    QCOMPARE(driveGenerator(generator, units).text, text);
    QCOMPARE(random.ranges, ranges);
    QCOMPARE(random.exhausted, 0);
    QCOMPARE(pool.drawFromSet1, drawFromSet1After);
    // The share control of 30 replaces the pool's 20 in every row.
    QCOMPARE(pool.set2Share, 30);
}

void TestGroupsGenerator::groupLengths_data()
{
    QTest::addColumn<int>("groupMin");
    QTest::addColumn<int>("groupMax");
    QTest::addColumn<int>("shortest");
    QTest::addColumn<int>("longest");
    QTest::newRow("1..1") << 1 << 1 << 1 << 1;
    QTest::newRow("3..7") << 3 << 7 << 3 << 7;
    QTest::newRow("5..5") << 5 << 5 << 5 << 5;
    QTest::newRow("12..12") << 12 << 12 << 12 << 12;
    QTest::newRow("1..12") << 1 << 12 << 1 << 12;
    // When the longest length is below the shortest, only the shortest length is produced.
    QTest::newRow("longest below shortest: the shortest") << 7 << 3 << 7 << 7;
}

void TestGroupsGenerator::groupLengths()
{
    QFETCH(int, groupMin);
    QFETCH(int, groupMax);
    QFETCH(int, shortest);
    QFETCH(int, longest);

    CharacterPool pool = standardPool(DrawRadio::Mixed);
    const GroupControls controls{groupMin, groupMax, 20};
    SeededRandom random(11);
    GroupsGenerator generator(pool, controls, random);
    // About 1200 groups are expected per possible length; the check below accepts 1000 to 1400.
    const int groups = 1200 * (longest - shortest + 1);
    const DrivenText run = driveGenerator(generator, groups);

    std::map<int, int> counts;
    for (const QByteArray& unit : run.units) {
        QVERIFY(unit.endsWith(' '));
        QCOMPARE(unit.count(' '), 1);
        // The length of a group is the unit's size minus its closing space.
        ++counts[int(unit.size()) - 1];
    }
    QCOMPARE(counts.begin()->first, shortest);
    QCOMPARE(counts.rbegin()->first, longest);
    QCOMPARE(int(counts.size()), longest - shortest + 1);
    for (const auto& [length, count] : counts)
        QVERIFY2(count > 1000 && count < 1400, qPrintable(QStringLiteral("length %1: %2").arg(length).arg(count)));
}

void TestGroupsGenerator::shareOfSet2_data()
{
    QTest::addColumn<DrawRadio>("radio");
    QTest::addColumn<int>("share");
    QTest::addColumn<double>("expected");
    // Set 2 comes up with chance share + 1 in 100, so 0 gives 1 %, 20 gives 21 % and 50 gives 51
    // %, while 99 and 100 always give set 2.
    QTest::newRow("mixed, 0: still 1 %") << DrawRadio::Mixed << 0 << 0.01;
    QTest::newRow("mixed, 20") << DrawRadio::Mixed << 20 << 0.21;
    QTest::newRow("mixed, 99: all") << DrawRadio::Mixed << 99 << 1.0;
    QTest::newRow("mixed, 100: all") << DrawRadio::Mixed << 100 << 1.0;
    QTest::newRow("separate, 0: one group in a hundred") << DrawRadio::Separate << 0 << 0.01;
    QTest::newRow("separate, 50") << DrawRadio::Separate << 50 << 0.51;
    QTest::newRow("separate, 100: all") << DrawRadio::Separate << 100 << 1.0;
}

void TestGroupsGenerator::shareOfSet2()
{
    QFETCH(DrawRadio, radio);
    QFETCH(int, share);
    QFETCH(double, expected);

    CharacterPool pool = standardPool(radio, share);
    // Groups of one character make each unit's first byte show which set it came from.
    const GroupControls controls{1, 1, share};
    SeededRandom random(5);
    GroupsGenerator generator(pool, controls, random);
    const int groups = 30000;
    const DrivenText run = driveGenerator(generator, groups);
    int fromSet2 = 0;
    // The first group comes from the set chosen when the pools were built (set 1 here).
    QVERIFY(!QByteArray("0123456789").contains(run.units.first()[0]) || radio == DrawRadio::Mixed);
    // The loop starts at 1, leaving out the first group, whose set was fixed before the first
    // share draw.
    for (qsizetype i = 1; i < run.units.size(); ++i) {
        if (run.units[i][0] >= '0' && run.units[i][0] <= '9')
            ++fromSet2;
    }
    const double measured = double(fromSet2) / (groups - 1);
    // Rows that expect every group from set 2 are checked exactly rather than within a tolerance.
    if (expected == 1.0)
        QCOMPARE(fromSet2, groups - 1);
    else
        QVERIFY2(qAbs(measured - expected) < 0.01, qPrintable(QString::number(measured)));
}

void TestGroupsGenerator::repeatedCharactersAreDrawnMoreOften()
{
    CharacterPool pool;
    // a appears three times to b's once, so a should be drawn about three times as often.
    pool.set1 = "aaab";
    const GroupControls controls{5, 5, 20};
    SeededRandom random(9);
    GroupsGenerator generator(pool, controls, random);
    const QByteArray text = driveGenerator(generator, 4000).text;
    const double ratio = double(text.count('a')) / text.count('b');
    QVERIFY2(ratio > 2.8 && ratio < 3.2, qPrintable(QString::number(ratio)));
}

void TestGroupsGenerator::errorSignKeptAtTheTwelfthDraw()
{
    // Set 1 is "~a"; the script alternates 0 and 1 for the set draws, so every position first draws the
    // error sign and, where it may not be kept, draws "a" again.
    CharacterPool pool;
    pool.set1 = "~a";
    const GroupControls controls{5, 5, 20};
    ScriptedRandom random;
    bool next = true;
    // The first range-2 draw returns 0, because next flips from true to false before it is
    // converted. All other ranges, including the range-1 length draws, get 0.
    random.setRule([&](int n) { return n == 2 ? int(next = !next) : 0; });
    GroupsGenerator generator(pool, controls, random);
    const DrivenText run = driveGenerator(generator, 3);
    // The twelfth draw (second of group 3) keeps it; the repeat restarts before group 2, drops the "a"
    // before the error sign and ends with two picks of its first character; the countdown starts again.
    QCOMPARE(run.units, (QList<QByteArray>{"aaaaa ", "aaaaa ", "a~ aaaaa   aaa "}));
    // After the error sign is kept, group 3 draws its last three letters, and each of them counts
    // the new countdown down once.
    QCOMPARE(generator.repeatCountdown(), RepeatCountdownStart - 3);
}

void TestGroupsGenerator::errorSignRules_data()
{
    QTest::addColumn<int>("groupMin");
    QTest::addColumn<int>("groupMax");
    QTest::newRow("5..5") << 5 << 5;
    QTest::newRow("2..5") << 2 << 5;
    QTest::newRow("1..3") << 1 << 3;
    QTest::newRow("4..4") << 4 << 4;
}

void TestGroupsGenerator::errorSignRules()
{
    QFETCH(int, groupMin);
    QFETCH(int, groupMax);

    // Capitals are drawn, the echo folds them: in the text, capitals and "~" are drawn characters, small
    // letters and inner spaces belong to a repeat. With groups of at most five, no repeat can hold an
    // error sign, because two kept ones lie at least twelve draws apart.
    CharacterPool pool;
    // Three of the eight characters are error signs, so they are drawn often, and kept ones turn
    // up well over 100 times.
    pool.set1 = "~~~ABCDE";
    const GroupControls controls{groupMin, groupMax, 20};
    SeededRandom random(77);
    GroupsGenerator generator(pool, controls, random);
    const DrivenText run = driveGenerator(generator, 3000);

    // The count runs across group boundaries, because the distance between kept error signs is
    // measured in draws, not in groups.
    int drawnSinceKept = 0;
    int kept = 0;
    QByteArray previousDrawn;
    for (const QByteArray& unit : run.units) {
        QVERIFY(unit.endsWith(' '));
        QVERIFY2(unit[0] >= 'A' && unit[0] <= 'E', unit.constData()); // an error sign never opens a group
        QByteArray drawn;
        qsizetype i = 0;
        while (i < unit.size() - 1) {
            const char c = unit[i];
            QVERIFY2(isDrawn(c), unit.constData());
            drawn.append(c);
            ++i;
            if (c != ErrorSign) {
                ++drawnSinceKept;
                continue;
            }
            // A kept error sign follows at least RepeatCountdownStart - 1 other drawn characters
            // after the previous one.
            QVERIFY2(drawnSinceKept >= RepeatCountdownStart - 1, qPrintable(QString::number(drawnSinceKept)));
            drawnSinceKept = 0;
            ++kept;
            // The repeat: from the space before the previous group to one short of the error sign, then two
            // characters from its first four.
            const QByteArray expected = " " + lower(previousDrawn) + " " + lower(drawn.left(drawn.size() - 2));
            QCOMPARE(unit.mid(i, expected.size()), expected);
            const QByteArray picks = unit.mid(i + expected.size(), 2);
            QCOMPARE(picks.size(), 2);
            // Each pick must be one of the repeat's first four bytes, which start with the space
            // before the previous group.
            QVERIFY(expected.left(4).contains(picks[0]) && expected.left(4).contains(picks[1]));
            // Drawing then resumes in the same group after the repeat and the picks.
            i += expected.size() + 2;
        }
        previousDrawn = drawn;
    }
    // Requiring more than 100 kept error signs makes sure the repeat checks above actually ran.
    QVERIFY2(kept > 100, qPrintable(QString::number(kept)));
}

void TestGroupsGenerator::errorSignsOnly_data()
{
    QTest::addColumn<QByteArray>("set1");
    QTest::addColumn<QByteArray>("set2");
    QTest::addColumn<DrawRadio>("radio");
    QTest::addColumn<int>("groupMin");
    QTest::newRow("set 1 of error signs") << QByteArray("~~") << QByteArray("12") << DrawRadio::Set1Only << 5;
    QTest::newRow("one-character groups") << QByteArray("~") << QByteArray() << DrawRadio::Set1Only << 1;
    QTest::newRow("mixed with digits") << QByteArray("~") << QByteArray("12") << DrawRadio::Mixed << 3;
}

void TestGroupsGenerator::errorSignsOnly()
{
    QFETCH(QByteArray, set1);
    QFETCH(QByteArray, set2);
    QFETCH(DrawRadio, radio);
    QFETCH(int, groupMin);

    CharacterPool pool;
    pool.set1 = set1;
    pool.set2 = set2;
    SelectDraw(pool, radio);
    const GroupControls controls{groupMin, groupMin, 50};
    SeededRandom random(4);
    GroupsGenerator generator(pool, controls, random);
    const DrivenText run = driveGenerator(generator, 200, 100);
    // The generator still produces all 200 groups when set 1 offers nothing but the error sign.
    QCOMPARE(run.units.size(), 200);
    for (const QByteArray& unit : run.units)
        QVERIFY2(unit.size() < 100 && unit.endsWith(' '), unit.constData());
    // With nothing else to draw, a group may open with the error sign.
    QVERIFY(run.text.startsWith(ErrorSign) || radio == DrawRadio::Mixed);
    QVERIFY(run.text.contains(ErrorSign));
}

void TestGroupsGenerator::readsPoolAndControlsLive()
{
    CharacterPool pool;
    pool.set1 = "a";
    pool.set2 = "1";
    // Set 1 and set 2 both hold one character, so every character shows which set the group came
    // from.
    pool.separateDraw = false;
    GroupControls controls{5, 5, 40};
    SeededRandom random(1);
    GroupsGenerator generator(pool, controls, random);

    QCOMPARE(driveGenerator(generator, 1).text, QByteArray("aaaaa "));
    // The share control is copied into the pool when the first group is written.
    QCOMPARE(pool.set2Share, 40);
    pool.set1 = "b";
    // Changes to the pool and the controls after construction take effect in the next group: it is
    // two b's long, and the share becomes 70.
    controls = {2, 2, 70};
    QCOMPARE(driveGenerator(generator, 1).text, QByteArray("bb "));
    QCOMPARE(pool.set2Share, 70);
    // Switching the pool to set 2 only also takes effect for the next group.
    SelectDraw(pool, DrawRadio::Set2Only);
    QCOMPARE(driveGenerator(generator, 1).text, QByteArray("11 "));
}

void TestGroupsGenerator::emptySetInUse_data()
{
    QTest::addColumn<QByteArray>("set1");
    QTest::addColumn<QByteArray>("set2");
    QTest::addColumn<QByteArray>("allowed");
    QTest::newRow("set 1 empty: set 2") << QByteArray() << QByteArray("5") << QByteArray("5");
    // With both sets empty, the characters come from FallbackSet1.
    QTest::newRow("both empty: the fallback letters") << QByteArray() << QByteArray() << QByteArray(FallbackSet1);
}

void TestGroupsGenerator::emptySetInUse()
{
    QFETCH(QByteArray, set1);
    QFETCH(QByteArray, set2);
    QFETCH(QByteArray, allowed);
    CharacterPool pool;
    pool.set1 = set1;
    pool.set2 = set2;
    pool.drawFromSet1 = true;
    const GroupControls controls{5, 5, 20};
    SeededRandom random(1);
    GroupsGenerator generator(pool, controls, random);
    const DrivenText run = driveGenerator(generator, 10);
    QCOMPARE(run.units.size(), 10);
    for (const QByteArray& unit : run.units) {
        // Each unit is five characters plus the closing space.
        QCOMPARE(unit.size(), 6);
        for (char c : unit.left(5))
            QVERIFY(allowed.contains(c));
    }
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestGroupsGenerator)
#include "tst_groupsgenerator.moc"
