/*
 * Checks that streaming a text through renderTextTo into a FrameSink gives the same samples as
 * renderText in memory and the same frame count as renderedFrames. It also checks that no block
 * handed to the sink is longer than StreamingOutput::BlockFrames, whatever the length of the text.
 * A refused block or a raised cancel flag must end the rendering with the matching RenderOutcome.
 * Progress reports must grow once per second of audio, and band conditions may change sample
 * values but not where the signal is silent.
 */
#include "audio/StreamingOutput.h"
#include "audio/TextPlayback.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

using namespace piltrane;

Q_DECLARE_METATYPE(piltrane::KeyingParameters)

namespace {

/// Keeps the samples, or only counts them; may refuse a block.
class CollectingSink : public FrameSink
{
public:
    explicit CollectingSink(bool keep = true, int refuseBlock = -1) : m_keep(keep), m_refuseBlock(refuseBlock) {}

    bool writeFrames(const std::int16_t* samples, std::size_t count) override
    {
        // The count goes up before the check, so a refusal counts as a block while adding nothing
        // to frames or samples; refuseBlock 2 refuses the third call. The default -1 never matches
        // because the count starts at 0.
        if (blocks++ == m_refuseBlock)
            return false;
        largestBlock = std::max(largestBlock, count);
        frames += std::int64_t(count);
        if (m_keep)
            this->samples.insert(this->samples.end(), samples, samples + count);
        return true;
    }

    std::vector<std::int16_t> samples;
    // Counted even when samples are not kept, so long renderings can be measured without storing
    // them.
    std::int64_t frames = 0;
    std::size_t largestBlock = 0;
    int blocks = 0;

private:
    bool m_keep;
    int m_refuseBlock;
};

KeyingParameters keying(int lpm, Timbre timbre, double rampMs, int rate, bool farnsworth = false)
{
    KeyingParameters p;
    p.lettersPerMinute = lpm;
    p.timbre = timbre;
    p.rampMs = rampMs;
    p.frameRate = rate;
    p.rhythm.farnsworth = farnsworth;
    // Set on every call, whether farnsworth is on or not.
    p.rhythm.farnsworthSpeed = 150;
    return p;
}

// Passed to renderedFrames so the count runs over the whole text and can be compared with a
// complete streaming.
constexpr std::int64_t NoLimit = std::numeric_limits<std::int64_t>::max();

} // namespace

class TestStreamingOutput : public QObject
{
    Q_OBJECT

private slots:
    void sameSamplesAsTheRenderingInMemory_data();
    void sameSamplesAsTheRenderingInMemory();
    void memoryStaysFlat();
    void refusedBlockStopsTheRendering();
    void cancelStopsTheRendering();
    void progressGrowsToTheTotal();
    void bandConditionsChangeTheSoundNotItsLength();
};

void TestStreamingOutput::sameSamplesAsTheRenderingInMemory_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<KeyingParameters>("parameters");
    QTest::newRow("defaults") << QByteArray("CQ CQ DE DL1ABC") << KeyingParameters{};
    QTest::newRow("sine, hard edges") << QByteArray("PARIS PARIS") << keying(100, Timbre::Sine, 0, 20500);
    QTest::newRow("triangle, wide ramps, 48000") << QByteArray("TEST 73") << keying(60, Timbre::Triangle, 8, 48000);
    QTest::newRow("rect, farnsworth, 8000") << QByteArray("ABC DEF") << keying(50, Timbre::Rect, 3, 8000, true);
    // A byte above 127 and a newline have to go through both paths the same way.
    QTest::newRow("umlaut and line break") << QByteArray("\xE4 E\nT") << keying(80, Timbre::Sawtooth, 5, 22050);
}

void TestStreamingOutput::sameSamplesAsTheRenderingInMemory()
{
    // Without band conditions the streamed sound is the rendering in memory, sample for sample.
    QFETCH(QByteArray, text);
    QFETCH(KeyingParameters, parameters);
    CollectingSink sink;
    QCOMPARE(renderTextTo(text, parameters, sink), RenderOutcome::Complete);
    const auto inMemory = renderText(text, parameters);
    QCOMPARE(sink.samples.size(), inMemory->samples().size());
    QVERIFY(sink.samples == inMemory->samples());
    // The precomputed count has to match the frames that were actually delivered.
    QCOMPARE(sink.frames, renderedFrames(text, parameters, NoLimit));
}

