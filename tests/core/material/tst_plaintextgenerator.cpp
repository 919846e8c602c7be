/*
 * Checks that PlainTextGenerator, given an EditorWordList in text order and a start word counted
 * from 1, yields every word from the start word to the end as one unit followed by a space, and
 * then stays exhausted. The table rows also cover a start of 0, which behaves like 1, a start past
 * the end or an empty list, which give no units, and bytes that pass through untouched. A separate
 * test drives only two units of a long list and reads the index the generator reports next.
 */
#include "core/material/EditorWordList.h"
#include "core/material/PlainTextGenerator.h"

#include "GeneratorDriver.h"

#include <QTest>

using namespace piltrane;

namespace {

EditorWordList listOf(const QList<QByteArray>& words)
{
    EditorWordList list;
    // Text order keeps the words as given, and the rows below expect the second "der" back as its
    // own unit rather than merged with the first.
    list.reset(EditorWordList::Order::Text);
    for (const QByteArray& word : words)
        list.add(word);
    return list;
}

} // namespace

class TestPlainTextGenerator : public QObject
{
    Q_OBJECT

private slots:
    void wordsInOrder_data();
    void wordsInOrder();
    void startWordOfALongList();
};

void TestPlainTextGenerator::wordsInOrder_data()
{
    QTest::addColumn<QList<QByteArray>>("words");
    QTest::addColumn<int>("startWord");
    QTest::addColumn<QList<QByteArray>>("units");

    const QList<QByteArray> words{"der", "hund", "bellt", "der"};
    QTest::newRow("from the first") << words << 1 << QList<QByteArray>{"der ", "hund ", "bellt ", "der "};
    QTest::newRow("from the third") << words << 3 << QList<QByteArray>{"bellt ", "der "};
    // Start 4 is the last of four words, so exactly one unit is produced before the end.
    QTest::newRow("from the last: one word, then the end") << words << 4 << QList<QByteArray>{"der "};
    QTest::newRow("start 0 (empty bar): from the first")
        << words << 0 << QList<QByteArray>{"der ", "hund ", "bellt ", "der "};
    // Start 5 is one past the four words, so there is nothing to yield.
    QTest::newRow("beyond the list: nothing") << words << 5 << QList<QByteArray>{};
    QTest::newRow("empty list: nothing") << QList<QByteArray>{} << 1 << QList<QByteArray>{};
    // The bytes 0xFC, 0xDF and the tab come back unchanged. Only the trailing space is added.
    QTest::newRow("bytes as they are") << QList<QByteArray>{"gr\xFC\xDF", "a\tb"} << 1
                                       << QList<QByteArray>{"gr\xFC\xDF ", "a\tb "};
}

void TestPlainTextGenerator::wordsInOrder()
{
    QFETCH(QList<QByteArray>, words);
    QFETCH(int, startWord);
    QFETCH(QList<QByteArray>, units);
    const EditorWordList list = listOf(words);
    PlainTextGenerator generator(list, startWord);
    // Every row yields far fewer than 100 units, so the run must end through exhaustion and never
    // through the cap.
    const DrivenText run = driveGenerator(generator, 100);
    QCOMPARE(run.units, units);
    QVERIFY(run.exhausted);
    QVERIFY(!generator.beginUnit()); // stays exhausted
}

void TestPlainTextGenerator::startWordOfALongList()
{
    QList<QByteArray> words;
    for (int i = 1; i <= 120; ++i)
        words.append("w" + QByteArray::number(i));
    const EditorWordList list = listOf(words);
    // With 120 words, start 37 names "w37" and not the 37th word of some shorter list.
    PlainTextGenerator generator(list, 37);
    const DrivenText run = driveGenerator(generator, 2);
    QCOMPARE(run.units, (QList<QByteArray>{"w37 ", "w38 "}));
    // After w37 and w38 have been consumed, the generator must report 38 as its next word index.
    QCOMPARE(generator.nextWordIndex(), qsizetype(38));
}

QTEST_GUILESS_MAIN(TestPlainTextGenerator)
#include "tst_plaintextgenerator.moc"
