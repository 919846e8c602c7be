/*
 * Checks ContestGenerator contact by contact: each nextUnit() is one contact, and facts() then
 * describes it. The test recomputes what each station must send from its callsign and the contest
 * chosen, using zone and state tables written out here apart from the generator. It also checks
 * where the runner's and the caller's exchanges stand in the text, which stations a contest
 * allows, and that all of a language's contests appear within 400 units. A last test compares
 * units from equal and different seeds.
 */
#include "core/material/RandomSource.h"
#include "core/onair/ContestGenerator.h"
#include "core/onair/HeardPrefixTable.h"

#include <QRegularExpression>
#include <QTest>

using namespace piltrane;

namespace {

// Cut numbers back to digits.
QByteArray uncut(QByteArray text)
{
    // The argument is taken by value, so the replacements change only the copy: 1TN becomes 109.
    // Callers use it only where a number is expected.
    return text.replace('T', '0').replace('N', '9');
}

// toInt fails on anything but an integer, so words such as KW or a DOK give false; both bounds are
// inclusive.
bool isNumber(const QByteArray& text, int min, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= min && value <= max;
}

// The CQ zone most of each call area of the United States and Canada lies in, written out once more for the
// check.
int expectedZone(const Callsign& call)
{
    // A Canadian digit outside 1 to 7 finds nothing, and value() then gives 0, which no sent zone
    // equals.
    if (call.prefix->country == "Canada")
        return QHash<char, int>{{'1', 5}, {'2', 5}, {'3', 4}, {'4', 4}, {'5', 4}, {'6', 4}, {'7', 3}}.value(call.digit);
    // Stations outside North America send the zone stored with their prefix entry.
    if (call.prefix->country != "United States")
        return call.prefix->cqZone;
    return QHash<char, int>{{'1', 5}, {'2', 5}, {'3', 5}, {'4', 5}, {'5', 4},
                            {'6', 3}, {'7', 3}, {'8', 4}, {'9', 4}, {'0', 4}}
        .value(call.digit);
}

// The states of the call areas of the United States, the Canadian provinces by their digit.
QByteArrayList expectedStates(const Callsign& call)
{
    // Each area's states are kept as one space-separated string and split on lookup, so VE3 gives
    // the list {ON}.
    static const QHash<char, QByteArray> us{{'1', "CT ME MA NH RI VT"},
                                            {'2', "NY NJ"},
                                            {'3', "PA MD DE"},
                                            {'4', "FL GA AL TN KY NC SC VA"},
                                            {'5', "TX OK LA AR MS NM"},
                                            {'6', "CA"},
                                            {'7', "WA OR AZ NV UT ID MT WY"},
                                            {'8', "OH MI WV"},
                                            {'9', "IL IN WI"},
                                            {'0', "CO MN IA MO KS NE ND SD"}};
    static const QHash<char, QByteArray> canada{{'1', "NS"}, {'2', "QC"}, {'3', "ON"}, {'4', "MB"},
                                                {'5', "SK"}, {'6', "AB"}, {'7', "BC"}};
    // Any call not from Canada uses the United States table; the function is only called for North
    // American stations.
    return (call.prefix->country == "Canada" ? canada : us).value(call.digit).split(' ');
}

} // namespace

class TestContestGenerator : public QObject
{
    Q_OBJECT

private slots:
    void exchangesFollowTheContestRules_data();
    void exchangesFollowTheContestRules();
    void sameSeedSameText();
};

void TestContestGenerator::exchangesFollowTheContestRules_data()
{
    // The contest set depends on the language: ARRL DX only with English, WAG only with German.
    QTest::addColumn<OnAirLanguage>("language");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<ContestRules>>("contests");
    const QList<ContestRules> english{ContestRules::CqWw, ContestRules::Wpx, ContestRules::ArrlDx};
    const QList<ContestRules> german{ContestRules::CqWw, ContestRules::Wpx, ContestRules::Wag};
    QTest::newRow("English, seed 1") << OnAirLanguage::English << 1u << english;
    QTest::newRow("English, seed 500") << OnAirLanguage::English << 500u << english;
    QTest::newRow("German, seed 1") << OnAirLanguage::German << 1u << german;
    QTest::newRow("German, seed 500") << OnAirLanguage::German << 500u << german;
}

