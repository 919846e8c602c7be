/*
 * Checks QsoGenerator, where one contact spans several units until contactComplete() is true;
 * nextContact gathers them and reads facts() at the end. The tests check that a contact holds its
 * calls, reports, names, QTHs, 73 and SK in order, uses known report forms and greets for one time
 * of day. They also check that phrasings vary between contacts and that equal seeds repeat. Per
 * language, they check the expected abbreviations and German-speaking stations, that
 * CountryVocabulary covers every heard country, and that North American towns match the call's
 * area digit.
 */
#include "core/material/RandomSource.h"
#include "core/onair/CountryVocabulary.h"
#include "core/onair/HeardPrefixTable.h"
#include "core/onair/ItuPrefixTable.h"
#include "core/onair/QsoGenerator.h"

#include <QTest>

#include <algorithm>

using namespace piltrane;

namespace {

// One whole contact: its transmissions joined, and what it exchanged.
struct Contact
{
    QByteArray text;
    QsoFacts facts;
};

// The do-while takes at least one unit. facts() is read only after the last unit, so it belongs to
// the contact just joined.
Contact nextContact(QsoGenerator& generator)
{
    QByteArrayList overs;
    do {
        overs << generator.nextUnit();
    } while (!generator.contactComplete());
    return {overs.join(' '), generator.facts()};
}

// The position just after `word` standing as whole words in `text` at or after `from`, or -1.
qsizetype after(const QByteArray& text, const QByteArray& word, qsizetype from)
{
    // Padding lets words at the start and end match as whole words, and positions are counted in
    // the padded text. For CQ DE DL1ABC, finding CQ from 0 gives at 0 and returns 3. That is the
    // space after CQ, so a search for DE from there still finds its leading space.
    const QByteArray padded = ' ' + text + ' ';
    const qsizetype at = padded.indexOf(' ' + word + ' ', from);
    return at < 0 ? -1 : at + word.size() + 1;
}

} // namespace

class TestQsoGenerator : public QObject
{
    Q_OBJECT

private slots:
    void contactHoldsItsPartsInOrder_data();
    void contactHoldsItsPartsInOrder();
    void contactsDiffer();
    void sameSeedSameText();
    void englishContactsUseTheCommonAbbreviations();
    void germanContactsAreBetweenGermanSpeakers();
    void everyHeardCountryHasTownsAndNames();
    void northAmericanQthFollowsTheCallArea_data();
    void northAmericanQthFollowsTheCallArea();
};

void TestQsoGenerator::contactHoldsItsPartsInOrder_data()
{
    QTest::addColumn<OnAirLanguage>("language");
    QTest::addColumn<quint32>("seed");
    // Four seeds in two languages give eight rows.
    for (quint32 seed : {1u, 2u, 99u, 31337u}) {
        QTest::addRow("English, seed %u", seed) << OnAirLanguage::English << seed;
        QTest::addRow("German, seed %u", seed) << OnAirLanguage::German << seed;
    }
}

