#include "core/material/RandomSource.h"

#include <QTest>

#include <vector>

using namespace piltrane;

class TestRandomSource : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedSameNumbers();
    void knownFirstNumber();
    void staysInRange_data();
    void staysInRange();
    void emptyRangeGivesZero_data();
    void emptyRangeGivesZero();
};

void TestRandomSource::sameSeedSameNumbers()
{
    SeededRandom a(7);
    SeededRandom b(7);
    SeededRandom other(8);
    QList<int> fromA, fromB, fromOther;
    for (int i = 0; i < 50; ++i) {
        fromA.append(a.uniform(1000));
        fromB.append(b.uniform(1000));
        fromOther.append(other.uniform(1000));
    }
    QCOMPARE(fromA, fromB);
    QVERIFY(fromA != fromOther);

    a.reseed(7);
    QCOMPARE(a.uniform(1000), fromA.first());
}

void TestRandomSource::knownFirstNumber()
{
    // The Mersenne Twister's output is fixed by the C++ standard (seed 5489 starts with 3499211612), and
    // the scaling is plain arithmetic: every platform draws the same practice text from the same seed.
    SeededRandom random(5489);
    QCOMPARE(random.uniform(100), 81);
}

void TestRandomSource::staysInRange_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("26 letters") << 26;
    QTest::newRow("100 percent") << 100;
    QTest::newRow("500") << 500;
}

void TestRandomSource::staysInRange()
{
    QFETCH(int, n);
    SeededRandom random(123);
    std::vector<int> counts(n, 0);
    const int draws = n * 400;
    for (int i = 0; i < draws; ++i) {
        const int v = random.uniform(n);
        QVERIFY2(v >= 0 && v < n, qPrintable(QString::number(v)));
        ++counts[v];
    }
    // Each value near its expected 400 draws: far outside 25 % only if the scaling were skewed.
    for (int v = 0; v < n; ++v)
        QVERIFY2(counts[v] > 300 && counts[v] < 500, qPrintable(QStringLiteral("value %1: %2").arg(v).arg(counts[v])));
}

void TestRandomSource::emptyRangeGivesZero_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("min int") << std::numeric_limits<int>::min();
}

void TestRandomSource::emptyRangeGivesZero()
{
    QFETCH(int, n);
    SeededRandom random(1);
    QCOMPARE(random.uniform(n), 0);
}

QTEST_GUILESS_MAIN(TestRandomSource)
#include "tst_randomsource.moc"
