#include "audio/LiveBandConditions.h"

#include "audio/RtAudioOutput.h"
#include "audio/ToneGenerator.h"
#include "audio/ToneRenderer.h"

#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace piltrane;

namespace {

constexpr int Rate = 20500;
constexpr int ToneHz = 666;
constexpr std::size_t Block = 512;
constexpr std::size_t Frames = 12 * Rate;
constexpr double SignalPower = double(ToneGenerator::Amplitude) * ToneGenerator::Amplitude / 2;

/// Renders a few dots and dashes block by block, as the audio callback does; `band`, when given, processes
/// each block after it is rendered. `between` runs before each block.
std::vector<std::int16_t> renderKeyed(LiveBandConditions* band, const std::function<void(std::size_t)>& between = {})
{
    auto queue = std::make_unique<ToneRenderer::Queue>();
    auto renderer = std::make_unique<ToneRenderer>(*queue, Rate);
    double frame = 1000;
    for (int i = 0; i < 40; ++i) {
        KeyEvent down;
        down.type = KeyEvent::Type::Down;
        down.frame = frame;
        down.rampFrames = 100;
        down.frequencyHz = ToneHz;
        down.timbre = Timbre::Sawtooth;
        KeyEvent up = down;
        up.type = KeyEvent::Type::Up;
        up.frame = frame + (i % 3 == 0 ? 3000.5 : 1000.25);
        queue->push(down);
        queue->push(up);
        frame = up.frame + 1700;
    }
    std::vector<std::int16_t> out(Frames);
    for (std::size_t at = 0; at < Frames; at += Block) {
        if (between)
            between(at);
        const std::size_t count = std::min(Block, Frames - at);
        renderer->render(out.data() + at, count);
        if (band)
            band->process(out.data() + at, count, std::int64_t(at));
    }
    return out;
}

/// Power of `keyed - plain` over [from, to).
double addedPower(const std::vector<std::int16_t>& keyed, const std::vector<std::int16_t>& plain, std::size_t from,
                  std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double d = double(keyed[i]) - plain[i];
        sum += d * d;
    }
    return sum / double(to - from);
}

BandConditionSettings noiseAt(double snrDb)
{
    BandConditionSettings s;
    s.snrDb = snrDb;
    s.seed = 7;
    return s;
}

} // namespace

class TestLiveBandConditions : public QObject
{
    Q_OBJECT

private slots:
    void offLeavesEverySampleAlone_data();
    void offLeavesEverySampleAlone();
    void noiseAtTheSetRatioUnderAnUnmovedSignal_data();
    void noiseAtTheSetRatioUnderAnUnmovedSignal();
    void bandOnlyInsideItsFrames();
    void newSettingsTakeEffectAtTheNextBlock();
    void outputWithoutRunIsSilent();
    void chirpOnlyWhileTheBandIsHeard();
};

void TestLiveBandConditions::offLeavesEverySampleAlone_data()
{
    QTest::addColumn<bool>("set");
    QTest::newRow("never set") << false;
    QTest::newRow("set to off") << true;
}

void TestLiveBandConditions::offLeavesEverySampleAlone()
{
    QFETCH(bool, set);
    const std::vector<std::int16_t> plain = renderKeyed(nullptr);
    LiveBandConditions band;
    band.setAudibleFrames(0, LiveBandConditions::Never);
    if (set)
        band.set(BandConditionSettings{}, Rate, ToneHz);
    const std::vector<std::int16_t> keyed = renderKeyed(&band);
    QVERIFY(std::any_of(plain.begin(), plain.end(), [](std::int16_t s) { return s != 0; }));
    QVERIFY(keyed == plain);
}

void TestLiveBandConditions::noiseAtTheSetRatioUnderAnUnmovedSignal_data()
{
    QTest::addColumn<double>("snrDb");
    QTest::newRow("0 dB") << 0.0;
    QTest::newRow("10 dB") << 10.0;
    QTest::newRow("30 dB") << 30.0;
}

