#include "audio/BandConditions.h"

#include "audio/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace piltrane {

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
// Power of a steady sine at the tone's peak level: the signal of the signal-to-noise ratio.
constexpr double SignalPower = double(ToneGenerator::Amplitude) * ToneGenerator::Amplitude / 2;
constexpr double QrmRampMs = 5;
// A static crash rises within a millisecond and dies away with a time constant between these.
constexpr double CrashAttackMs = 1;
constexpr double CrashDecayMinMs = 3;
constexpr double CrashDecayMaxMs = 12;
// After five time constants a crash lies 43 dB down: over, as far as anybody hears.
constexpr double CrashLengthMs = CrashAttackMs + 5 * CrashDecayMaxMs;
// The flutter rate wanders this far (as a fraction) and picks a new aim this often.
constexpr double FlutterWander = 0.02;
constexpr double FlutterWanderS = 0.25;
constexpr int FlutterStepFrames = 32;
constexpr int FadeStepFrames = 32;

void setStep(double hz, int frameRate, double& stepCos, double& stepSin)
{
    stepCos = std::cos(TwoPi * hz / frameRate);
    stepSin = std::sin(TwoPi * hz / frameRate);
}

inline void rotate(double& c, double& s, double stepCos, double stepSin)
{
    const double nc = c * stepCos - s * stepSin;
    s = s * stepCos + c * stepSin;
    c = nc;
}

inline void renormalise(double& c, double& s)
{
    const double scale = 1 / std::sqrt(c * c + s * s);
    c *= scale;
    s *= scale;
}

} // namespace

