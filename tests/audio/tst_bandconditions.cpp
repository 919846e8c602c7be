#include "audio/BandConditions.h"
#include "audio/ToneGenerator.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

using namespace piltrane;

// Counts every allocation of this test program, to show that processing allocates nothing.
namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// GCC 14 inlines these into code that frees a vector and, seeing free() meet operator new, warns of a
// mismatch that is none: the operator new above allocates with malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int Rate = 20500;
constexpr int ToneHz = 700;

/// A steady sine at full level (the key held down), or silence.
std::vector<std::int16_t> steadyTone(std::size_t frames, bool on = true)
{
    std::vector<std::int16_t> samples(frames, 0);
    if (on) {
        for (std::size_t i = 0; i < frames; ++i)
            samples[i] = ToneGenerator::sample(Timbre::Sine, ToneHz, std::int64_t(i), Rate);
    }
    return samples;
}

std::vector<std::int16_t> processed(const BandConditionSettings& settings, std::vector<std::int16_t> samples)
{
    BandConditions band(settings, Rate, ToneHz);
    // In blocks of an odd size, as an audio callback would call it.
    for (std::size_t from = 0; from < samples.size(); from += 997)
        band.process(samples.data() + from, std::min<std::size_t>(997, samples.size() - from));
    return samples;
}

double power(const std::vector<double>& x)
{
    double sum = 0;
    for (double v : x)
        sum += v * v;
    return sum / double(x.size());
}

double SignalPowerOfTone()
{
    return double(ToneGenerator::Amplitude) * ToneGenerator::Amplitude / 2;
}

/// A window of exactly 7 cycles of the tone, and the envelope sampled once per window.
constexpr std::size_t Window = 205;
constexpr double EnvelopeRate = double(Rate) / Window;

/// The level of each window, in turn.
std::vector<double> windowLevels(const std::vector<std::int16_t>& x)
{
    std::vector<double> levels;
    for (std::size_t from = 0; from + Window <= x.size(); from += Window) {
        double sum = 0;
        for (std::size_t i = from; i < from + Window; ++i)
            sum += double(x[i]) * x[i];
        levels.push_back(std::sqrt(sum / Window));
    }
    return levels;
}

/// Power spectral density at `hz` (Goertzel over the whole signal), relative units.
double densityAt(const std::vector<std::int16_t>& x, double hz)
{
    const double w = 2 * std::numbers::pi * hz / Rate;
    const double coeff = 2 * std::cos(w);
    // Averaged over blocks, so the estimate of noise is steady.
    constexpr std::size_t Block = 2048;
    double total = 0;
    int blocks = 0;
    for (std::size_t from = 0; from + Block <= x.size(); from += Block, ++blocks) {
        double s1 = 0, s2 = 0;
        for (std::size_t i = 0; i < Block; ++i) {
            const double s = x[from + i] + coeff * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        total += s1 * s1 + s2 * s2 - coeff * s1 * s2;
    }
    return total / blocks;
}

} // namespace

class TestBandConditions : public QObject
{
    Q_OBJECT

private slots:
    void offLeavesTheSignalAlone();
    void noiseHasTheSetRatio_data();
    void noiseHasTheSetRatio();
    void noiseStaysInTheBand();
    void noiseIsGaussian_data();
    void noiseIsGaussian();
    void fadingHasTheSetPeriodAndDepth_data();
    void fadingHasTheSetPeriodAndDepth();
    void interferingStationKeysAtItsPitchAndSpeed();
    void seedDecidesTheSound();
    void crashesComeAtTheSetRate_data();
    void crashesComeAtTheSetRate();
    void crashesHaveTheSetLevel();
    void flutterHasTheSetRate_data();
    void flutterHasTheSetRate();
    void flutterSmearsAmplitudeAndPhase_data();
    void flutterSmearsAmplitudeAndPhase();
    void processingAllocatesNothing();
};

void TestBandConditions::offLeavesTheSignalAlone()
{
    const std::vector<std::int16_t> tone = steadyTone(Rate);
    BandConditionSettings off;
    QVERIFY(!off.active());
    QVERIFY(processed(off, tone) == tone);
}

