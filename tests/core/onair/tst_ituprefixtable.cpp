/*
 * Checks the built-in ItuPrefixTable in three ways. First, holderOf is run on data-driven calls,
 * bare prefixes and an empty input. Second, the list of series is checked for shape and for
 * overlaps. Third, every HeardPrefixTable entry, joined with each of its digits, must resolve to
 * the entry's own country.
 */
#include "core/onair/HeardPrefixTable.h"
#include "core/onair/ItuPrefixTable.h"

#include <QTest>

using namespace piltrane;

class TestItuPrefixTable : public QObject
{
    Q_OBJECT

private slots:
    void holderOf_data();
    void holderOf();
    void seriesDoNotOverlap();
    void heardPrefixesLieInTheirCountry();
};

void TestItuPrefixTable::holderOf_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QByteArray>("holder");

    QTest::newRow("two letters") << QByteArray("DL1ABC") << QByteArray("Germany");
    QTest::newRow("Y2 to Y9 series") << QByteArray("Y21AB") << QByteArray("Germany");
    // Where a whole letter belongs to one country, a letter and digit is enough to find the
    // holder.
    QTest::newRow("letter and digit: whole-letter country K") << QByteArray("K1AB") << QByteArray("United States");
    QTest::newRow("letter and digit: whole-letter country F") << QByteArray("F5ABC") << QByteArray("France");
    QTest::newRow("letter and digit: A is split, no holder") << QByteArray("A1ABC") << QByteArray();
    QTest::newRow("digit first") << QByteArray("2E0ABC") << QByteArray("United Kingdom");
    QTest::newRow("digit first, two characters") << QByteArray("9A2AB") << QByteArray("Croatia");
    QTest::newRow("letter and digit series of its own") << QByteArray("S57DX") << QByteArray("Slovenia");
    QTest::newRow("HB9") << QByteArray("HB9ABC") << QByteArray("Switzerland");
    QTest::newRow("7K is Japanese") << QByteArray("7K1ABC") << QByteArray("Japan");
    // Two calls that share their first two characters differ only in the third, which decides
    // between two holders.
    QTest::newRow("split series, first half") << QByteArray("SSB") << QByteArray("Egypt");
    QTest::newRow("split series, second half") << QByteArray("SSN") << QByteArray("Sudan");
    // A prefix with no digit or suffix is still looked up.
    QTest::newRow("prefix alone") << QByteArray("OE") << QByteArray("Austria");
    QTest::newRow("one letter alone") << QByteArray("G") << QByteArray("United Kingdom");
    QTest::newRow("digit 1 is not allocated") << QByteArray("1AB") << QByteArray();
    // An empty call has no holder and gives an empty result.
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestItuPrefixTable::holderOf()
{
    QFETCH(QByteArray, call);
    QFETCH(QByteArray, holder);
    QCOMPARE(ItuPrefixTable::builtIn().holderOf(call), holder);
}

void TestItuPrefixTable::seriesDoNotOverlap()
{
    const QList<ItuSeries>& series = ItuPrefixTable::builtIn().series();
    QVERIFY(series.size() > 250);
    const QByteArray characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Byte-wise comparison of three-character strings: a series from ABA to ABM covers ABC but not
    // ABN.
    auto covers = [](const ItuSeries& s, const QByteArray& three) { return three >= s.first && three <= s.last; };
    for (const ItuSeries& s : series) {
        QCOMPARE(s.first.size(), 3);
        QCOMPARE(s.last.size(), 3);
        // A series never crosses to another first character.
        QCOMPARE(s.first[0], s.last[0]);
        QVERIFY2(s.first <= s.last, s.first.constData());
        QVERIFY(!s.holder.isEmpty());
    }
    // Every three-character start lies in at most one series.
    for (char a : characters) {
        for (char b : characters) {
            // The third character is only sampled at A, M and Z, so 36 × 36 × 3 = 3888 starts are
            // probed, each against every series.
            for (char c : QByteArray("AMZ")) {
                const char chars[] = {a, b, c};
                const QByteArray three(chars, 3);
                int holders = 0;
                for (const ItuSeries& s : series)
                    holders += covers(s, three) ? 1 : 0;
                QVERIFY2(holders <= 1, three.constData());
            }
        }
    }
}

void TestItuPrefixTable::heardPrefixesLieInTheirCountry()
{
    const QList<HeardPrefix>& entries = HeardPrefixTable::builtIn().entries();
    QVERIFY(entries.size() > 50);
    for (const HeardPrefix& e : entries) {
        for (char digit : e.digits) {
            // Prefix DL with digit 1 gives the call DL1AB.
            const QByteArray call = e.prefix + digit + "AB";
            QVERIFY2(ItuPrefixTable::builtIn().holderOf(call) == e.country, call.constData());
        }
    }
}

QTEST_GUILESS_MAIN(TestItuPrefixTable)
#include "tst_ituprefixtable.moc"