void TestLiveBandConditions::noiseAtTheSetRatioUnderAnUnmovedSignal()
{
    QFETCH(double, snrDb);
    const std::vector<std::int16_t> plain = renderKeyed(nullptr);
    LiveBandConditions band;
    band.setAudibleFrames(0, LiveBandConditions::Never);
    band.set(noiseAt(snrDb), Rate, ToneHz);
    const std::vector<std::int16_t> keyed = renderKeyed(&band);
    // What was added is the noise alone, at its power, tone or no tone: the keyed samples are where they were.
    const double measured = 10 * std::log10(SignalPower / addedPower(keyed, plain, Rate, Frames));
    QVERIFY2(std::abs(measured - snrDb) < 1, qPrintable(QString::number(measured)));
}

void TestLiveBandConditions::bandOnlyInsideItsFrames()
{
    const std::vector<std::int16_t> plain = renderKeyed(nullptr);
    LiveBandConditions band;
    band.set(noiseAt(10), Rate, ToneHz);
    // Not block-aligned on purpose.
    const std::size_t from = 3 * Rate + 77, until = 8 * Rate + 5;
    band.setAudibleFrames(std::int64_t(from), std::int64_t(until));
    const std::vector<std::int16_t> keyed = renderKeyed(&band);
    QVERIFY(std::equal(plain.begin(), plain.begin() + from, keyed.begin()));
    QVERIFY(std::equal(plain.begin() + until, plain.end(), keyed.begin() + until));
    // From its first tenth of a second on (the pass band's filter starts from rest).
    QVERIFY(addedPower(keyed, plain, from, from + Rate / 10) > 0);
    QVERIFY(addedPower(keyed, plain, until - Rate / 10, until) > 0);
}

void TestLiveBandConditions::newSettingsTakeEffectAtTheNextBlock()
{
    const std::vector<std::int16_t> plain = renderKeyed(nullptr);
    LiveBandConditions band;
    band.setAudibleFrames(0, LiveBandConditions::Never);
    const std::size_t off = 40 * Block, on = 80 * Block;
    const std::vector<std::int16_t> keyed = renderKeyed(&band, [&](std::size_t at) {
        // The main thread changes them between blocks, as the learner would while a run sounds.
        if (at == 0 || at == on)
            band.set(noiseAt(10), Rate, ToneHz);
        else if (at == off)
            band.set(BandConditionSettings{}, Rate, ToneHz);
        band.collect();
    });
    QVERIFY(addedPower(keyed, plain, 0, off) > 0);
    QVERIFY(std::equal(plain.begin() + off, plain.begin() + on, keyed.begin() + off));
    QVERIFY(addedPower(keyed, plain, on, Frames) > 0);
}

void TestLiveBandConditions::outputWithoutRunIsSilent()
{
    // The live output's block function: band conditions on, but no run started, so nothing is heard.
    RtAudioOutput output;
    output.setBandConditions(noiseAt(0));
    std::vector<std::int16_t> block(Block, 1);
    output.renderBlock(block.data(), block.size());
    QVERIFY(std::all_of(block.begin(), block.end(), [](std::int16_t s) { return s == 0; }));
}

void TestLiveBandConditions::chirpOnlyWhileTheBandIsHeard()
{
    // Outside a run (a character preview) the tone is clean; a run hears the chirp as it hears the noise.
    RtAudioOutput output;
    BandConditionSettings settings;
    settings.chirpHz = -60;
    settings.chirpSettleMs = 40;
    output.setBandConditions(settings);
    QCOMPARE(output.chirpHz(), 0.0);
    output.setBandAudible(true);
    QCOMPARE(output.chirpHz(), -60.0);
    settings.chirpHz = 80;
    output.setBandConditions(settings);
    QCOMPARE(output.chirpHz(), 80.0);
    output.setBandAudible(false);
    QCOMPARE(output.chirpHz(), 0.0);
}

QTEST_GUILESS_MAIN(TestLiveBandConditions)
#include "tst_livebandconditions.moc"