void TestContestGenerator::exchangesFollowTheContestRules()
{
    QFETCH(OnAirLanguage, language);
    QFETCH(quint32, seed);
    QFETCH(QList<ContestRules>, contests);
    SeededRandom random(seed);
    ContestGenerator generator(language, random);
    const QRegularExpression dok(QStringLiteral("^[A-Z][0-9]{2}$"));
    QSet<ContestRules> seen;
    for (int i = 0; i < 400; ++i) {
        const QByteArray unit = generator.nextUnit();
        // facts() is read after nextUnit(), so it describes the contact just produced.
        const ContestFacts& f = generator.facts();
        seen.insert(f.rules);
        // The runner sends the caller's call, the report and its exchange; the caller answers with its own.
        const QByteArray runnerSends = f.caller.text + ' ' + "5NN " + f.runnerExchange;
        const QByteArray runnerSendsPlain = f.caller.text + ' ' + "599 " + f.runnerExchange;
        QVERIFY2(unit.contains(runnerSends) || unit.contains(runnerSendsPlain), unit.constData());
        const qsizetype callerAt =
            std::max(unit.lastIndexOf("5NN " + f.callerExchange), unit.lastIndexOf("599 " + f.callerExchange));
        QVERIFY2(callerAt > unit.indexOf(f.runnerExchange), unit.constData());
        // A unit opens with the runner's CQ or TEST, or straight with the caller's call.
        QVERIFY2(unit.startsWith("CQ ") || unit.startsWith("TEST ") || unit.startsWith(f.caller.text),
                 unit.constData());
        // Both stations go through the same checks, each paired with the exchange it sent.
        for (const auto& [call, exchange] :
             {std::pair{f.runner, f.runnerExchange}, std::pair{f.caller, f.callerExchange}}) {
            const bool northAmerican = call.prefix->country == "United States" || call.prefix->country == "Canada";
            switch (f.rules) {
            case ContestRules::CqWw:
                // A zone may be cut: T5 becomes 05 and then 5.
                QVERIFY2(uncut(exchange).toInt() == expectedZone(call), unit.constData());
                break;
            case ContestRules::Wpx:
                // A WPX exchange is a serial number from 1 to 9999, possibly cut.
                QVERIFY2(isNumber(uncut(exchange), 1, 9999), unit.constData());
                break;
            case ContestRules::ArrlDx:
                // In ARRL DX, North American stations send their state or province, which must fit
                // their call-area digit; the rest send power as KW or a number from 50 to 500.
                if (northAmerican)
                    QVERIFY2(expectedStates(call).contains(exchange), unit.constData());
                else
                    QVERIFY2(exchange == "KW" || isNumber(uncut(exchange), 50, 500), unit.constData());
                break;
            case ContestRules::Wag:
                // A German station sends a DOK, one letter and two digits; all others send a
                // serial number.
                if (call.prefix->country == "Germany")
                    QVERIFY2(dok.match(QString::fromLatin1(exchange)).hasMatch(), unit.constData());
                else
                    QVERIFY2(isNumber(uncut(exchange), 1, 9999), unit.constData());
                break;
            }
        }
        // An ARRL DX contact pairs exactly one North American station with one outside North
        // America.
        if (f.rules == ContestRules::ArrlDx) {
            const bool runnerNa = f.runner.prefix->country == "United States" || f.runner.prefix->country == "Canada";
            const bool callerNa = f.caller.prefix->country == "United States" || f.caller.prefix->country == "Canada";
            QVERIFY2(runnerNa != callerNa, unit.constData());
        }
        // A WAG contact has at least one German station.
        if (f.rules == ContestRules::Wag)
            QVERIFY(f.runner.prefix->country == "Germany" || f.caller.prefix->country == "Germany");
    }
    // Counting the seen contests and then finding each listed one means exactly the language's
    // contests appeared, no more and no fewer.
    QCOMPARE(QList<ContestRules>(seen.cbegin(), seen.cend()).size(), contests.size());
    for (ContestRules rules : contests)
        QVERIFY(seen.contains(rules));
}

// Same seed, same 30 units; seed 10 must differ from seed 9.
void TestContestGenerator::sameSeedSameText()
{
    SeededRandom first(9), second(9), other(10);
    ContestGenerator a(OnAirLanguage::English, first), b(OnAirLanguage::English, second),
        c(OnAirLanguage::English, other);
    QByteArrayList fromA, fromB, fromC;
    for (int i = 0; i < 30; ++i) {
        fromA << a.nextUnit();
        fromB << b.nextUnit();
        fromC << c.nextUnit();
    }
    QCOMPARE(fromA, fromB);
    QVERIFY(fromA != fromC);
}

QTEST_GUILESS_MAIN(TestContestGenerator)
#include "tst_contestgenerator.moc"
