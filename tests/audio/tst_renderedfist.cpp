// A hand's timing, measured from the rendered audio: the spread of the elements, the dash/dot ratio and the
// letter-gap habit as set, the nominal speed as the average speed, the same seed the same sound.
#include "audio/TextPlayback.h"

#include "KeyingExpectation.h"

#include <QTest>

#include <cmath>
#include <numeric>

using namespace piltrane;
using namespace piltrane::test;

Q_DECLARE_METATYPE(piltrane::FistSettings)

namespace {

// Enough text for a few hundred elements of every kind.
const QByteArray
    Text("CQ CQ DE DL1ABC DL1ABC K  UR RST 579 579 NAME IS PETER QTH NEAR MUNICH HW CPY  "
         "RIG IS A HOMEBREW TRX ES ANT IS A DIPOLE  WX IS SUNNY ES WARM TEMP 25 C  "
         "TNX FER NICE QSO HPE CUAGN 73 ES GUD DX  THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789");

KeyingParameters keying(int lpm, const FistSettings& fist)
{
    KeyingParameters p;
    p.lettersPerMinute = lpm;
    p.rhythm = {50, 300, 300, 700, false, 60};
    p.timbre = Timbre::Sine;
    p.toneHz = 600;
    p.frameRate = 24000; // a whole number of frames to the tone's period: the envelope settles exactly
    p.fist = fist;
    p.rampMs = longestRampMs(p);
    return p;
}

FistSettings fist(int deviationPct, int ratioTenths = 30, int letterGapPct = 100, std::uint64_t seed = 7)
{
    FistSettings f;
    f.deviationPct = deviationPct;
    f.dashRatioTenths = ratioTenths;
    f.letterGapPct = letterGapPct;
    f.seed = seed;
    return f;
}

struct Measured
{
    std::vector<Segment> nominal; ///< what exact keying gives
    std::vector<Segment> keyed;   ///< what the hand keyed, segment by segment
};

Measured measure(int lpm, const FistSettings& f)
{
    const KeyingParameters p = keying(lpm, f);
    const auto wav = renderText(Text, p);
    Measured m;
    m.nominal = expectedSegments(Text, elementTimesFor(p));
    m.keyed = measuredSegments(wav->samples(), p.frameRate, p.toneHz);
    return m;
}

double totalMs(const std::vector<Segment>& segments)
{
    return std::accumulate(segments.begin(), segments.end(), 0.0,
                           [](double sum, const Segment& s) { return sum + s.ms; });
}

// Mean of the keyed lengths of the segments of `kind`, over their nominal mean.
double meanShare(const Measured& m, ElementClass kind)
{
    double keyed = 0, nominal = 0;
    for (size_t i = 0; i < m.nominal.size(); ++i) {
        if (m.nominal[i].kind == kind) {
            keyed += m.keyed[i].ms;
            nominal += m.nominal[i].ms;
        }
    }
    return keyed / nominal;
}

// The keyed dash/dot ratio, averaged over the characters of dots and dashes (the sender's ratio lives there: a
// lone dash or a row of dots keeps its length).
double dashDotRatio(const Measured& m)
{
    double sum = 0;
    int characters = 0;
    double dots = 0, dashes = 0;
    int dotCount = 0, dashCount = 0;
    for (size_t i = 0; i <= m.nominal.size(); ++i) {
        if (i < m.nominal.size() && (m.nominal[i].mark || m.nominal[i].kind == ElementClass::ElementGap)) {
            if (m.nominal[i].kind == ElementClass::Dot) {
                dots += m.keyed[i].ms;
                ++dotCount;
            } else if (m.nominal[i].kind == ElementClass::Dash) {
                dashes += m.keyed[i].ms;
                ++dashCount;
            }
            continue;
        }
        if (dotCount > 0 && dashCount > 0) {
            sum += (dashes / dashCount) / (dots / dotCount);
            ++characters;
        }
        dots = dashes = 0;
        dotCount = dashCount = 0;
    }
    return sum / characters;
}

} // namespace

class TestRenderedFist : public QObject
{
    Q_OBJECT

private slots:
    void elementsSpreadAsSetAtTheNominalSpeed_data();
    void elementsSpreadAsSetAtTheNominalSpeed();
    void ratioAndLetterGapsAsSet_data();
    void ratioAndLetterGapsAsSet();
    void sameSeedSameSound();
    void offKeysExactly();
    void fileLengthFollowsTheHand();
};

void TestRenderedFist::elementsSpreadAsSetAtTheNominalSpeed_data()
{
    QTest::addColumn<int>("lpm");
    QTest::addColumn<FistSettings>("settings");
    QTest::newRow("5 % at 60 lpm") << 60 << fist(5);
    QTest::newRow("10 % at 100 lpm") << 100 << fist(10, 30, 100, 3);
    QTest::newRow("20 % at 125 lpm") << 125 << fist(20, 30, 100, 11);
    QTest::newRow("30 % at 75 lpm") << 75 << fist(30, 30, 100, 12345);
    QTest::newRow("15 % with long letter gaps") << 100 << fist(15, 30, 150, 5);
}

