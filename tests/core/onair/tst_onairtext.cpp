/*
 * Checks how OnAirText turns generator units into practice text. keepKnownWords drops each word
 * holding a character outside a FilterAlphabet made by BuildFilterAlphabet. generateOnAirText adds
 * units until a caller's measure says the text is long enough, filtering when given an alphabet.
 * makeOnAirGenerator picks a generator by kind and language. The tests cover capital folding,
 * umlaut handling, the shortest text that passes the measure, how often the measure is asked, an
 * empty alphabet and seeded repeatability.
 */
#include "core/material/RandomSource.h"
#include "core/onair/OnAirText.h"
#include "core/onair/WordsGenerator.h"
#include "core/onair/FrequentWords.h"

#include <QTest>

using namespace piltrane;

class TestOnAirText : public QObject
{
    Q_OBJECT

private slots:
    void keepKnownWords_data();
    void keepKnownWords();
    void filterLeavesOnlyKnownCharacters_data();
    void filterLeavesOnlyKnownCharacters();
    void textIsTheShortestThatIsLongEnough_data();
    void textIsTheShortestThatIsLongEnough();
    void noKnownCharactersGiveNoText();
    void sameSeedSameText();
};

void TestOnAirText::keepKnownWords_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<bool>("umlautTranscription");
    QTest::addColumn<QByteArray>("kept");

    // The set holds small letters, and capitals in the unit still match; DL1ABC goes because l and
    // 1 are not known.
    QTest::newRow("capitals count as small letters")
        << QByteArray("CQ CQ DE DL1ABC K") << QByteArray("cqdek") << false << QByteArray("CQ CQ DE K");
    // DL1ABC/P goes only for the slash; every other character is in the set.
    QTest::newRow("digits and the slash must be known")
        << QByteArray("DL1ABC/P 5NN 14") << QByteArray("dlabcp15n4") << false << QByteArray("5NN 14");
    QTest::newRow("the question mark too") << QByteArray("HW? OK") << QByteArray("hwok") << false << QByteArray("OK");
    // When every word goes, the result is empty, with no spaces left behind.
    QTest::newRow("nothing known") << QByteArray("TU K3LR") << QByteArray("e") << false << QByteArray();
    // Windows-1252 FÜR: ü stands when it is known, or transcribed with u and e known.
    QTest::newRow("umlaut not known") << QByteArray("DANKE F\xDCR") << QByteArray("danke fru") << false
                                      << QByteArray("DANKE");
    QTest::newRow("umlaut transcribed") << QByteArray("DANKE F\xDCR") << QByteArray("danke fru") << true
                                        << QByteArray("DANKE F\xDCR");
    // Here the small ü byte itself is in the set, so no transcription is needed.
    QTest::newRow("umlaut in the set") << QByteArray("f\xFCr die") << QByteArray("f\xFCrdie") << false
                                       << QByteArray("f\xFCr die");
}

void TestOnAirText::keepKnownWords()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, set);
    QFETCH(bool, umlautTranscription);
    QFETCH(QByteArray, kept);
    QCOMPARE(piltrane::keepKnownWords(unit, BuildFilterAlphabet(set, {}, umlautTranscription)), kept);
}

void TestOnAirText::filterLeavesOnlyKnownCharacters_data()
{
    QTest::addColumn<OnAirKind>("kind");
    QTest::addColumn<OnAirLanguage>("language");
    QTest::addColumn<QByteArray>("set");

    // A learner some way into the course: no digits beyond a few, no punctuation.
    const QByteArray letters("abcdeghiklmnorstu");
    // Each kind gets the characters it would need only in part, so the filter has words to drop.
    QTest::newRow("QSO, English") << OnAirKind::Qso << OnAirLanguage::English << letters + "579=";
    QTest::newRow("QSO, German") << OnAirKind::Qso << OnAirLanguage::German << letters + "\xFC" + "59";
    QTest::newRow("contest") << OnAirKind::Contest << OnAirLanguage::English << letters + "0123456789";
    QTest::newRow("calls") << OnAirKind::Calls << OnAirLanguage::English << letters + "123456789/";
    QTest::newRow("words, German") << OnAirKind::Words << OnAirLanguage::German << letters;
}