void TestStreamingOutput::memoryStaysFlat()
{
    // Thirty minutes at 100 letters per minute, counted rather than kept: it is handed on in blocks of a
    // fixed size, the same as for a few seconds, never gathered.
    const KeyingParameters parameters = keying(100, Timbre::Sawtooth, 5, 20500);
    const QByteArray longText = QByteArray("PARIS ").repeated(600);
    CollectingSink longSink(false);
    QCOMPARE(renderTextTo(longText, parameters, longSink), RenderOutcome::Complete);
    // Lower bound of 29 min × 60 s × 20500 frames per second = 35,670,000 frames.
    QVERIFY(longSink.frames > std::int64_t(29) * 60 * 20500);
    QCOMPARE(longSink.frames, renderedFrames(longText, parameters, NoLimit));
    // Together with the next check, this shows the sound was delivered in many bounded blocks and
    // never in one large buffer.
    QVERIFY(longSink.largestBlock <= StreamingOutput::BlockFrames);
    QVERIFY(longSink.blocks >= int(longSink.frames / std::int64_t(StreamingOutput::BlockFrames)));

    CollectingSink shortSink(false);
    QCOMPARE(renderTextTo(QByteArray("PARIS ").repeated(3), parameters, shortSink), RenderOutcome::Complete);
    // The same largest block for three words and for six hundred shows that the block size does
    // not grow with the text.
    QCOMPARE(longSink.largestBlock, shortSink.largestBlock);
}

void TestStreamingOutput::refusedBlockStopsTheRendering()
{
    CollectingSink sink(true, 2);
    QCOMPARE(renderTextTo(QByteArray("PARIS ").repeated(10), KeyingParameters{}, sink), RenderOutcome::SinkFailed);
    // Nothing is offered after the refusal.
    QCOMPARE(sink.blocks, 3);
    // The two blocks accepted before the refusal are each full size.
    QCOMPARE(sink.frames, std::int64_t(2 * StreamingOutput::BlockFrames));
}

void TestStreamingOutput::cancelStopsTheRendering()
{
    const QByteArray text = QByteArray("PARIS ").repeated(10);
    std::atomic<bool> cancel{false};
    RenderControl control;
    control.cancel = &cancel;
    control.progress = [&](std::int64_t frames) {
        // 3 × 20500 = 61,500 frames, three seconds at the frame rate this test takes for the
        // defaults.
        if (frames >= 3 * 20500)
            cancel = true;
    };
    CollectingSink sink(false);
    QCOMPARE(renderTextTo(text, KeyingParameters{}, sink, {}, control), RenderOutcome::Cancelled);
    // Stopped right after the block that saw the cancel, even in the middle of a word gap.
    QVERIFY(sink.frames >= 3 * 20500);
    // At most one block can follow the report that raised the flag.
    QVERIFY(sink.frames < 3 * 20500 + std::int64_t(StreamingOutput::BlockFrames));
}

void TestStreamingOutput::progressGrowsToTheTotal()
{
    const QByteArray text = QByteArray("PARIS ").repeated(5);
    std::vector<std::int64_t> reports;
    RenderControl control;
    control.progress = [&](std::int64_t frames) { reports.push_back(frames); };
    CollectingSink sink(false);
    QCOMPARE(renderTextTo(text, KeyingParameters{}, sink, {}, control), RenderOutcome::Complete);
    // One report per second of audio, growing, the last at the end.
    const std::int64_t seconds = sink.frames / 20500;
    QVERIFY2(std::int64_t(reports.size()) == seconds + 1, qPrintable(QString::number(reports.size())));
    for (std::size_t i = 1; i < reports.size(); ++i)
        QVERIFY(reports[i] > reports[i - 1]);
    QCOMPARE(reports.back(), sink.frames);
}

void TestStreamingOutput::bandConditionsChangeTheSoundNotItsLength()
{
    const QByteArray text("CQ TEST");
    KeyingParameters parameters = keying(100, Timbre::Sine, 5, 20500);
    BandConditionSettings band;
    band.fadingDepthDb = 10;
    band.fadingPeriodS = 2;
    CollectingSink plain, faded;
    QCOMPARE(renderTextTo(text, parameters, plain), RenderOutcome::Complete);
    QCOMPARE(renderTextTo(text, parameters, faded, band), RenderOutcome::Complete);
    QCOMPARE(faded.samples.size(), plain.samples.size());
    QVERIFY(faded.samples != plain.samples);
    // Fading only scales: the keyed signal is silent exactly where it was, sounds exactly where it did.
    for (std::size_t i = 0; i < plain.samples.size(); ++i) {
        // Samples within ±3 of zero may round to or away from zero when scaled, so only louder
        // samples must keep their silent or sounding state.
        if ((plain.samples[i] == 0) != (faded.samples[i] == 0) && std::abs(plain.samples[i]) > 3)
            QFAIL(qPrintable(QStringLiteral("frame %1 moved").arg(i)));
    }
}

QTEST_GUILESS_MAIN(TestStreamingOutput)
#include "tst_streamingoutput.moc"
