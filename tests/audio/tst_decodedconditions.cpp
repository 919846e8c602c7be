// Copyable under every band condition: text keyed with each condition at a moderate setting is decoded correctly
// by an independent decoder, multimon-ng's Morse demodulator (skipped where it is not installed).
#include "audio/BandConditions.h"
#include "audio/StreamingOutput.h"
#include "audio/TextPlayback.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace piltrane;

// Keys a fixed text through renderTextTo under each band condition or hand-keying setting,
// collects the 16-bit samples in memory, writes them to a raw file and runs multimon-ng's MORSE_CW
// demodulator on it; the copied text must equal what was keyed. initTestCase finds the decoder and
// skips the whole test case when it is absent. The data function gives one row per condition, and
// each row then renders, writes, decodes and compares, in that order. The metatype declarations
// let both settings structs serve as QFETCH columns.
Q_DECLARE_METATYPE(piltrane::BandConditionSettings)
Q_DECLARE_METATYPE(piltrane::FistSettings)

namespace {

// The decoder's own rate for raw samples.
constexpr int DecoderRate = 22050;
// Compared after trimming only, so the decoder must also place every word gap where the text has
// one.
const QByteArray Text("PARIS CQ TEST DE DL1ABC 599 73");

// Keeps every frame in the order written and never reports a failure, so a render can only fall
// short through its own outcome.
class MemorySink : public FrameSink
{
public:
    bool writeFrames(const std::int16_t* samples, std::size_t count) override
    {
        m_samples.insert(m_samples.end(), samples, samples + count);
        return true;
    }
    const std::vector<std::int16_t>& samples() const { return m_samples; }

private:
    std::vector<std::int16_t> m_samples;
};

// Starts from default settings and applies one lambda, so each row differs from a clean band only
// in the fields it names.
BandConditionSettings band(const std::function<void(BandConditionSettings&)>& set)
{
    BandConditionSettings settings;
    set(settings);
    return settings;
}

// ratioTenths 30 gives a dash three dots long; the 33 row lengthens dashes to 3.3.
FistSettings fist(int deviationPct, int ratioTenths = 30, int letterGapPct = 100)
{
    FistSettings f;
    f.deviationPct = deviationPct;
    f.dashRatioTenths = ratioTenths;
    f.letterGapPct = letterGapPct;
    return f;
}

} // namespace

class TestDecodedConditions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decoderCopiesTheText_data();
    void decoderCopiesTheText();

private:
    QString m_decoder;
    QTemporaryDir m_dir;
};

void TestDecodedConditions::initTestCase()
{
    m_decoder = QStandardPaths::findExecutable(QStringLiteral("multimon-ng"));
    if (m_decoder.isEmpty())
        QSKIP("multimon-ng is not installed (scripts/install-deps.sh --test installs it): no independent decoder");
    QVERIFY(m_dir.isValid());
}

void TestDecodedConditions::decoderCopiesTheText_data()
{
    QTest::addColumn<BandConditionSettings>("conditions");
    QTest::addColumn<FistSettings>("hand");
    QTest::newRow("clean") << BandConditionSettings{} << FistSettings{};
    QTest::newRow("noise 15 dB") << band([](auto& b) { b.snrDb = 15; }) << FistSettings{};
    QTest::newRow("fading 2 dB") << band([](auto& b) {
        b.fadingDepthDb = 2;
        b.fadingPeriodS = 10;
    }) << FistSettings{};
    QTest::newRow("interfering station 500 Hz off, 12 dB down") << band([](auto& b) {
        b.qrm = true;
        b.qrmOffsetHz = 500;
        b.qrmLevelDb = -12;
    }) << FistSettings{};
    QTest::newRow("static crashes") << band([](auto& b) {
        b.qrnPerMinute = 10;
        b.qrnLevelDb = -6;
    }) << FistSettings{};
    QTest::newRow("flutter") << band([](auto& b) {
        b.flutterHz = 10;
        b.flutterDepth = 0.2;
    }) << FistSettings{};
    QTest::newRow("chirp") << band([](auto& b) {
        b.chirpHz = 20;
        b.chirpSettleMs = 20;
    }) << FistSettings{};
    QTest::newRow("hand keying 5 %") << BandConditionSettings{} << fist(5);
    QTest::newRow("hand keying 10 %, heavy dashes, wide letter gaps") << BandConditionSettings{} << fist(10, 33, 110);
}

void TestDecodedConditions::decoderCopiesTheText()
{
    QFETCH(BandConditionSettings, conditions);
    QFETCH(FistSettings, hand);
    KeyingParameters keying;
    keying.lettersPerMinute = 100;
    keying.rhythm.farnsworth = false;
    keying.toneHz = 700;
    keying.timbre = Timbre::Sine;
    // Raw input carries no header, so the samples must already be at the rate the decoder assumes.
    keying.frameRate = DecoderRate;
    keying.fist = hand;
    // Shortens the default ramp when it is longer than longestRampMs allows for these keying
    // parameters.
    keying.rampMs = std::min(keying.rampMs, longestRampMs(keying));
    MemorySink sink;
    QCOMPARE(renderTextTo(Text, keying, sink, conditions), RenderOutcome::Complete);

    // The data tag with spaces turned into underscores names a separate file per row inside the
    // temporary folder.
    const QString raw = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".raw");
    QFile file(raw);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const auto bytes = qint64(sink.samples().size() * sizeof(std::int16_t));
    QCOMPARE(file.write(reinterpret_cast<const char*>(sink.samples().data()), bytes), bytes);
    file.close();

    QProcess decoder;
    decoder.start(m_decoder, {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-a"),
                              QStringLiteral("MORSE_CW"), raw});
    // Waits at most 60 seconds; a hung decoder fails the row instead of blocking the run.
    QVERIFY(decoder.waitForFinished(60000));
    QCOMPARE(decoder.exitCode(), 0);
    // The start signal comes out as a pattern in angle brackets, the text after it.
    const QByteArray copied = decoder.readAllStandardOutput().trimmed();
    // With no '>' in the output, indexOf gives -1 and textStart becomes 0, so the whole output is
    // compared.
    const qsizetype textStart = copied.indexOf('>') + 1;
    QCOMPARE(copied.mid(textStart).trimmed(), Text);
}

QTEST_GUILESS_MAIN(TestDecodedConditions)
#include "tst_decodedconditions.moc"
