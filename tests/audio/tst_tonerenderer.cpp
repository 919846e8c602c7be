#include "audio/ToneGenerator.h"
#include "audio/ToneRenderer.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace piltrane;

namespace {

// A quarter of the frame rate: a triangle at this frequency is +1 at every oscillator sample n ≡ 1 (mod 4).
constexpr int Rate = 20500;
constexpr int QuarterHz = Rate / 4;

KeyEvent edge(KeyEvent::Type type, double frame, double ramp = 0, int hz = QuarterHz, Timbre t = Timbre::Triangle)
{
    KeyEvent e;
    e.type = type;
    e.frame = frame;
    e.rampFrames = ramp;
    e.frequencyHz = hz;
    e.timbre = t;
    return e;
}

struct Fixture
{
    ToneRenderer::Queue queue;
    ToneRenderer renderer{queue, Rate};

    std::vector<std::int16_t> render(std::size_t frames)
    {
        std::vector<std::int16_t> out(frames);
        renderer.render(out.data(), frames);
        return out;
    }
};

int firstNonZero(const std::vector<std::int16_t>& s, int from = 0)
{
    for (int i = from; i < int(s.size()); ++i)
        if (s[i] != 0)
            return i;
    return -1;
}

} // namespace

class TestToneRenderer : public QObject
{
    Q_OBJECT

private slots:
    void hardEdgeStartsAtFirstFrameAtOrAfterIt();
    void oscillatorContinuesAcrossKeyUpAndRestartsAfterReset();
    void rampIsCentredOnTheEdge();
    void overlappingRampsStayWithinFullScale();
    void lateEventShiftsTheRestAndIsCounted();
    void frequencyChangesAtNextKeyDown();
    void chirpGlidesBackToThePitch_data();
    void chirpGlidesBackToThePitch();
    void keyDownAfterSilenceSoundsWhateverTheKeyWasBefore_data();
    void keyDownAfterSilenceSoundsWhateverTheKeyWasBefore();
};

void TestToneRenderer::hardEdgeStartsAtFirstFrameAtOrAfterIt()
{
    Fixture f;
    f.queue.push(edge(KeyEvent::Type::Down, 10.5));
    f.queue.push(edge(KeyEvent::Type::Up, 30));
    const auto s = f.render(40);
    // Frame 11 sounds oscillator sample 0 (which is 0), frame 12 sample 1 (+1 = 8192).
    QCOMPARE(firstNonZero(s), 12);
    QCOMPARE(int(s[12]), 8192);
    QCOMPARE(int(s[29]), int(ToneGenerator::sample(Timbre::Triangle, QuarterHz, 18)));
    QCOMPARE(firstNonZero(s, 30), -1);
}

void TestToneRenderer::oscillatorContinuesAcrossKeyUpAndRestartsAfterReset()
{
    Fixture f;
    f.queue.push(edge(KeyEvent::Type::Down, 0, 0, 666, Timbre::Sine));
    f.queue.push(edge(KeyEvent::Type::Up, 100));
    f.queue.push(edge(KeyEvent::Type::Down, 200, 0, 666, Timbre::Sine));
    f.queue.push(edge(KeyEvent::Type::Up, 300));
    f.queue.push(edge(KeyEvent::Type::Reset, 400));
    f.queue.push(edge(KeyEvent::Type::Down, 400, 0, 666, Timbre::Sine));
    const auto s = f.render(500);
    QCOMPARE(s[1], ToneGenerator::sample(Timbre::Sine, 666, 1));
    QCOMPARE(s[200], ToneGenerator::sample(Timbre::Sine, 666, 100)); // continues where it stopped
    QCOMPARE(s[299], ToneGenerator::sample(Timbre::Sine, 666, 199));
    QCOMPARE(int(s[400]), 0); // restarted at 0
    QCOMPARE(s[401], ToneGenerator::sample(Timbre::Sine, 666, 1));
}