void TestRenderedFist::elementsSpreadAsSetAtTheNominalSpeed()
{
    QFETCH(int, lpm);
    QFETCH(FistSettings, settings);
    const Measured m = measure(lpm, settings);
    QCOMPARE(m.keyed.size(), m.nominal.size());

    // The spread of the marks around their own kind's mean (the ratio moves dots and dashes apart).
    double sumSquares = 0;
    int count = 0;
    for (ElementClass kind : {ElementClass::Dot, ElementClass::Dash}) {
        std::vector<double> shares;
        for (size_t i = 0; i < m.nominal.size(); ++i) {
            QCOMPARE(m.keyed[i].mark, m.nominal[i].mark);
            if (m.nominal[i].kind == kind)
                shares.push_back(m.keyed[i].ms / m.nominal[i].ms);
        }
        const double mean = std::accumulate(shares.begin(), shares.end(), 0.0) / double(shares.size());
        for (double s : shares)
            sumSquares += (s / mean - 1) * (s / mean - 1);
        count += int(shares.size());
    }
    const double spreadPct = 100 * std::sqrt(sumSquares / count);
    QVERIFY2(std::abs(spreadPct - settings.deviationPct) <= 0.1 * settings.deviationPct,
             qPrintable(QStringLiteral("spread %1 %, set %2 %").arg(spreadPct).arg(settings.deviationPct)));

    // From the first edge to the last, the text lasts as long as it does keyed exactly.
    const double keyed = totalMs(m.keyed);
    const double nominal = totalMs(m.nominal);
    QVERIFY2(std::abs(keyed / nominal - 1) < 0.01,
             qPrintable(QStringLiteral("%1 ms, nominal %2 ms").arg(keyed).arg(nominal)));
}

void TestRenderedFist::ratioAndLetterGapsAsSet_data()
{
    QTest::addColumn<FistSettings>("settings");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("letterGapShare"); ///< the letter gaps' silence keyed over nominal, at least (> 1) or most
    QTest::newRow("ratio 2.5") << fist(0, 25) << 2.5 << 1.0;
    QTest::newRow("ratio 4.5") << fist(0, 45) << 4.5 << 1.0;
    QTest::newRow("long letter gaps") << fist(0, 30, 160) << 3.0 << 1.25;
    QTest::newRow("crowded letters") << fist(0, 30, 50) << 3.0 << 0.8;
    QTest::newRow("everything") << fist(10, 35, 140, 99) << 3.5 << 1.15;
}

void TestRenderedFist::ratioAndLetterGapsAsSet()
{
    QFETCH(FistSettings, settings);
    QFETCH(double, ratio);
    QFETCH(double, letterGapShare);
    const Measured m = measure(100, settings);
    QCOMPARE(m.keyed.size(), m.nominal.size());

    const double keyedRatio = dashDotRatio(m);
    QVERIFY2(std::abs(keyedRatio / ratio - 1) < 0.03, qPrintable(QStringLiteral("dash/dot %1").arg(keyedRatio)));

    const double letterGaps = meanShare(m, ElementClass::LetterGap);
    if (letterGapShare > 1)
        QVERIFY2(letterGaps >= letterGapShare, qPrintable(QString::number(letterGaps)));
    else if (letterGapShare < 1)
        QVERIFY2(letterGaps <= letterGapShare, qPrintable(QString::number(letterGaps)));
    else
        QVERIFY2(std::abs(letterGaps - 1) < 0.02, qPrintable(QString::number(letterGaps)));

    QVERIFY(std::abs(totalMs(m.keyed) / totalMs(m.nominal) - 1) < 0.01);
}

void TestRenderedFist::sameSeedSameSound()
{
    const auto first = renderText(Text, keying(100, fist(15, 35, 120, 42)));
    const auto again = renderText(Text, keying(100, fist(15, 35, 120, 42)));
    const auto other = renderText(Text, keying(100, fist(15, 35, 120, 43)));
    QVERIFY(first->samples() == again->samples());
    QVERIFY(first->samples() != other->samples());
}

void TestRenderedFist::offKeysExactly()
{
    // Off, whatever the seed: the samples of exact keying.
    KeyingParameters exact = keying(100, {});
    const auto want = renderText(Text, exact);
    const auto got = renderText(Text, keying(100, fist(0, 30, 100, 1234)));
    QVERIFY(got->samples() == want->samples());
    QCOMPARE(longestRampMs(keying(100, fist(0, 30, 100, 1234))), longestRampMs(exact));
}

void TestRenderedFist::fileLengthFollowsTheHand()
{
    // A file's length is worked out before its samples: it must be the hand's, not the exact keying's.
    for (const FistSettings& f : {fist(30, 45, 200, 1), fist(30, 20, 50, 2)}) {
        const KeyingParameters p = keying(100, f);
        const auto wav = renderText(Text, p);
        QCOMPARE(renderedFrames(Text, p, std::numeric_limits<std::int64_t>::max()),
                 std::int64_t(wav->samples().size()));
        QVERIFY(renderedFrames(Text, p, 1000) > 1000);
    }
}

QTEST_GUILESS_MAIN(TestRenderedFist)
#include "tst_renderedfist.moc"
