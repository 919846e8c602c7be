#pragma once

#include "core/keying/MorseTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace piltrane {

/// How the band sounds around the keyed signal. Everything is off by default.
///
/// Signal-to-noise ratio: the power of a steady sine at the tone's peak level (Amplitude²/2, whatever
/// the timbre) over the power of the noise. All of the noise lies in the receiver's pass band: white
/// noise shaped by a fourth-order Butterworth pass band centred on the tone, `bandwidthHz` wide between
/// its -3 dB points.
///
/// Static crashes (QRN): one crash falls at a random point of each interval of 60 / qrnPerMinute seconds, so
/// the rate holds over any minute while the spacing stays irregular. A crash is a burst of noise through the
/// receiver's pass band, rising within a millisecond and dying away over a few to a few tens of milliseconds;
/// its level is the power at its onset relative to the signal's.
///
/// Flutter: the amplitude and phase smear of auroral and polar paths. The signal dips by flutterDepth and its
/// path length swings (a delay of a fraction of the tone's period, which smears its phase by up to
/// flutterDepth radians), flutterHz times a second with a slight random wander of the rate.
struct BandConditionSettings
{
    std::optional<double> snrDb; ///< no noise when absent
    double bandwidthHz = 500;
    double fadingDepthDb = 0; ///< how far the signal sinks at the bottom of a fade; 0 = no fading
    double fadingPeriodS = 10;
    bool qrm = false;          ///< another station keying random five-letter groups
    int qrmOffsetHz = 250;     ///< its pitch relative to the tone
    int qrmWpm = 25;           ///< its speed (PARIS)
    double qrmLevelDb = -6;    ///< its peak level relative to the tone's
    double qrnPerMinute = 0;   ///< static crashes per minute; 0 = none
    double qrnLevelDb = 0;     ///< a crash's power at its onset relative to the signal's
    double flutterHz = 0;      ///< rate of the flutter; 0 = none
    double flutterDepth = 0.5; ///< 0..1: how far the signal dips at each flutter
    /// A chirping transmitter: each tone starts this far off its pitch and glides back within chirpSettleMs. It
    /// is keyed into the tone itself (TimelineOutput::setChirp), so active() does not count it.
    double chirpHz = 0;
    double chirpSettleMs = 30;
    std::uint64_t seed = 1; ///< the same seed gives the same noise and the same interfering text

    bool active() const { return snrDb.has_value() || fadingDepthDb > 0 || qrm || qrnPerMinute > 0 || flutterHz > 0; }
};

/// Adds noise, fading and an interfering station to the keyed signal, block by block. The keyed
/// samples are only scaled, never moved: their timing stays sample-exact underneath.
///
/// process() allocates nothing, takes no lock and does no I/O, so the audio callback may call it; build
/// the object where allocation is allowed. One thread at a time.
class BandConditions
{
public:
    /// `toneHz` centres the pass band. With !settings.active(), process() leaves the samples alone.
    BandConditions(const BandConditionSettings& settings, int frameRate, int toneHz);

    /// Turns `count` samples of the keyed signal into what the receiver hears, in place.
    void process(std::int16_t* samples, std::size_t count);

    /// The factor applied to the whole mix so that loud noise does not clip (1 unless the noise is louder
    /// than the tone).
    double mixGain() const { return m_gain; }
    /// Frames processed so far.
    std::int64_t frame() const { return m_frame; }

private:
    /// Direct form II transposed biquad.
    struct Biquad
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
        double run(double x)
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    std::uint64_t nextRandom();
    double uniform();
    /// Adds `count` samples of the band's noise to `values`.
    void addNoise(double* values, std::size_t count);
    /// Processes `count` samples (at most a block) in passes over `values`, room for as many.
    void processBlock(std::int16_t* samples, std::size_t count, double* values);
    double qrmSample();
    void nextQrmSegment();
    double qrnSample();
    void scheduleCrash();
    double flutter(double value);

    BandConditionSettings m_settings;
    int m_frameRate;
    bool m_active;
    std::int64_t m_frame = 0;
    double m_gain = 1;
    std::uint64_t m_state;

    // Noise: two quadrature channels of white noise, low-passed to half the bandwidth and shifted up to
    // the tone, which gives a pass band around it.
    bool m_noise = false;
    std::uint64_t m_noiseState = 1; ///< a generator of its own, so the noise leaves the other draws as they are
    double m_noiseInputSigma = 0;
    double m_noiseUnitScale = 0; ///< from a sum of two 16-bit random numbers (centred) to the noise's input
    std::array<Biquad, 2> m_lowI{};
    std::array<Biquad, 2> m_lowQ{};
    double m_carrierCos = 1, m_carrierSin = 0, m_carrierStepCos = 1, m_carrierStepSin = 0;

    // Fading: a raised-cosine dip in decibels, once per period, starting at full strength.
    double m_fadingPeriodFrames = 0;
    double m_fadeGain = 1;
    double m_fadeStep = 0;
    int m_fadeLeft = 0;

    // Interfering station.
    std::array<MorsePattern, 36> m_qrmPatterns{};
    std::vector<double> m_qrmRamp; ///< raised cosine from 0 to 1, one value per frame of the edge
    double m_qrmAmplitude = 0;
    double m_qrmCos = 1, m_qrmSin = 0, m_qrmStepCos = 1, m_qrmStepSin = 0;
    std::int64_t m_qrmDotFrames = 1;
    std::int64_t m_qrmRemaining = 0; ///< frames left in the current element or gap
    bool m_qrmKeyDown = false;
    std::size_t m_qrmRampIndex = 0;
    int m_qrmChar = -1;  ///< index into m_qrmPatterns of the letter being keyed
    int m_qrmSymbol = 0; ///< next symbol of that letter
    int m_qrmLetter = 0; ///< letters keyed of the current group
    bool m_qrmGapDone = false;

    // Static crashes.
    bool m_qrn = false;
    Biquad m_qrnBand{};
    double m_qrnInputSigma = 0;
    double m_qrnSlotFrames = 0;
    double m_qrnSlotStart = 0;
    std::int64_t m_qrnNext = -1;      ///< frame of the next crash's onset
    double m_qrnEnvelope = 0;         ///< of the crash in progress
    double m_qrnDecay = 1;            ///< its factor per frame
    std::int64_t m_qrnAttackLeft = 0; ///< frames of its rise still to come
    double m_qrnAttackStep = 0;

    // Flutter: a short delay line whose length swings, and the gain that dips with it.
    bool m_flutter = false;
    static constexpr std::size_t FlutterLine = 256;
    std::array<double, FlutterLine> m_flutterLine{};
    std::size_t m_flutterWrite = 0;
    double m_flutterHz = 0;
    double m_flutterCos = 1, m_flutterSin = 0; ///< where in its cycle the flutter is
    double m_flutterStepCos = 1, m_flutterStepSin = 0;
    int m_flutterStepLeft = 0;
    double m_flutterWander = 0; ///< -1..1, the rate's present deviation
    double m_flutterWanderTarget = 0;
    double m_flutterWanderStep = 0;
    std::int64_t m_flutterWanderLeft = 0;
    double m_flutterMaxDelay = 0; ///< frames
    double m_flutterDepth = 0;
};

} // namespace piltrane
