/*
 * Tests the per-language frequent-word lists and the WordsGenerator that draws units from them.
 * The list checks ask for 300 distinct words per language, each character within that language's
 * letters and keyable by the MorseTable. Frequency order must give the list as it stands and then
 * begin again at its first word. Random order with equal seeds must give equal sequences that stay
 * inside the list, differ from list order, and reach every word within 5000 draws.
 */
#include "core/keying/MorseTable.h"
#include "core/material/RandomSource.h"
#include "core/onair/FrequentWords.h"
#include "core/onair/WordsGenerator.h"

#include <QTest>

using namespace piltrane;

class TestWordsGenerator : public QObject
{
    Q_OBJECT

private slots:
    void listsHoldKeyableWords_data();
    void listsHoldKeyableWords();
    void frequencyOrderStartsAgainAtTheTop_data();
    void frequencyOrderStartsAgainAtTheTop();
    void randomOrderDrawsFromTheList();
};

void TestWordsGenerator::listsHoldKeyableWords_data()
{
    QTest::addColumn<OnAirLanguage>("language");
    QTest::addColumn<QByteArray>("letters");
    QTest::addColumn<QByteArray>("mustHold");
    // Each row names a word that must be in that language's list, next to the letters its words
    // may use.
    QTest::newRow("English") << OnAirLanguage::English << QByteArray("abcdefghijklmnopqrstuvwxyz")
                             << QByteArray("because");
    // Windows-1252 ä ö ü ß.
    QTest::newRow("German") << OnAirLanguage::German << QByteArray("abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC\xDF")
                            << QByteArray("f\xFCr");
}

void TestWordsGenerator::listsHoldKeyableWords()
{
    QFETCH(OnAirLanguage, language);
    QFETCH(QByteArray, letters);
    QFETCH(QByteArray, mustHold);
    const QByteArrayList& words = FrequentWords(language);
    // Exactly 300 words, and a set of the same size below proves none appears twice.
    QCOMPARE(words.size(), 300);
    QCOMPARE(QSet<QByteArray>(words.cbegin(), words.cend()).size(), words.size());
    QVERIFY(words.contains(mustHold));
    const MorseTable table;
    for (const QByteArray& word : words) {
        for (char c : word) {
            QVERIFY2(letters.contains(c), word.constData());
            // The cast keeps bytes above 127 from indexing as negative chars; an empty table entry
            // means the character has no Morse pattern to key.
            QVERIFY2(!table[static_cast<std::uint8_t>(c)].empty(), word.constData());
        }
    }
}

void TestWordsGenerator::frequencyOrderStartsAgainAtTheTop_data()
{
    QTest::addColumn<OnAirLanguage>("language");
    QTest::addColumn<QByteArrayList>("first");
    QTest::newRow("English") << OnAirLanguage::English << QByteArrayList{"the", "of", "to", "and", "a"};
    QTest::newRow("German") << OnAirLanguage::German << QByteArrayList{"die", "der", "und", "in", "den"};
}

void TestWordsGenerator::frequencyOrderStartsAgainAtTheTop()
{
    QFETCH(OnAirLanguage, language);
    QFETCH(QByteArrayList, first);
    SeededRandom random(1);
    WordsGenerator generator(language, WordsGenerator::Order::Frequency, random);
    QByteArrayList drawn;
    // 305 draws: the first 300 run through the whole list once, and the last five show the order
    // starting over at the top.
    for (int i = 0; i < 305; ++i)
        drawn << generator.nextUnit();
    QCOMPARE(drawn.first(5), first);
    QCOMPARE(drawn.first(300), FrequentWords(language));
    QCOMPARE(drawn.mid(300), first);
}

void TestWordsGenerator::randomOrderDrawsFromTheList()
{
    // Two sources with the same seed must drive the two generators to the same draws.
    SeededRandom first(7), second(7);
    WordsGenerator a(OnAirLanguage::German, WordsGenerator::Order::Random, first);
    WordsGenerator b(OnAirLanguage::German, WordsGenerator::Order::Random, second);
    const QByteArrayList& words = FrequentWords(OnAirLanguage::German);
    QByteArrayList fromA, fromB;
    for (int i = 0; i < 5000; ++i) {
        fromA << a.nextUnit();
        fromB << b.nextUnit();
        // Only fromA is checked against the list; fromB is covered by the equality after the loop.
        QVERIFY(words.contains(fromA.last()));
    }
    QCOMPARE(fromA, fromB);
    // If the first 300 draws matched the list as it stands, random order would be frequency order.
    QVERIFY(fromA.first(300) != words);
    // Every word has its chance, the rare ones too.
    QCOMPARE(QSet<QByteArray>(fromA.cbegin(), fromA.cend()).size(), words.size());
}

QTEST_GUILESS_MAIN(TestWordsGenerator)
#include "tst_wordsgenerator.moc"