void TestBandConditions::noiseHasTheSetRatio_data()
{
    QTest::addColumn<double>("snrDb");
    QTest::addColumn<double>("bandwidthHz");
    QTest::newRow("-10 dB in 500 Hz (mix turned down)") << -10.0 << 500.0;
    QTest::newRow("0 dB in 500 Hz") << 0.0 << 500.0;
    QTest::newRow("10 dB in 250 Hz") << 10.0 << 250.0;
    QTest::newRow("20 dB in 2400 Hz") << 20.0 << 2400.0;
    QTest::newRow("30 dB in 100 Hz") << 30.0 << 100.0;
}

void TestBandConditions::noiseHasTheSetRatio()
{
    QFETCH(double, snrDb);
    QFETCH(double, bandwidthHz);
    BandConditionSettings settings;
    settings.snrDb = snrDb;
    settings.bandwidthHz = bandwidthHz;
    // A minute: long enough that even the narrowest band gives a steady measurement.
    const std::size_t frames = std::size_t(60) * Rate;
    // The same seed gives the same noise, so the noise alone is the difference of the two runs.
    const std::vector<std::int16_t> mixed = processed(settings, steadyTone(frames));
    const std::vector<std::int16_t> noiseOnly = processed(settings, steadyTone(frames, false));
    std::vector<double> signal(frames), noise(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        signal[i] = double(mixed[i]) - double(noiseOnly[i]);
        noise[i] = noiseOnly[i];
    }
    const double measured = 10 * std::log10(power(signal) / power(noise));
    QVERIFY2(std::abs(measured - snrDb) < 1.0, qPrintable(QStringLiteral("measured %1 dB").arg(measured)));
    // Nothing clips, however loud the noise.
    int clipped = 0;
    for (std::int16_t s : mixed)
        clipped += s == 32767 || s == -32768;
    QVERIFY2(clipped < int(frames / 10000), qPrintable(QString::number(clipped)));
}

void TestBandConditions::noiseStaysInTheBand()
{
    BandConditionSettings settings;
    settings.snrDb = 0;
    settings.bandwidthHz = 500;
    const std::vector<std::int16_t> noise = processed(settings, steadyTone(std::size_t(20) * Rate, false));
    const double inBand = densityAt(noise, ToneHz);
    QVERIFY(inBand > 0);
    // Beyond the band the noise falls off steeply (four poles: 24 dB per octave of the low pass it is made
    // from), on both sides of the tone.
    const struct
    {
        double hz;
        double minDb;
    } outside[] = {{ToneHz + 1000.0, 30}, {ToneHz + 2500.0, 30}, {ToneHz - 600.0, 20}};
    for (const auto& point : outside) {
        const double ratioDb = 10 * std::log10(inBand / densityAt(noise, point.hz));
        QVERIFY2(ratioDb > point.minDb,
                 qPrintable(QStringLiteral("%1 Hz: only %2 dB down").arg(point.hz).arg(ratioDb)));
    }
    // Within the band it is flat to a few dB.
    const double edgeDb = 10 * std::log10(inBand / densityAt(noise, ToneHz + 150));
    QVERIFY2(std::abs(edgeDb) < 3, qPrintable(QString::number(edgeDb)));
}

void TestBandConditions::noiseIsGaussian_data()
{
    QTest::addColumn<double>("bandwidthHz");
    QTest::newRow("narrow") << 100.0;
    QTest::newRow("usual") << 500.0;
    QTest::newRow("wide") << 3000.0;
}

void TestBandConditions::noiseIsGaussian()
{
    // Band noise is Gaussian: no skew, the fourth moment three times the squared variance, and 0.27 % of the
    // samples beyond three standard deviations. (A cheap generator that is not would show here.)
    QFETCH(double, bandwidthHz);
    BandConditionSettings settings;
    settings.snrDb = 20; // quiet enough that no sample clips
    settings.bandwidthHz = bandwidthHz;
    const std::vector<std::int16_t> noise = processed(settings, steadyTone(std::size_t(60) * Rate, false));
    double m2 = 0, m3 = 0, m4 = 0;
    for (std::int16_t s : noise) {
        const double x = s;
        m2 += x * x;
        m3 += x * x * x;
        m4 += x * x * x * x;
    }
    const double n = double(noise.size());
    m2 /= n;
    m3 /= n;
    m4 /= n;
    const double skew = m3 / std::pow(m2, 1.5);
    const double kurtosis = m4 / (m2 * m2);
    QVERIFY2(std::abs(skew) < 0.05, qPrintable(QString::number(skew)));
    QVERIFY2(std::abs(kurtosis - 3) < 0.1, qPrintable(QString::number(kurtosis)));
    const double sigma = std::sqrt(m2);
    const auto beyond =
        std::count_if(noise.begin(), noise.end(), [&](std::int16_t s) { return std::abs(s) > 3 * sigma; });
    const double share = double(beyond) / n;
    QVERIFY2(share > 0.0020 && share < 0.0034, qPrintable(QString::number(share)));
}

