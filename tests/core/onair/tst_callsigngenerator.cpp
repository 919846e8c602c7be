/*
 * Exercises CallsignGenerator and the weighted draw of HeardPrefixTable, each fed by a
 * SeededRandom so every run sees the same values. One test parses 3000 drawn calls per seed back
 * into parts with two regular expressions and checks the parts against the Callsign fields and the
 * built-in ItuPrefixTable. Another compares the units from equal and from different seeds. The
 * last counts 40000 prefix draws and checks each sampled prefix against its share of the total
 * weight.
 */
#include "core/material/RandomSource.h"
#include "core/onair/CallsignGenerator.h"
#include "core/onair/HeardPrefixTable.h"
#include "core/onair/ItuPrefixTable.h"

#include <QRegularExpression>
#include <QTest>

using namespace piltrane;

class TestCallsignGenerator : public QObject
{
    Q_OBJECT

private slots:
    void callsFollowTheItuRules_data();
    void callsFollowTheItuRules();
    void sameSeedSameCalls();
    void prefixesComeByHowOftenTheyAreHeard();
};

// Three seeds, the last near the top of the quint32 range, so seeding is also tried with a large
// value.
void TestCallsignGenerator::callsFollowTheItuRules_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 77") << 77u;
    QTest::newRow("seed 4000000000") << 4000000000u;
}

void TestCallsignGenerator::callsFollowTheItuRules()
{
    QFETCH(quint32, seed);
    SeededRandom random(seed);
    CallsignGenerator generator(random);
    const ItuPrefixTable& itu = ItuPrefixTable::builtIn();
    // Prefix (one or two characters), the call-area digit, a suffix of one to four letters.
    const QRegularExpression homeForm(QStringLiteral("^([A-Z0-9]{1,2}?)([0-9])([A-Z]{1,4})$"));
    // The whole sent text: an optional visited prefix of up to three characters before a slash,
    // the home call in group 2, and an optional /P, /M, /QRP or /digit in group 3; anchored, so
    // anything else fails the match.
    const QRegularExpression sentForm(QStringLiteral("^(?:([A-Z0-9]{1,3})/)?([A-Z0-9]+)(/P|/M|/QRP|/[0-9])?$"));
    QSet<QByteArray> forms;
    for (int i = 0; i < 3000; ++i) {
        const Callsign call = generator.draw();
        const QString text = QString::fromLatin1(call.text);
        const auto sent = sentForm.match(text);
        QVERIFY2(sent.hasMatch(), call.text.constData());
        QCOMPARE(sent.captured(2).toLatin1(), call.home);
        // The lazy prefix in homeForm takes one character when the rest still matches and two
        // otherwise: K1AB gives K, 1, AB, while 2E0ABC first tries 2, fails on E as the digit,
        // then takes 2E, 0, ABC.
        const auto home = homeForm.match(QString::fromLatin1(call.home));
        QVERIFY2(home.hasMatch(), call.home.constData());
        QCOMPARE(home.captured(1).toLatin1(), call.prefix->prefix);
        // suffixLengths holds lengths as digit characters, so a suffix ABC of size 3 is looked up
        // as '3'.
        QVERIFY(call.prefix->suffixLengths.contains(char('0' + home.captured(3).size())));
        QVERIFY2(itu.holderOf(call.home) == call.prefix->country, call.text.constData());
        // A visited prefix must belong to some holder, and to one that is not the home country.
        if (sent.capturedLength(1) > 0) {
            const QByteArray visited = sent.captured(1).toLatin1();
            QCOMPARE(visited, call.visitedPrefix);
            QVERIFY2(!itu.holderOf(visited).isEmpty(), call.text.constData());
            QVERIFY2(itu.holderOf(visited) != call.prefix->country, call.text.constData());
            forms.insert("visited");
        }
        if (sent.capturedLength(3) > 0) {
            const QByteArray suffix = sent.captured(3).toLatin1();
            // All portable area digits count as one form, /digit; /P, /M and /QRP are kept as
            // sent.
            forms.insert(suffix.back() >= '0' && suffix.back() <= '9' ? "/digit" : suffix);
            // Of the suffix forms, only /digit has size 2 with a digit second. It is seen only on
            // United States calls and must name an area other than the call's own digit.
            if (suffix.size() == 2 && suffix[1] >= '0' && suffix[1] <= '9') {
                QCOMPARE(call.prefix->country, QByteArray("United States"));
                QVERIFY(suffix[1] != call.digit);
            }
        }
    }
    // Over 3000 draws every sent form must turn up at least once, and no other form may.
    QCOMPARE(forms, (QSet<QByteArray>{"visited", "/P", "/M", "/QRP", "/digit"}));
}

// Two generators on equal seeds must give the same 50 units; a neighbouring seed must give a
// different list.
void TestCallsignGenerator::sameSeedSameCalls()
{
    SeededRandom first(12345);
    SeededRandom second(12345);
    SeededRandom other(12346);
    CallsignGenerator a(first);
    CallsignGenerator b(second);
    CallsignGenerator c(other);
    QByteArrayList fromA, fromB, fromC;
    for (int i = 0; i < 50; ++i) {
        fromA << a.nextUnit();
        fromB << b.nextUnit();
        fromC << c.nextUnit();
    }
    QCOMPARE(fromA, fromB);
    QVERIFY(fromA != fromC);
}

void TestCallsignGenerator::prefixesComeByHowOftenTheyAreHeard()
{
    SeededRandom random(3);
    const HeardPrefixTable& table = HeardPrefixTable::builtIn();
    QHash<QByteArray, int> drawn;
    constexpr int Draws = 40000;
    for (int i = 0; i < Draws; ++i)
        ++drawn[table.draw(random).prefix];
    int totalWeight = 0;
    for (const HeardPrefix& e : table.entries())
        totalWeight += e.weight;
    // K has weight 40, DL 30, TF 1: each near its share.
    for (const QByteArray& prefix : {QByteArray("K"), QByteArray("DL"), QByteArray("TF")}) {
        int weight = 0;
        for (const HeardPrefix& e : table.entries())
            weight += e.prefix == prefix ? e.weight : 0;
        const double expected = double(Draws) * weight / totalWeight;
        // The tolerance is five standard deviations of a count plus one: an expected 100 allows a
        // miss of up to 51. The extra one keeps a low-weight prefix such as TF from failing on a
        // tiny expected count.
        QVERIFY2(std::abs(drawn.value(prefix) - expected) < 5 * std::sqrt(expected) + 1, prefix.constData());
    }
}

QTEST_GUILESS_MAIN(TestCallsignGenerator)
#include "tst_callsigngenerator.moc"