void TestOnAirText::filterLeavesOnlyKnownCharacters()
{
    QFETCH(OnAirKind, kind);
    QFETCH(OnAirLanguage, language);
    QFETCH(QByteArray, set);
    SeededRandom random(11);
    const auto generator = makeOnAirGenerator({kind, language, true}, random);
    const FilterAlphabet known = BuildFilterAlphabet(set, {}, false);
    // The measure stops the text once it reaches 2000 characters after filtering.
    const QByteArray text = generateOnAirText(*generator, &known, [](const QByteArray& t) { return t.size() >= 2000; });
    QVERIFY(text.size() >= 2000);
    for (char c : foldCapitals(text)) {
        const auto code = static_cast<unsigned char>(c);
        // A capital Ü byte is checked as ü, whether or not foldCapitals changes it.
        QVERIFY2(known.test(code == 0xDC ? 0xFC : code), QByteArray(1, c).constData());
    }
    // Dropped words must leave no double spaces behind.
    QVERIFY(!text.contains("  "));
}

void TestOnAirText::textIsTheShortestThatIsLongEnough_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("words");
    // the of to and a in that it: 3 6 9 13 15 18 23 26 characters with the spaces between.
    QTest::newRow("one word reaches it") << 1 << 1;
    QTest::newRow("exactly two words") << 6 << 2;
    // Seven characters is one past "the of", so the third word is needed, giving 9.
    QTest::newRow("one more than two words") << 7 << 3;
    // 24 is one past the 23 of seven words, so the eighth brings it to 26.
    QTest::newRow("eight words, past a doubling") << 24 << 8;
    // -1 skips the word-by-word comparison for the long text.
    QTest::newRow("a long text") << 5000 << -1;
}

void TestOnAirText::textIsTheShortestThatIsLongEnough()
{
    QFETCH(int, length);
    QFETCH(int, words);
    SeededRandom random(1);
    // Frequency order makes the units the English frequent words from the top, so the text can be
    // compared with FrequentWords.
    WordsGenerator generator(OnAirLanguage::English, WordsGenerator::Order::Frequency, random);
    int asked = 0;
    // A null alphabet means no filtering.
    const QByteArray text = generateOnAirText(generator, nullptr, [&](const QByteArray& t) {
        ++asked;
        return t.size() >= length;
    });
    QVERIFY(text.size() >= length);
    const QByteArrayList parts = text.split(' ');
    // Without its last word the text must fall short, so no shorter prefix of units would do.
    QVERIFY(parts.mid(0, parts.size() - 1).join(' ').size() < length);
    if (words > 0)
        QCOMPARE(parts, FrequentWords(OnAirLanguage::English).first(words));
    // Doubling, then halving: the measure is asked about twice the logarithm of the units.
    QVERIFY2(asked <= 2 * std::log2(parts.size() + 1) + 2, QByteArray::number(asked).constData());
}

void TestOnAirText::noKnownCharactersGiveNoText()
{
    SeededRandom random(2);
    const auto generator = makeOnAirGenerator({OnAirKind::Qso, OnAirLanguage::English}, random);
    const FilterAlphabet nothing = BuildFilterAlphabet({}, {}, false);
    int asked = 0;
    const QByteArray text = generateOnAirText(*generator, &nothing, [&](const QByteArray&) {
        ++asked;
        return false;
    });
    QVERIFY(text.isEmpty());
    // The measure always says false, so an empty text with no asks shows that generation stops
    // before measuring anything.
    QCOMPARE(asked, 0);
}

void TestOnAirText::sameSeedSameText()
{
    // Every kind is checked in German, each with two equal seeds and one neighbour.
    for (OnAirKind kind : {OnAirKind::Qso, OnAirKind::Contest, OnAirKind::Calls, OnAirKind::Words}) {
        auto textFor = [&](quint32 seed) {
            SeededRandom random(seed);
            const auto generator = makeOnAirGenerator({kind, OnAirLanguage::German, true}, random);
            return generateOnAirText(*generator, nullptr, [](const QByteArray& t) { return t.size() >= 3000; });
        };
        QCOMPARE(textFor(17), textFor(17));
        QVERIFY(textFor(17) != textFor(18));
    }
}

QTEST_GUILESS_MAIN(TestOnAirText)
#include "tst_onairtext.moc"