void TestQsoGenerator::contactHoldsItsPartsInOrder()
{
    QFETCH(OnAirLanguage, language);
    QFETCH(quint32, seed);
    SeededRandom random(seed);
    QsoGenerator generator(language, random);
    for (int n = 0; n < 10; ++n) {
        const Contact c = nextContact(generator);
        const QsoFacts& f = c.facts;
        QVERIFY2(c.text.startsWith("CQ "), c.text.constData());
        // CQ by a, b answers, a's report, name and QTH, then b's, then 73 and SK at the end.
        qsizetype at = 0;
        // Each search starts where the last part ended, so the parts must appear in this order; a
        // part seen only earlier fails.
        for (const QByteArray& part : {f.callA, f.callB, f.reportToB, f.nameA, f.qthA, f.reportToA, f.nameB, f.qthB,
                                       QByteArray("73"), QByteArray("SK")}) {
            at = after(c.text, part, at);
            QVERIFY2(at >= 0, (part + " missing in order: " + c.text).constData());
        }
        QVERIFY2(c.text.endsWith(" SK") || c.text.endsWith(" SK E E"), c.text.constData());
        // Accepted reports are plain RST or cut with N for 9, as 5NN for 599.
        for (const QByteArray& report : {f.reportToA, f.reportToB})
            QVERIFY2(QByteArrayList({"599", "589", "579", "569", "559", "449", "339", "5NN", "58N", "57N", "56N", "55N",
                                     "44N", "33N"})
                         .contains(report),
                     report.constData());
        QVERIFY(f.callA != f.callB);
        QVERIFY(!c.text.contains("  "));
        // Both stations greet for the same time of day.
        QSet<int> times;
        const QByteArray padded = ' ' + c.text + ' ';
        // Each greeting maps to a time of day: 0 morning, 1 day, 2 evening.
        const QList<std::pair<const char*, int>> greetings{{" GM ", 0},         {" GUTEN MORGEN ", 0}, {" GA ", 1},
                                                           {" GT ", 1},         {" GUTEN TAG ", 1},    {" GE ", 2},
                                                           {" GUTEN ABEND ", 2}};
        for (const auto& [greeting, time] : greetings) {
            if (padded.contains(greeting))
                times.insert(time);
        }
        // GD counts as a day greeting, but not inside GD DX, which is removed from a copy first.
        if (QByteArray(padded).replace(" GD DX ", " ").contains(" GD "))
            times.insert(1);
        // Exactly one time must show: at least one greeting, and none that disagree.
        QVERIFY2(times.size() == 1, c.text.constData());
    }
}

void TestQsoGenerator::contactsDiffer()
{
    // With the calls, names, towns and reports taken out, what is left is the phrasing.
    SeededRandom random(5);
    QsoGenerator generator(OnAirLanguage::English, random);
    QSet<QByteArray> phrasings;
    constexpr int Contacts = 30;
    for (int n = 0; n < Contacts; ++n) {
        Contact c = nextContact(generator);
        const QsoFacts& f = c.facts;
        // Only facts standing as whole words inside the text, with a space on each side, are
        // masked.
        for (const QByteArray& fact : {f.callA, f.callB, f.nameA, f.nameB, f.qthA, f.qthB, f.reportToA, f.reportToB})
            c.text.replace(' ' + fact + ' ', " * ");
        phrasings.insert(c.text);
    }
    // All 30 contacts must leave different phrasings.
    QCOMPARE(phrasings.size(), Contacts);
}

void TestQsoGenerator::sameSeedSameText()
{
    for (OnAirLanguage language : {OnAirLanguage::English, OnAirLanguage::German}) {
        SeededRandom first(42), second(42), other(43);
        QsoGenerator a(language, first), b(language, second), c(language, other);
        QByteArrayList fromA, fromB, fromC;
        for (int i = 0; i < 40; ++i) {
            fromA << a.nextUnit();
            fromB << b.nextUnit();
            fromC << c.nextUnit();
        }
        QCOMPARE(fromA, fromB);
        QVERIFY(fromA != fromC);
    }
}

void TestQsoGenerator::englishContactsUseTheCommonAbbreviations()
{
    SeededRandom random(8);
    QsoGenerator generator(OnAirLanguage::English, random);
    QByteArray all;
    // Each contact is padded so its first and last words can also be found with spaces around
    // them.
    for (int n = 0; n < 40; ++n)
        all += ' ' + nextContact(generator).text + ' ';
    for (const char* abbreviation :
         {"CQ",  "DE",  "K",    "KN",  "SK",  "TNX", "FB",  "OM",  "UR", "HR", "ES",    "WX", "ANT", "PWR",
          "QTH", "QSL", "QRZ?", "RST", "HW?", "73",  "5NN", "599", "GD", "DX", "CUAGN", "=",  "RIG"}) {
        QVERIFY2(all.contains(' ' + QByteArray(abbreviation) + ' '), abbreviation);
    }
}