void TestBandConditions::fadingHasTheSetPeriodAndDepth_data()
{
    QTest::addColumn<double>("depthDb");
    QTest::addColumn<double>("periodS");
    QTest::newRow("20 dB every 4 s") << 20.0 << 4.0;
    QTest::newRow("6 dB every 10 s") << 6.0 << 10.0;
    QTest::newRow("30 dB every 2 s") << 30.0 << 2.0;
}

void TestBandConditions::fadingHasTheSetPeriodAndDepth()
{
    QFETCH(double, depthDb);
    QFETCH(double, periodS);
    BandConditionSettings settings;
    settings.fadingDepthDb = depthDb;
    settings.fadingPeriodS = periodS;
    const std::size_t frames = std::size_t(periodS * 5 * Rate);
    const std::vector<std::int16_t> faded = processed(settings, steadyTone(frames));
    // Level in windows of 10 ms.
    const std::size_t window = Rate / 100;
    std::vector<double> level;
    for (std::size_t from = 0; from + window <= frames; from += window) {
        double sum = 0;
        for (std::size_t i = from; i < from + window; ++i)
            sum += double(faded[i]) * faded[i];
        level.push_back(std::sqrt(sum / double(window)));
    }
    // The deepest window of each period lies at its middle.
    const auto perPeriod = std::size_t(periodS * 100);
    double loudest = 0, quietest = 1e9;
    std::vector<double> troughs;
    for (std::size_t p = 0; (p + 1) * perPeriod <= level.size(); ++p) {
        std::size_t deepest = p * perPeriod;
        for (std::size_t i = p * perPeriod; i < (p + 1) * perPeriod; ++i) {
            if (level[i] < level[deepest])
                deepest = i;
            loudest = std::max(loudest, level[i]);
        }
        quietest = std::min(quietest, level[deepest]);
        troughs.push_back((double(deepest) + 0.5) * 0.01);
    }
    QCOMPARE(troughs.size(), std::size_t(5));
    for (std::size_t p = 1; p < troughs.size(); ++p)
        QVERIFY2(std::abs(troughs[p] - troughs[p - 1] - periodS) < 0.03,
                 qPrintable(QStringLiteral("troughs at %1 s and %2 s").arg(troughs[p - 1]).arg(troughs[p])));
    QVERIFY2(std::abs(troughs[0] - periodS / 2) < 0.03, qPrintable(QString::number(troughs[0])));
    const double measuredDepth = 20 * std::log10(loudest / quietest);
    QVERIFY2(std::abs(measuredDepth - depthDb) < 0.5, qPrintable(QString::number(measuredDepth)));
}

void TestBandConditions::interferingStationKeysAtItsPitchAndSpeed()
{
    BandConditionSettings settings;
    settings.qrm = true;
    settings.qrmOffsetHz = 300;
    settings.qrmWpm = 20;
    settings.qrmLevelDb = 0;
    const std::vector<std::int16_t> heard = processed(settings, steadyTone(std::size_t(30) * Rate, false));
    // Key-down stretches: where the level is above half the peak.
    const double dotMs = 1200.0 / 20;
    int dots = 0, dashes = 0, crossings = 0;
    double onMs = 0;
    std::size_t i = 0;
    while (i < heard.size()) {
        if (std::abs(heard[i]) < ToneGenerator::Amplitude / 2) {
            ++i;
            continue;
        }
        // A stretch ends where no peak above half comes for a whole cycle.
        std::size_t last = i, j = i;
        for (; j < heard.size() && j - last < std::size_t(Rate / 1000 * 2); ++j) {
            if (std::abs(heard[j]) >= ToneGenerator::Amplitude / 2)
                last = j;
        }
        if (j == heard.size())
            break; // cut off by the end of the recording
        for (std::size_t k = i + 1; k <= last; ++k)
            crossings += (heard[k - 1] < 0) != (heard[k] < 0);
        const double ms = double(last - i) * 1000 / Rate;
        onMs += ms;
        // Between the half-level points the element is its length less a little of the ramps.
        if (std::abs(ms - dotMs) < 6)
            ++dots;
        else if (std::abs(ms - 3 * dotMs) < 6)
            ++dashes;
        else
            QFAIL(qPrintable(QStringLiteral("a key-down of %1 ms at %2 s").arg(ms).arg(double(i) / Rate)));
        i = j;
    }
    QVERIFY(dots > 20);
    QVERIFY(dashes > 20);
    const double hz = crossings / 2.0 / (onMs / 1000);
    QVERIFY2(std::abs(hz - (ToneHz + 300)) < 5, qPrintable(QString::number(hz)));
}