BandConditions::BandConditions(const BandConditionSettings& settings, int frameRate, int toneHz)
    : m_settings(settings), m_frameRate(frameRate), m_active(settings.active()),
      m_state(settings.seed ^ 0x9E3779B97F4A7C15ull), m_noiseState(settings.seed ^ 0xD1B54A32D192ED03ull)
{
    if (settings.snrDb) {
        m_noise = true;
        // Second-order sections of a fourth-order Butterworth low pass at half the bandwidth.
        const double cutoff = std::min(settings.bandwidthHz / 2, 0.45 * frameRate);
        const double w0 = TwoPi * cutoff / frameRate;
        const double qs[2] = {0.54119610014619698, 1.3065629648763766};
        for (int i = 0; i < 2; ++i) {
            const double alpha = std::sin(w0) / (2 * qs[i]);
            const double a0 = 1 + alpha;
            Biquad b;
            b.b0 = (1 - std::cos(w0)) / 2 / a0;
            b.b1 = (1 - std::cos(w0)) / a0;
            b.b2 = b.b0;
            b.a1 = -2 * std::cos(w0) / a0;
            b.a2 = (1 - alpha) / a0;
            m_lowI[std::size_t(i)] = b;
            m_lowQ[std::size_t(i)] = b;
        }
        // The filter's power gain for white noise: the energy of its impulse response.
        std::array<Biquad, 2> probe = m_lowI;
        double energy = 0;
        double energyBefore = -1;
        for (int n = 0; n < (1 << 18); ++n) {
            const double y = probe[1].run(probe[0].run(n == 0 ? 1.0 : 0.0));
            energy += y * y;
            // Done once another thousand samples add nothing a double holds (a wide band rings out within a few).
            if ((n & 1023) == 1023) {
                if (energy - energyBefore <= energy * 1e-16)
                    break;
                energyBefore = energy;
            }
        }
        const double noisePower = SignalPower / std::pow(10.0, *settings.snrDb / 10);
        m_noiseInputSigma = std::sqrt(noisePower / energy);
        // The sum of two uniform 16-bit numbers has the variance 2 (65536² - 1) / 12.
        m_noiseUnitScale = m_noiseInputSigma * std::sqrt(6 / (65536.0 * 65536.0 - 1));
        // Quiet enough that loud noise rarely clips: never more noise than a tone at full level.
        m_gain = std::min(1.0, std::sqrt(SignalPower / noisePower));
        setStep(toneHz, frameRate, m_carrierStepCos, m_carrierStepSin);
    }
    if (settings.fadingDepthDb > 0)
        m_fadingPeriodFrames = std::max(1.0, settings.fadingPeriodS * frameRate);
    if (settings.qrm) {
        const MorseTable table;
        const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (std::size_t i = 0; i < m_qrmPatterns.size(); ++i) {
            m_qrmPatterns[i] = table[std::uint8_t(letters[i])];
            if (m_qrmPatterns[i].empty())
                m_qrmPatterns[i] = MorsePattern("."); // a table changed by the learner
        }
        const auto rampFrames = std::size_t(std::max(1.0, QrmRampMs * frameRate / 1000));
        m_qrmRamp.resize(rampFrames + 1);
        for (std::size_t i = 0; i <= rampFrames; ++i)
            m_qrmRamp[i] = 0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(rampFrames));
        m_qrmAmplitude = ToneGenerator::Amplitude * std::pow(10.0, settings.qrmLevelDb / 20);
        setStep(std::max(1, toneHz + settings.qrmOffsetHz), frameRate, m_qrmStepCos, m_qrmStepSin);
        m_qrmDotFrames = std::max<std::int64_t>(1, std::llround(1.2 / std::max(1, settings.qrmWpm) * frameRate));
        // The other station is already on the air, somewhere in its text.
        m_qrmRemaining = std::int64_t(uniform() * 2 * frameRate);
    }
    if (settings.qrnPerMinute > 0) {
        m_qrn = true;
        // A two-pole band pass of the receiver's bandwidth around the tone, with unit gain at its centre.
        const double centre = std::clamp(double(toneHz), 50.0, 0.45 * frameRate);
        const double w0 = TwoPi * centre / frameRate;
        const double alpha = std::sin(w0) / (2 * centre / std::max(50.0, settings.bandwidthHz));
        const double a0 = 1 + alpha;
        m_qrnBand.b0 = alpha / a0;
        m_qrnBand.b1 = 0;
        m_qrnBand.b2 = -alpha / a0;
        m_qrnBand.a1 = -2 * std::cos(w0) / a0;
        m_qrnBand.a2 = (1 - alpha) / a0;
        Biquad probe = m_qrnBand;
        double energy = 0;
        for (int n = 0; n < (1 << 16); ++n) {
            const double y = probe.run(n == 0 ? 1.0 : 0.0);
            energy += y * y;
        }
        // Uniform input of unit variance: sqrt(3) times -1..1.
        const double crashPower = SignalPower * std::pow(10.0, settings.qrnLevelDb / 10);
        m_qrnInputSigma = std::sqrt(crashPower / energy);
        m_qrnSlotFrames = 60.0 / settings.qrnPerMinute * frameRate;
        scheduleCrash();
    }
    if (settings.flutterHz > 0) {
        m_flutter = true;
        m_flutterHz = settings.flutterHz;
        m_flutterDepth = std::clamp(settings.flutterDepth, 0.0, 1.0);
        // A swing of the path by `depth` radians of the tone's phase.
        m_flutterMaxDelay =
            std::min(m_flutterDepth / (TwoPi * std::max(100, toneHz)) * frameRate, double(FlutterLine - 2));
    }
}

void BandConditions::scheduleCrash()
{
    // Room in the interval for a whole crash, so that crashes never run into each other.
    const double room = std::max(0.0, m_qrnSlotFrames - CrashLengthMs * m_frameRate / 1000);
    m_qrnNext = std::int64_t(m_qrnSlotStart + uniform() * room);
    m_qrnSlotStart += m_qrnSlotFrames;
}

inline double BandConditions::qrnSample()
{
    if (m_frame >= m_qrnNext) {
        const double decayFrames =
            (CrashDecayMinMs + (CrashDecayMaxMs - CrashDecayMinMs) * uniform()) * m_frameRate / 1000;
        m_qrnDecay = std::exp(-1 / decayFrames);
        m_qrnAttackLeft = std::max<std::int64_t>(1, std::llround(CrashAttackMs * m_frameRate / 1000));
        // Crashes differ: each within 3 dB of the set level.
        m_qrnAttackStep = std::pow(10.0, (uniform() - 0.5) * 6 / 20) / double(m_qrnAttackLeft);
        m_qrnEnvelope = 0;
        scheduleCrash();
    }
    if (m_qrnAttackLeft > 0) {
        m_qrnEnvelope += m_qrnAttackStep;
        --m_qrnAttackLeft;
    } else {
        m_qrnEnvelope *= m_qrnDecay;
    }
    if (m_qrnEnvelope > 1e-4)
        return m_qrnBand.run(m_qrnEnvelope * m_qrnInputSigma * std::numbers::sqrt3 * (2 * uniform() - 1));
    // Between crashes the filter rings out; once it is far below a step of the output it is left alone, which
    // also keeps its state from sinking into denormal numbers that cost a hundred times as much.
    m_qrnEnvelope = 0;
    if (std::abs(m_qrnBand.z1) + std::abs(m_qrnBand.z2) < 1e-3) {
        m_qrnBand.z1 = m_qrnBand.z2 = 0;
        return 0;
    }
    return m_qrnBand.run(0);
}