void TestToneRenderer::rampIsCentredOnTheEdge()
{
    Fixture f;
    f.queue.push(edge(KeyEvent::Type::Down, 1000, 100));
    f.queue.push(edge(KeyEvent::Type::Up, 3000, 100));
    const auto s = f.render(4000);
    // The ramp starts half its width before the edge; the edge itself has half the level.
    QCOMPARE(firstNonZero(s), 951 + 1); // frame 951 is oscillator sample 0
    QCOMPARE(int(s[1000]), 4096);       // n = 49 ≡ 1 (mod 4): +1 at half level
    QCOMPARE(int(s[2000]), 8192);       // full level between the ramps
    QCOMPARE(int(s[3000]), 4096);       // n = 2049
    QCOMPARE(firstNonZero(s, 3050), -1);
    // The rise is symmetric about its edge, and the fall mirrors it.
    for (int k = 4; k < 50; k += 4) {
        QCOMPARE(int(s[1000 - k]) + int(s[1000 + k]), 8192);
        QCOMPARE(s[3000 - k], s[1000 + k]);
    }
}

void TestToneRenderer::overlappingRampsStayWithinFullScale()
{
    Fixture f;
    f.queue.push(edge(KeyEvent::Type::Down, 100, 50));
    f.queue.push(edge(KeyEvent::Type::Up, 104, 50));
    f.queue.push(edge(KeyEvent::Type::Down, 106, 50));
    f.queue.push(edge(KeyEvent::Type::Up, 110, 50));
    const auto s = f.render(300);
    for (std::int16_t v : s)
        QVERIFY(v >= -8192 && v <= 8192);
    QVERIFY(firstNonZero(s) > 0);
    QCOMPARE(firstNonZero(s, 136), -1); // silent again once the last ramp is over
}

void TestToneRenderer::lateEventShiftsTheRestAndIsCounted()
{
    Fixture f;
    f.render(20);
    f.queue.push(edge(KeyEvent::Type::Down, 10));
    f.queue.push(edge(KeyEvent::Type::Up, 50));
    const auto s = f.render(100);
    QCOMPARE(f.renderer.lateEvents(), 1);
    // Rendered from frame 20 on: the tone starts at once and keeps its 40 frames.
    QCOMPARE(int(s[0]), 0); // oscillator sample 0
    QVERIFY(s[39] != 0);
    QCOMPARE(firstNonZero(s, 40), -1);
}

void TestToneRenderer::frequencyChangesAtNextKeyDown()
{
    Fixture f;
    f.queue.push(edge(KeyEvent::Type::Down, 0, 0, 500, Timbre::Sine));
    f.queue.push(edge(KeyEvent::Type::Up, 10));
    f.queue.push(edge(KeyEvent::Type::Down, 20, 0, 900, Timbre::Sawtooth));
    const auto s = f.render(40);
    QCOMPARE(s[5], ToneGenerator::sample(Timbre::Sine, 500, 5));
    QCOMPARE(s[25], ToneGenerator::sample(Timbre::Sawtooth, 900, 15));
}

void TestToneRenderer::chirpGlidesBackToThePitch_data()
{
    QTest::addColumn<double>("chirpHz");
    QTest::addColumn<double>("settleMs");
    QTest::addColumn<double>("rampFrames");
    QTest::newRow("100 Hz up, back in 50 ms, hard edges") << 100.0 << 50.0 << 0.0;
    QTest::newRow("80 Hz down, back in 20 ms, 5 ms ramps") << -80.0 << 20.0 << 102.5;
    QTest::newRow("200 Hz up, back in 200 ms") << 200.0 << 200.0 << 102.5;
}

