/*
 * Tests EasyGroupsGenerator, which writes fixed-length groups that alternate vowels and
 * consonants. A caller-owned nextIsConsonant flag is handed to each generator and written back, so
 * the alternation carries from one run to the next. With scripted random values, the tests pin
 * down the exact sequence of ranges the generator requests and the text that results. A long
 * seeded run checks the letter frequencies against the vowel and consonant weights.
 */
#include "core/material/CharacterPool.h"
#include "core/material/EasyGroupsGenerator.h"
#include "core/material/GroupControls.h"
#include "core/material/RandomSource.h"

#include "GeneratorDriver.h"
#include "ScriptedRandom.h"

#include <QTest>

using namespace piltrane;

Q_DECLARE_METATYPE(piltrane::DrawRadio)

namespace {

// Classes each letter as a vowel or a consonant; y counts as a vowel, and letterWeights weighs it
// among the 26 vowel weights.
const QByteArray Vowels("aeiouy");

} // namespace

class TestEasyGroupsGenerator : public QObject
{
    Q_OBJECT

private slots:
    void alternatesAcrossGroupsAndRuns();
    void drawArithmetic_data();
    void drawArithmetic();
    void letterWeights();
};

void TestEasyGroupsGenerator::alternatesAcrossGroupsAndRuns()
{
    // The generator reads this flag and writes it back, which the checks after the loop depend on.
    bool nextIsConsonant = false; // as at program start
    CharacterPool pool;
    const GroupControls controls{1, 12, 20}; // the group length controls do not apply here
    SeededRandom random(31);

    QByteArray letters;
    for (int run = 0; run < 2; ++run) {
        EasyGroupsGenerator generator(nextIsConsonant, pool, controls, random);
        // The count is odd, so the first run leaves the flag set to consonant; the second run must
        // carry on from that.
        const DrivenText text = driveGenerator(generator, 101); // 505 letters: the next run opens with a consonant
        for (const QByteArray& unit : text.units) {
            QCOMPARE(unit.size(), EasyGroupLength + 1);
            QVERIFY(unit.endsWith(' '));
            letters += unit.left(EasyGroupLength);
        }
    }
    // Two odd runs make an even total, so the flag returns to vowel.
    QCOMPARE(nextIsConsonant, false);      // 1010 letters
    QVERIFY(Vowels.contains(letters[0]));  // the first group after program start opens with a vowel
    QVERIFY(!Vowels.contains(letters[5])); // the second with a consonant
    // Even positions are vowels across the joined text of both runs, which proves the second
    // generator continued the pattern instead of restarting it.
    for (qsizetype i = 0; i < letters.size(); ++i)
        QVERIFY2(Vowels.contains(letters[i]) == (i % 2 == 0), qPrintable(QString::number(i)));
}

void TestEasyGroupsGenerator::drawArithmetic_data()
{
    QTest::addColumn<DrawRadio>("radio");
    QTest::addColumn<bool>("startsWithConsonant");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QList<int>>("ranges");
    QTest::addColumn<bool>("drawFromSet1After");

    // Mixed mode makes no range-100 draw here, so drawFromSet1 keeps its true. The ranges
    // alternate 26 for vowels and 90 for consonants, and a vowel comes first.
    QTest::newRow("vowel first, mixed: no set draw") << DrawRadio::Mixed << false << QList<int>{0, 0, 25, 89, 1}
                                                     << QByteArray("abyze ") << QList<int>{26, 90, 26, 90, 26} << true;
    // In Separate mode a sixth draw in range 100 follows the group. Its 45 equals the share
    // control and sets drawFromSet1 false.
    QTest::newRow("consonant first, separate: set drawn against the share control")
        << DrawRadio::Separate << true << QList<int>{45, 3, 22, 4, 55, 45} << QByteArray("nohuq ")
        << QList<int>{90, 26, 90, 26, 90, 100} << false;
    // The value 46 is one above the share control of 45, so set 1 is kept.
    QTest::newRow("separate, above the share: set 1")
        << DrawRadio::Separate << false << QList<int>{0, 0, 1, 0, 0, 46} << QByteArray("abeba ")
        << QList<int>{26, 90, 26, 90, 26, 100} << true;
}

void TestEasyGroupsGenerator::drawArithmetic()
{
    QFETCH(DrawRadio, radio);
    QFETCH(bool, startsWithConsonant);
    QFETCH(QList<int>, values);
    QFETCH(QByteArray, unit);
    QFETCH(QList<int>, ranges);
    QFETCH(bool, drawFromSet1After);

    bool nextIsConsonant = startsWithConsonant;
    CharacterPool pool;
    // Sets 1 and 2 are filled, but the expected units hold only letters, so the generator never
    // draws from them.
    pool.set1 = "x";
    pool.set2 = "1";
    pool.set2Share = 10;
    pool.drawFromSet1 = true;
    SelectDraw(pool, radio);
    const GroupControls controls{5, 5, 45};
    ScriptedRandom random(values);
    EasyGroupsGenerator generator(nextIsConsonant, pool, controls, random);
    QCOMPARE(driveGenerator(generator, 1).text, unit);
    QCOMPARE(random.ranges, ranges);
    // The generator copies the share control into the pool; before the run the pool held 10.
    QCOMPARE(pool.set2Share, 45);
    QCOMPARE(pool.drawFromSet1, drawFromSet1After);
    // A group has five letters, an odd count, so one group flips the flag.
    QCOMPARE(nextIsConsonant, !startsWithConsonant);
}

void TestEasyGroupsGenerator::letterWeights()
{
    bool nextIsConsonant = false;
    CharacterPool pool;
    const GroupControls controls;
    SeededRandom random(8);
    EasyGroupsGenerator generator(nextIsConsonant, pool, controls, random);
    const QByteArray text = driveGenerator(generator, 20000).text;
    // 20000 groups of five make 100000 letters, and strict alternation splits them evenly between
    // vowels and consonants.
    const int vowels = 50000, consonants = 50000;
    // Divides the count of c by the total of its own class, not by the whole text.
    const auto share = [&](char c, int of) { return double(text.count(c)) / of; };
    // n is the commonest consonant (8 of 90), q one of the rarest (1 of 90); y is 1 of 26 vowels.
    QVERIFY(qAbs(share('n', consonants) - 8.0 / 90) < 0.006);
    QVERIFY(qAbs(share('q', consonants) - 1.0 / 90) < 0.003);
    QVERIFY(qAbs(share('a', vowels) - 5.0 / 26) < 0.01);
    QVERIFY(qAbs(share('y', vowels) - 1.0 / 26) < 0.005);
    // Every byte must be a space, a vowel, or a letter listed in ConsonantWeights.
    for (char c : text)
        QVERIFY(c == ' ' || Vowels.contains(c) || QByteArray(ConsonantWeights).contains(c));
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestEasyGroupsGenerator)
#include "tst_easygroupsgenerator.moc"