void TestBandConditions::seedDecidesTheSound()
{
    BandConditionSettings settings;
    settings.snrDb = 10;
    settings.qrm = true;
    const std::vector<std::int16_t> tone = steadyTone(std::size_t(3) * Rate);
    const auto first = processed(settings, tone);
    QVERIFY(first == processed(settings, tone));
    settings.seed = 2;
    QVERIFY(first != processed(settings, tone));
}

void TestBandConditions::crashesComeAtTheSetRate_data()
{
    QTest::addColumn<double>("perMinute");
    QTest::addColumn<double>("levelDb");
    QTest::addColumn<int>("seed");
    QTest::newRow("20 a minute at 0 dB") << 20.0 << 0.0 << 1;
    QTest::newRow("60 a minute at -12 dB") << 60.0 << -12.0 << 2;
    QTest::newRow("300 a minute at 10 dB") << 300.0 << 10.0 << 3;
    QTest::newRow("7 a minute at 6 dB") << 7.0 << 6.0 << 4;
}

void TestBandConditions::crashesComeAtTheSetRate()
{
    QFETCH(double, perMinute);
    QFETCH(double, levelDb);
    QFETCH(int, seed);
    BandConditionSettings settings;
    settings.qrnPerMinute = perMinute;
    settings.qrnLevelDb = levelDb;
    settings.seed = std::uint64_t(seed);
    const std::vector<std::int16_t> heard = processed(settings, steadyTone(std::size_t(60) * Rate, false));
    // A crash starts where the band rises above half its set level, and is over once it has stayed below that
    // for 15 ms.
    const double threshold = 0.5 * ToneGenerator::Amplitude / std::sqrt(2.0) * std::pow(10.0, levelDb / 20);
    const std::size_t quiet = Rate * 15 / 1000;
    int crashes = 0;
    std::size_t lastLoud = 0;
    bool inCrash = false;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (std::abs(heard[i]) > threshold) {
            if (!inCrash)
                ++crashes;
            inCrash = true;
            lastLoud = i;
        } else if (inCrash && i - lastLoud > quiet) {
            inCrash = false;
        }
    }
    QVERIFY2(std::abs(crashes - perMinute) <= 0.1 * perMinute,
             qPrintable(QStringLiteral("%1 crashes in a minute").arg(crashes)));
}

void TestBandConditions::crashesHaveTheSetLevel()
{
    BandConditionSettings settings;
    settings.qrnPerMinute = 300;
    settings.qrnLevelDb = 0;
    const std::size_t frames = std::size_t(60) * Rate;
    std::vector<double> heard(frames);
    const std::vector<std::int16_t> crashes = processed(settings, steadyTone(frames, false));
    std::copy(crashes.begin(), crashes.end(), heard.begin());
    // A crash rises in 1 ms (a third of its onset power on average) and decays with a time constant between 3
    // and 12 ms (half of it); strengths spread evenly over ±3 dB average 1.08 times the set power.
    const double decayMs = (3.0 + 12.0) / 2;
    const double energyMs =
        (1.0 / 3 + decayMs / 2) * (std::pow(10.0, 0.3) - std::pow(10.0, -0.3)) / (0.6 * std::log(10.0));
    const double expected = 300.0 / 60 * energyMs / 1000 * SignalPowerOfTone();
    const double measuredDb = 10 * std::log10(power(heard) / expected);
    QVERIFY2(std::abs(measuredDb) < 1, qPrintable(QStringLiteral("%1 dB off").arg(measuredDb)));
    // 10 dB less is exactly that: the same crashes, quieter.
    settings.qrnLevelDb = -10;
    const std::vector<std::int16_t> quieter = processed(settings, steadyTone(frames, false));
    std::vector<double> quieterHeard(quieter.begin(), quieter.end());
    const double stepDb = 10 * std::log10(power(heard) / power(quieterHeard));
    QVERIFY2(std::abs(stepDb - 10) < 0.1, qPrintable(QString::number(stepDb)));
}