inline double BandConditions::flutter(double value)
{
    constexpr std::size_t Mask = FlutterLine - 1;
    m_flutterLine[m_flutterWrite] = value;
    if (m_flutterWanderLeft-- <= 0) {
        m_flutterWanderLeft = std::max<std::int64_t>(1, std::llround(FlutterWanderS * m_frameRate));
        m_flutterWanderTarget = 2 * uniform() - 1;
        m_flutterWanderStep = (m_flutterWanderTarget - m_flutterWander) / double(m_flutterWanderLeft);
    }
    m_flutterWander += m_flutterWanderStep;
    // The rate's wander is slow: its step is worked out anew every so many frames, not at each.
    if (m_flutterStepLeft-- <= 0) {
        m_flutterStepLeft = FlutterStepFrames - 1;
        setStep(m_flutterHz * (1 + FlutterWander * m_flutterWander), m_frameRate, m_flutterStepCos, m_flutterStepSin);
    }
    rotate(m_flutterCos, m_flutterSin, m_flutterStepCos, m_flutterStepSin);
    // 0 at full strength and the shortest path, 1 at the bottom of the dip.
    const double swing = 0.5 - 0.5 * m_flutterCos;
    const double delay = m_flutterMaxDelay * swing;
    const auto whole = std::size_t(delay);
    const double fraction = delay - double(whole);
    const double newer = m_flutterLine[(m_flutterWrite - whole) & Mask];
    const double older = m_flutterLine[(m_flutterWrite - whole - 1) & Mask];
    m_flutterWrite = (m_flutterWrite + 1) & Mask;
    return (newer + fraction * (older - newer)) * (1 - m_flutterDepth * swing);
}

inline std::uint64_t BandConditions::nextRandom()
{
    // xorshift64*: fast, and good enough for noise nobody analyses beyond its spectrum.
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return m_state * 0x2545F4914F6CDD1Dull;
}

inline double BandConditions::uniform()
{
    // In (0, 1]: never 0, so its logarithm is finite.
    return double((nextRandom() >> 11) + 1) * (1.0 / 9007199254740992.0);
}

void BandConditions::addNoise(double* values, std::size_t count)
{
    // The filters' state lives in registers for a block rather than in the object at every sample.
    std::uint64_t state = m_noiseState;
    std::array<Biquad, 2> lowI = m_lowI;
    std::array<Biquad, 2> lowQ = m_lowQ;
    double carrierCos = m_carrierCos;
    double carrierSin = m_carrierSin;
    const double stepCos = m_carrierStepCos;
    const double stepSin = m_carrierStepSin;
    const double scale = m_noiseUnitScale;
    for (std::size_t n = 0; n < count; ++n) {
        // xorshift64*, as nextRandom(). One random number feeds both channels: two 16-bit parts for each, summed
        // in integers (a triangular distribution) and converted once. The narrow pass band that follows sums
        // dozens of them into every output sample, which makes the noise Gaussian for any ear and any measure, at
        // a fraction of the cost of logarithms and sines or of more random numbers.
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const std::uint64_t r = state * 0x2545F4914F6CDD1Dull;
        const auto inI = std::int32_t(r & 0xFFFF) + std::int32_t((r >> 16) & 0xFFFF) - 65535;
        const auto inQ = std::int32_t((r >> 32) & 0xFFFF) + std::int32_t(r >> 48) - 65535;
        const double i = lowI[1].run(lowI[0].run(scale * inI));
        const double q = lowQ[1].run(lowQ[0].run(scale * inQ));
        values[n] += i * carrierCos - q * carrierSin;
        rotate(carrierCos, carrierSin, stepCos, stepSin);
    }
    renormalise(carrierCos, carrierSin);
    m_noiseState = state;
    m_lowI = lowI;
    m_lowQ = lowQ;
    m_carrierCos = carrierCos;
    m_carrierSin = carrierSin;
}