void TestQsoGenerator::germanContactsAreBetweenGermanSpeakers()
{
    SeededRandom random(21);
    QsoGenerator generator(OnAirLanguage::German, random);
    const QSet<QByteArray> germanSpeaking{"Germany", "Austria", "Switzerland"};
    const ItuPrefixTable& itu = ItuPrefixTable::builtIn();
    QByteArray all;
    for (int n = 0; n < 30; ++n) {
        const Contact c = nextContact(generator);
        // holderOf on each call must give Germany, Austria or Switzerland.
        QVERIFY2(germanSpeaking.contains(itu.holderOf(c.facts.callA)), c.facts.callA.constData());
        QVERIFY2(germanSpeaking.contains(itu.holderOf(c.facts.callB)), c.facts.callB.constData());
        // Windows-1252 FÜR: the umlaut is one byte, keyed with its own sign.
        QVERIFY2(c.text.contains("F\xDC"
                                 "R"),
                 c.text.constData());
        all += ' ' + c.text + ' ';
    }
    for (const char* word : {"AWDH", "55", "DANKE", "MEIN", "HIER", "QTH", "73"})
        QVERIFY2(all.contains(' ' + QByteArray(word) + ' '), word);
}

void TestQsoGenerator::everyHeardCountryHasTownsAndNames()
{
    for (const HeardPrefix& e : HeardPrefixTable::builtIn().entries()) {
        // find returns null for a country with no words.
        const CountryWords* words = CountryVocabulary::builtIn().find(e.country);
        QVERIFY2(words, e.country.constData());
        QVERIFY(!words->names.isEmpty());
        // The two town lists run in parallel: the same index is the same town, which the Munich
        // check below relies on.
        QCOMPARE(words->townsGerman.size(), words->townsEnglish.size());
        QVERIFY(!words->townsEnglish.isEmpty());
    }
    // The two spellings of a town: the German one keeps its umlaut.
    const CountryWords* germany = CountryVocabulary::builtIn().find("Germany");
    QVERIFY(germany);
    const qsizetype munich = germany->townsEnglish.indexOf("MUNICH");
    QVERIFY(munich >= 0);
    QCOMPARE(germany->townsGerman.at(munich), QByteArray("M\xDCNCHEN"));
}

void TestQsoGenerator::northAmericanQthFollowsTheCallArea_data()
{
    QTest::addColumn<QByteArray>("town");
    QTest::addColumn<char>("digit");
    // A town in each call area, the call's digit it needs.
    QTest::newRow("New England") << QByteArray("BOSTON") << '1';
    QTest::newRow("New York") << QByteArray("NEW YORK") << '2';
    QTest::newRow("Pennsylvania") << QByteArray("PHILADELPHIA") << '3';
    QTest::newRow("the South-East") << QByteArray("ATLANTA") << '4';
    QTest::newRow("Texas") << QByteArray("DALLAS") << '5';
    QTest::newRow("California") << QByteArray("SAN DIEGO") << '6';
    QTest::newRow("the North-West") << QByteArray("SEATTLE") << '7';
    QTest::newRow("Arizona") << QByteArray("PHOENIX") << '7';
    QTest::newRow("Michigan") << QByteArray("DETROIT") << '8';
    QTest::newRow("Illinois") << QByteArray("CHICAGO") << '9';
    QTest::newRow("Colorado") << QByteArray("DENVER") << '0';
    QTest::newRow("Ontario") << QByteArray("TORONTO") << '3';
    QTest::newRow("British Columbia") << QByteArray("VANCOUVER") << '7';
}

void TestQsoGenerator::northAmericanQthFollowsTheCallArea()
{
    QFETCH(QByteArray, town);
    QFETCH(char, digit);
    SeededRandom random(7);
    QsoGenerator generator(OnAirLanguage::English, random);
    int given = 0;
    // Stops once the town has been seen three times, or after 3000 contacts.
    for (int n = 0; n < 3000 && given < 3; ++n) {
        const QsoFacts f = nextContact(generator).facts;
        for (const auto& [call, qth] : {std::pair{f.callA, f.qthA}, std::pair{f.callB, f.qthB}}) {
            if (qth != town)
                continue;
            ++given;
            // The call area is the first digit after the prefix letters (W1AW, VE3ABC).
            const auto first = std::find_if(call.cbegin(), call.cend(), [](char c) { return c >= '0' && c <= '9'; });
            // The call must contain a digit, and its first digit must be the area the town needs,
            // as VE3ABC gives 3.
            QVERIFY2(first != call.cend() && *first == digit, call.constData());
        }
    }
    // The town must appear at least once, or the loop would pass without checking anything.
    QVERIFY2(given > 0, "the town was never given");
}

QTEST_GUILESS_MAIN(TestQsoGenerator)
#include "tst_qsogenerator.moc"