void TestToneRenderer::chirpGlidesBackToThePitch()
{
    QFETCH(double, chirpHz);
    QFETCH(double, settleMs);
    QFETCH(double, rampFrames);
    constexpr int ToneHz = 700;
    const double settleFrames = settleMs * Rate / 1000;
    Fixture f;
    // Two tones of 300 ms: the second chirps again, as a transmitter does at every key-down.
    for (double start : {0.1 * Rate, 0.5 * Rate}) {
        KeyEvent down = edge(KeyEvent::Type::Down, start, rampFrames, ToneHz, Timbre::Sine);
        down.chirpHz = chirpHz;
        down.chirpSettleFrames = settleFrames;
        f.queue.push(down);
        f.queue.push(edge(KeyEvent::Type::Up, start + 0.3 * Rate, rampFrames));
    }
    const auto s = f.render(std::size_t(0.9 * Rate));
    QCOMPARE(f.renderer.lateEvents(), std::int64_t(0));
    for (double start : {0.1 * Rate, 0.5 * Rate}) {
        // The pitch of each cycle from its rising zero crossings, against the glide's own course.
        std::vector<double> crossings;
        // Zero crossings do not depend on the level, so the ramps count too, once the tone is loud enough that
        // rounding does not move them.
        const auto from = std::size_t(start - rampFrames / 4 + 1);
        for (auto i = from; i < std::size_t(start + 0.3 * Rate + rampFrames / 4); ++i) {
            if (s[i - 1] < 0 && s[i] >= 0)
                crossings.push_back(double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]));
        }
        QVERIFY(crossings.size() > 100);
        double firstOffset = 0;
        for (std::size_t k = 1; k < crossings.size(); ++k) {
            const double hz = Rate / (crossings[k] - crossings[k - 1]);
            // The oscillator starts half a ramp before the edge.
            const double age = (crossings[k] + crossings[k - 1]) / 2 - (start - rampFrames / 2);
            const double expected = ToneHz + chirpHz * std::exp(-std::log(100.0) * age / settleFrames);
            QVERIFY2(std::abs(hz - expected) < 0.03 * std::abs(chirpHz) + 1,
                     qPrintable(QStringLiteral("%1 Hz at %2 ms, not %3").arg(hz).arg(age * 1000 / Rate).arg(expected)));
            if (k == 1)
                firstOffset = hz - ToneHz;
            if (age > settleFrames)
                QVERIFY2(std::abs(hz - ToneHz) < 0.01 * std::abs(chirpHz) + 1, qPrintable(QString::number(hz)));
        }
        // The first cycle, within a few milliseconds of the key-down, is heard well off the pitch, the set way.
        QVERIFY2(firstOffset / chirpHz > 0.4, qPrintable(QString::number(firstOffset)));
    }
}

void TestToneRenderer::keyDownAfterSilenceSoundsWhateverTheKeyWasBefore_data()
{
    QTest::addColumn<double>("ramp");
    QTest::newRow("hard edges") << 0.0;
    QTest::newRow("ramps") << 4.0;
}

void TestToneRenderer::keyDownAfterSilenceSoundsWhateverTheKeyWasBefore()
{
    // A stream that closes while the key is down (its server went away) and opens again: the renderer
    // starts silent, and the key-up it then gets must not keep the next key-down from sounding.
    QFETCH(double, ramp);
    Fixture f;
    f.queue.push(edge(KeyEvent::Type::Down, 10, ramp));
    f.render(50);
    f.renderer.silence();
    f.queue.push(edge(KeyEvent::Type::Up, 100, ramp));
    f.queue.push(edge(KeyEvent::Type::Down, 200, ramp));
    f.queue.push(edge(KeyEvent::Type::Up, 300, ramp));
    const auto s = f.render(300); // frames 50 to 349
    const int down = 200 - 50;
    const int up = 300 - 50;
    QVERIFY(firstNonZero(s) >= down - int(ramp));
    QVERIFY(firstNonZero(s) < down + 4);
    QCOMPARE(firstNonZero(s, up + int(ramp)), -1);
    QCOMPARE(int(*std::max_element(s.begin(), s.end())), 8192);
}

QTEST_GUILESS_MAIN(TestToneRenderer)
#include "tst_tonerenderer.moc"