void TestBandConditions::flutterHasTheSetRate_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("depth");
    QTest::newRow("10 Hz, 50 %") << 10.0 << 0.5;
    QTest::newRow("17 Hz, 20 %") << 17.0 << 0.2;
    QTest::newRow("30 Hz, 100 %") << 30.0 << 1.0;
    QTest::newRow("40 Hz, 10 %") << 40.0 << 0.1;
}

void TestBandConditions::flutterHasTheSetRate()
{
    QFETCH(double, hz);
    QFETCH(double, depth);
    BandConditionSettings settings;
    settings.flutterHz = hz;
    settings.flutterDepth = depth;
    const std::size_t frames = std::size_t(20) * Rate;
    const std::vector<std::int16_t> heard = processed(settings, steadyTone(frames));
    // The envelope: the level of each whole number of the tone's cycles (7 cycles in 205 frames), 100 a second.
    const std::vector<double> envelope = windowLevels(heard);
    double mean = 0;
    for (double v : envelope)
        mean += v / double(envelope.size());
    // Its spectrum from 3 to 50 Hz in steps of 0.05 Hz; the strongest line is the flutter.
    double bestHz = 0, bestPower = -1;
    for (double f = 3; f <= 50; f += 0.05) {
        const double w = 2 * std::numbers::pi * f / EnvelopeRate;
        double re = 0, im = 0;
        for (std::size_t n = 0; n < envelope.size(); ++n) {
            re += (envelope[n] - mean) * std::cos(w * double(n));
            im += (envelope[n] - mean) * std::sin(w * double(n));
        }
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            bestHz = f;
        }
    }
    QVERIFY2(std::abs(bestHz - hz) < 1, qPrintable(QStringLiteral("strongest line at %1 Hz").arg(bestHz)));
}

void TestBandConditions::flutterSmearsAmplitudeAndPhase_data()
{
    QTest::addColumn<double>("depth");
    QTest::newRow("30 %") << 0.3;
    QTest::newRow("60 %") << 0.6;
}

void TestBandConditions::flutterSmearsAmplitudeAndPhase()
{
    QFETCH(double, depth);
    BandConditionSettings settings;
    // Slow enough that a window of 10 ms sees nearly the whole swing.
    settings.flutterHz = 5;
    settings.flutterDepth = depth;
    const std::size_t frames = std::size_t(4) * Rate;
    const std::vector<std::int16_t> heard = processed(settings, steadyTone(frames));
    double loudest = 0, quietest = 1e9, earliest = 1e9, latest = -1e9;
    for (std::size_t from = Window; from + Window <= frames; from += Window / 5) {
        // The tone's phase in this window against an undisturbed tone.
        double re = 0, im = 0;
        for (std::size_t n = from; n < from + Window; ++n) {
            const double w = 2 * std::numbers::pi * ToneHz * double(n) / Rate;
            re += heard[n] * std::sin(w);
            im += heard[n] * std::cos(w);
        }
        const double level = std::hypot(re, im);
        const double phase = std::atan2(im, re);
        loudest = std::max(loudest, level);
        quietest = std::min(quietest, level);
        earliest = std::min(earliest, phase);
        latest = std::max(latest, phase);
    }
    QVERIFY2(std::abs((1 - quietest / loudest) - depth) < 0.05,
             qPrintable(QStringLiteral("dips by %1").arg(1 - quietest / loudest)));
    // The path swings by `depth` radians of the tone.
    QVERIFY2(std::abs((latest - earliest) - depth) < 0.08,
             qPrintable(QStringLiteral("phase swings by %1 rad").arg(latest - earliest)));
}

void TestBandConditions::processingAllocatesNothing()
{
    BandConditionSettings settings;
    settings.snrDb = 5;
    settings.fadingDepthDb = 10;
    settings.qrm = true;
    settings.qrnPerMinute = 120;
    settings.flutterHz = 20;
    BandConditions band(settings, Rate, ToneHz);
    std::vector<std::int16_t> block(4096);
    const long before = g_allocations.load();
    for (int i = 0; i < 50; ++i)
        band.process(block.data(), block.size());
    QCOMPARE(g_allocations.load(), before);
    QVERIFY(band.frame() == 50 * 4096);
}

QTEST_GUILESS_MAIN(TestBandConditions)
#include "tst_bandconditions.moc"
