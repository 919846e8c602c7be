// End to end: text in, WAV samples out, through the trainer's sequencer and tone generator.
#include "audio/TextPlayback.h"
#include "audio/ToneGenerator.h"

#include "KeyingExpectation.h"

#include <QTest>

#include <cmath>

using namespace piltrane;
using namespace piltrane::test;

Q_DECLARE_METATYPE(piltrane::KeyingParameters)

namespace {

KeyingParameters parameters(int lpm, RhythmInputs rhythm = {50, 300, 300, 700, false, 60}, double rampMs = 0,
                            Timbre timbre = Timbre::Sawtooth, int hz = 666)
{
    KeyingParameters p;
    p.lettersPerMinute = lpm;
    p.rhythm = rhythm;
    p.rampMs = rampMs;
    p.timbre = timbre;
    p.toneHz = hz;
    return p;
}

// First frame at or after `ms` milliseconds.
std::int64_t frameAtMs(double ms, int rate)
{
    return std::int64_t(std::ceil(ms * rate / 1000.0 - 1e-9));
}

} // namespace

class TestRenderedKeying : public QObject
{
    Q_OBJECT

private slots:
    void everyMarkAndSpaceIsSampleExact_data();
    void everyMarkAndSpaceIsSampleExact();
    void rampsKeepEveryDuration_data();
    void rampsKeepEveryDuration();
};

void TestRenderedKeying::everyMarkAndSpaceIsSampleExact_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<KeyingParameters>("keying");
    QTest::newRow("60 lpm, standard rhythm") << QByteArray("PARIS CQ") << parameters(60);
    QTest::newRow("45 lpm, half-sample edges") << QByteArray("AB C  D") << parameters(45);
    QTest::newRow("ratio 60") << QByteArray("TEST 73") << parameters(60, {60, 300, 300, 700, false, 60});
    QTest::newRow("farnsworth 25 with 60") << QByteArray("VVV =") << parameters(25, {50, 300, 300, 700, true, 60});
    QTest::newRow("600 lpm") << QByteArray("QRQ QRQ 599") << parameters(600);
    QTest::newRow("sz and an empty pattern") << QByteArray("\xDF\x01"
                                                           "E \x01"
                                                           "E")
                                             << parameters(100);
    QTest::newRow("zero word gap") << QByteArray("E E") << parameters(60, {50, 300, 300, 300, false, 60});
    QTest::newRow("sine 6600 Hz") << QByteArray("5NN") << parameters(120, {}, 0, Timbre::Sine, 6600);
    QTest::newRow("rect") << QByteArray("R") << parameters(60, {}, 0, Timbre::Rect);
}

void TestRenderedKeying::everyMarkAndSpaceIsSampleExact()
{
    QFETCH(QByteArray, text);
    QFETCH(KeyingParameters, keying);
    const int rate = keying.frameRate;
    const auto wav = renderText(text, keying);
    const std::vector<std::int16_t>& got = wav->samples();

    // The samples a perfect keyer makes: silence, then every mark at exactly its frames, with the
    // oscillator running on through a word and restarting after each word gap of the text.
    std::vector<std::int16_t> want(got.size(), 0);
    double t = 50; // the first element starts 50 ms after Start
    std::int64_t oscillator = 0;
    for (const Segment& s : expectedSegments(text, elementTimesFor(keying))) {
        const std::int64_t from = frameAtMs(t, rate);
        t += s.ms;
        const std::int64_t to = frameAtMs(t, rate);
        if (s.restart)
            oscillator = 0;
        if (!s.mark)
            continue;
        QVERIFY2(to <= std::int64_t(want.size()), "rendering ends early");
        for (std::int64_t f = from; f < to; ++f)
            want[size_t(f)] = ToneGenerator::sample(keying.timbre, keying.toneHz, oscillator++, rate);
    }
    // The rendering ends where AR's last element gap ends.
    QCOMPARE(got.size(), size_t(frameAtMs(t + elementTimesFor(keying).elementGap, rate) + 1));
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i])
            QFAIL(qPrintable(QStringLiteral("first difference at frame %1 (%2 ms): %3, expected %4")
                                 .arg(i)
                                 .arg(double(i) * 1000 / rate)
                                 .arg(got[i])
                                 .arg(want[i])));
    }
}

void TestRenderedKeying::rampsKeepEveryDuration_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<KeyingParameters>("keying");
    // Tones with a whole number of frames to the period let the envelope settle exactly.
    QTest::newRow("5 ms at 100 lpm") << QByteArray("PARIS PARIS") << parameters(100, {}, 5, Timbre::Sine, 600);
    QTest::newRow("5 ms at 300 lpm") << QByteArray("CQ TEST")
                                     << parameters(300, {50, 300, 300, 700, false, 60}, 5, Timbre::Sine, 800);
    QTest::newRow("10 ms farnsworth") << QByteArray("KOCH")
                                      << parameters(25, {50, 300, 300, 700, true, 60}, 10, Timbre::Sine, 600);
}

void TestRenderedKeying::rampsKeepEveryDuration()
{
    QFETCH(QByteArray, text);
    QFETCH(KeyingParameters, keying);
    keying.frameRate = 48000; // 48 frames to the millisecond: edges fall on whole frames
    const auto wav = renderText(text, keying);
    const std::vector<Segment> want = expectedSegments(text, elementTimesFor(keying));
    const std::vector<Segment> got = measuredSegments(wav->samples(), keying.frameRate, keying.toneHz);
    QCOMPARE(got.size(), want.size());
    // The first edge lies 50 ms after Start, as with hard edges.
    QVERIFY(std::abs(measuredEdges(wav->samples(), keying.frameRate, keying.toneHz).front() - 50) < 0.02);
    for (size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].mark, want[i].mark);
        // The 50 % points of the centred ramps are the edges; the envelope finds them to a
        // small fraction of a millisecond.
        QVERIFY2(std::abs(got[i].ms - want[i].ms) < 0.02,
                 qPrintable(QStringLiteral("segment %1: %2 ms, expected %3 ms").arg(i).arg(got[i].ms).arg(want[i].ms)));
    }
}

QTEST_GUILESS_MAIN(TestRenderedKeying)
#include "tst_renderedkeying.moc"
