/*
 * Tests RandomTextGenerator, which draws one random word per unit from the start word through the
 * end of an EditorWordList and does not run out. A scripted random source records the range asked
 * for at each draw. The rows show that the range is the number of words from the start word
 * onward, that a drawn value v picks the word v places after the start word, and that a start of 0
 * or one past the end is clamped to the first or last word. An empty list ends at once without
 * drawing, and a long seeded run must cover every word from the start and none before it.
 */
#include "core/material/EditorWordList.h"
#include "core/material/RandomSource.h"
#include "core/material/RandomTextGenerator.h"

#include "GeneratorDriver.h"
#include "ScriptedRandom.h"

#include <QTest>

#include <set>

using namespace piltrane;

namespace {

EditorWordList fiveWords()
{
    EditorWordList list;
    list.reset(EditorWordList::Order::Text);
    for (const char* word : {"w1", "w2", "w3", "w4", "w5"})
        list.add(word);
    return list;
}

} // namespace

class TestRandomTextGenerator : public QObject
{
    Q_OBJECT

private slots:
    void drawArithmetic_data();
    void drawArithmetic();
    void coversTheWordsFromTheStart_data();
    void coversTheWordsFromTheStart();
    void emptyListEndsAtOnce();
};

void TestRandomTextGenerator::drawArithmetic_data()
{
    QTest::addColumn<int>("startWord");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("ranges");
    // From word 1 the range is all 5 words: value 4 gives w5, 0 gives w1 and 2 gives w3.
    QTest::newRow("from the first") << 1 << QList<int>{4, 0, 2} << QByteArray("w5 w1 w3 ") << QList<int>{5, 5, 5};
    // From word 3 only w3 to w5 remain, so the range is 3 and value 0 gives w3.
    QTest::newRow("from the third") << 3 << QList<int>{0, 2, 1} << QByteArray("w3 w5 w4 ") << QList<int>{3, 3, 3};
    QTest::newRow("from the last: always the last")
        << 5 << QList<int>{0, 0} << QByteArray("w5 w5 ") << QList<int>{1, 1};
    QTest::newRow("start 0: as from the first") << 0 << QList<int>{1} << QByteArray("w2 ") << QList<int>{5};
    // Start 9 is clamped to the last word, leaving a range of 1.
    QTest::newRow("beyond the list: as from the last") << 9 << QList<int>{0} << QByteArray("w5 ") << QList<int>{1};
}

void TestRandomTextGenerator::drawArithmetic()
{
    QFETCH(int, startWord);
    QFETCH(QList<int>, values);
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, ranges);
    const EditorWordList list = fiveWords();
    ScriptedRandom random(values);
    RandomTextGenerator generator(list, startWord, random);
    // Exactly as many units are driven as there are scripted values, so each value is used once.
    QCOMPARE(driveGenerator(generator, int(values.size())).text, text);
    // One range is recorded per unit, so each unit costs exactly one draw.
    QCOMPARE(random.ranges, ranges);
}

void TestRandomTextGenerator::coversTheWordsFromTheStart_data()
{
    QTest::addColumn<int>("startWord");
    QTest::addColumn<int>("first");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("4") << 4 << 4;
}

void TestRandomTextGenerator::coversTheWordsFromTheStart()
{
    QFETCH(int, startWord);
    QFETCH(int, first);
    const EditorWordList list = fiveWords();
    SeededRandom random(6);
    RandomTextGenerator generator(list, startWord, random);
    const DrivenText run = driveGenerator(generator, 500);
    // 500 units are driven and the generator must still be running, since random drawing has no
    // natural end.
    QVERIFY(!run.exhausted);
    std::set<QByteArray> seen(run.units.cbegin(), run.units.cend());
    std::set<QByteArray> expected;
    for (int i = first; i <= 5; ++i)
        expected.insert("w" + QByteArray::number(i) + ' ');
    // Words before the start word must never appear. With seed 6 and 500 draws, every word from
    // the start onward must appear at least once.
    QCOMPARE(seen, expected);
}

void TestRandomTextGenerator::emptyListEndsAtOnce()
{
    EditorWordList list;
    ScriptedRandom random;
    // An empty list with start 0 gives the generator nothing to draw from.
    RandomTextGenerator generator(list, 0, random);
    QVERIFY(!generator.beginUnit());
    // No range is requested, so ending early costs no random draw.
    QVERIFY(random.ranges.isEmpty());
}

QTEST_GUILESS_MAIN(TestRandomTextGenerator)
#include "tst_randomtextgenerator.moc"
