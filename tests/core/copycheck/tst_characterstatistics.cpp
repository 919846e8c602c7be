#include "core/copycheck/CharacterStatistics.h"
#include "core/copycheck/CopyComparison.h"

#include <QTest>

using namespace piltrane;

Q_DECLARE_METATYPE(CharacterTally)

namespace {

// Two small runs as a learner might copy them.
//   run 1: "Hello world " copied "hsllo worl"   -> e as s, d missed
//   run 2: "heh dd "      copied "sej dd"       -> h as s, h as j
CharacterStatistics fixture()
{
    CharacterStatistics all = CharacterStatistics::fromResult(compareCopy("Hello world ", "hsllo worl"));
    all.merge(CharacterStatistics::fromResult(compareCopy("heh dd ", "sej dd")));
    return all;
}

} // namespace

class TestCharacterStatistics : public QObject
{
    Q_OBJECT

private slots:
    void tallies_data();
    void tallies();
    void confusions();
    void weakestFirst();
    void extraCharactersAreNotSent();
};

void TestCharacterStatistics::tallies_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<CharacterTally>("tally");
    QTest::addColumn<double>("accuracy"); // -1: none

    QTest::newRow("h: capital and small are one") << int('h') << CharacterTally{3, 1} << 100.0 / 3;
    QTest::newRow("e: once wrong") << int('e') << CharacterTally{2, 1} << 50.0;
    QTest::newRow("l: always right") << int('l') << CharacterTally{3, 3} << 100.0;
    QTest::newRow("d: once missed") << int('d') << CharacterTally{3, 2} << 200.0 / 3;
    QTest::newRow("capital H has no entry of its own") << int('H') << CharacterTally{0, 0} << -1.0;
    QTest::newRow("blank never counted") << int(' ') << CharacterTally{0, 0} << -1.0;
}

void TestCharacterStatistics::tallies()
{
    QFETCH(int, character);
    QFETCH(CharacterTally, tally);
    QFETCH(double, accuracy);

    const CharacterStatistics stats = fixture();
    QCOMPARE(stats.tally(static_cast<std::uint8_t>(character)), tally);
    if (accuracy < 0)
        QVERIFY(!stats.tally(static_cast<std::uint8_t>(character)).accuracy().has_value());
    else
        QCOMPARE(*stats.tally(static_cast<std::uint8_t>(character)).accuracy(), accuracy);
}

void TestCharacterStatistics::confusions()
{
    CharacterStatistics stats = fixture();
    // A third run makes "h copied as s" the most frequent.
    stats.merge(CharacterStatistics::fromResult(compareCopy("h", "s")));

    const std::vector<Confusion> top = stats.topConfusions(2);
    QCOMPARE(top.size(), std::size_t(2));
    QCOMPARE(top[0], (Confusion{'h', 's', 2}));
    // Of the confusions seen once, the lowest codes come first.
    QCOMPARE(top[1], (Confusion{'e', 's', 1}));
    QCOMPARE(stats.confusionCount('h', 'j'), 1);
    QCOMPARE(stats.confusionCount('d', 's'), 0);
    QCOMPARE(stats.confusions().size(), std::size_t(3));
    QCOMPARE(stats.topConfusions(10).size(), std::size_t(3));
}

void TestCharacterStatistics::weakestFirst()
{
    const std::vector<CharacterFigures> list = fixture().weakestFirst();
    QByteArray order;
    for (const CharacterFigures& f : list)
        order += char(f.character);
    // h 1/3, e 1/2, d 2/3, then the always-right ones: more often sent first, then by code.
    QCOMPARE(order, QByteArray("hedlorw"));
    QCOMPARE(list.front().tally, (CharacterTally{3, 1}));
}

void TestCharacterStatistics::extraCharactersAreNotSent()
{
    const CharacterStatistics stats = CharacterStatistics::fromResult(compareCopy("ab", "axb"));
    QCOMPARE(stats.tally('x'), (CharacterTally{0, 0}));
    QCOMPARE(stats.tally('a'), (CharacterTally{1, 1}));
    QVERIFY(stats.confusions().empty());
    QVERIFY(CharacterStatistics::fromResult(compareCopy("", "xyz")).isEmpty());
    QVERIFY(!stats.isEmpty());
}

QTEST_GUILESS_MAIN(TestCharacterStatistics)
#include "tst_characterstatistics.moc"