void BandConditions::nextQrmSegment()
{
    if (m_qrmKeyDown) {
        m_qrmKeyDown = false;
        int gapDots = 1;
        if (m_qrmSymbol >= m_qrmPatterns[std::size_t(m_qrmChar)].length()) {
            m_qrmChar = -1;
            gapDots = ++m_qrmLetter % 5 == 0 ? 7 : 3;
        }
        m_qrmRemaining = gapDots * m_qrmDotFrames;
        return;
    }
    if (m_qrmChar < 0) {
        m_qrmChar = int(nextRandom() % m_qrmPatterns.size());
        m_qrmSymbol = 0;
    }
    const char symbol = m_qrmPatterns[std::size_t(m_qrmChar)].at(++m_qrmSymbol);
    m_qrmKeyDown = true;
    m_qrmRemaining = (symbol == '-' ? 3 : 1) * m_qrmDotFrames;
}

inline double BandConditions::qrmSample()
{
    while (m_qrmRemaining <= 0)
        nextQrmSegment();
    --m_qrmRemaining;
    if (m_qrmKeyDown && m_qrmRampIndex + 1 < m_qrmRamp.size())
        ++m_qrmRampIndex;
    else if (!m_qrmKeyDown && m_qrmRampIndex > 0)
        --m_qrmRampIndex;
    const double value = m_qrmAmplitude * m_qrmRamp[m_qrmRampIndex] * m_qrmSin;
    rotate(m_qrmCos, m_qrmSin, m_qrmStepCos, m_qrmStepSin);
    return value;
}

void BandConditions::process(std::int16_t* samples, std::size_t count)
{
    if (!m_active)
        return;
    // A block at a time, one condition after the other: each pass keeps its own state in registers.
    constexpr std::size_t Block = 256;
    std::array<double, Block> values{};
    while (count > 0) {
        const std::size_t n = std::min(count, Block);
        processBlock(samples, n, values.data());
        samples += n;
        count -= n;
    }
}

void BandConditions::processBlock(std::int16_t* samples, std::size_t count, double* values)
{
    const std::int64_t start = m_frame;
    for (std::size_t i = 0; i < count; ++i)
        values[i] = samples[i];
    if (m_flutter) {
        for (std::size_t i = 0; i < count; ++i)
            values[i] = flutter(values[i]);
        // Rotated phasors drift from the unit circle by rounding; pull them back now and then.
        renormalise(m_flutterCos, m_flutterSin);
    }
    if (m_fadingPeriodFrames > 0) {
        const double depthNepers = m_settings.fadingDepthDb * std::numbers::ln10 / 20;
        auto gainAt = [&](std::int64_t frame) {
            const double phase = std::fmod(double(frame), m_fadingPeriodFrames) / m_fadingPeriodFrames;
            return std::exp(-depthNepers * (0.5 - 0.5 * std::cos(TwoPi * phase)));
        };
        for (std::size_t i = 0; i < count; ++i) {
            // A fade takes seconds: its gain is worked out exactly every so many frames and drawn straight between.
            if (m_fadeLeft-- <= 0) {
                m_fadeLeft = FadeStepFrames - 1;
                const auto frame = start + std::int64_t(i);
                m_fadeGain = gainAt(frame);
                m_fadeStep = (gainAt(frame + FadeStepFrames) - m_fadeGain) / FadeStepFrames;
            }
            values[i] *= m_fadeGain;
            m_fadeGain += m_fadeStep;
        }
    }
    if (m_noise)
        addNoise(values, count);
    if (m_settings.qrm) {
        for (std::size_t i = 0; i < count; ++i)
            values[i] += qrmSample();
        renormalise(m_qrmCos, m_qrmSin);
    }
    if (m_qrn) {
        for (std::size_t i = 0; i < count; ++i) {
            m_frame = start + std::int64_t(i);
            values[i] += qrnSample();
        }
    }
    m_frame = start + std::int64_t(count);
    // Rounded to the nearest, ties to even, as nearbyint() would, but without a call into the maths library
    // at every sample: adding and taking away 1.5 × 2^52 leaves no bits below the units.
    constexpr double RoundingMagic = 6755399441055744.0;
    const double gain = m_gain;
    for (std::size_t i = 0; i < count; ++i) {
        const double value = std::clamp(values[i] * gain, -32768.0, 32767.0);
        samples[i] = std::int16_t((value + RoundingMagic) - RoundingMagic);
    }
}

} // namespace piltrane
