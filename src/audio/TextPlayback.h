#pragma once

#include "audio/BandConditions.h"
#include "audio/RenderControl.h"
#include "audio/WavOutput.h"
#include "core/keying/AudioOutput.h"
#include "core/keying/ElementTiming.h"
#include "core/keying/Fist.h"
#include "core/practice/PracticeValues.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace piltrane {

/// How a text is keyed, as the learner sets it in the trainer.
struct KeyingParameters
{
    int lettersPerMinute = SpeedRange.standard;
    RhythmInputs rhythm;
    int toneHz = ToneRange.standard;
    Timbre timbre = Timbre::Sawtooth;
    double rampMs = TimelineOutput::DefaultRampMs;
    int frameRate = 20500; ///< for rendering; live output always uses the program's rate
    FistSettings fist;     ///< a hand's timing instead of exact timing; off by default
};

/// The start signal, `text` (Windows-1252 bytes) and AR keyed through the trainer's sequencer in
/// virtual time: the exact samples, as fast as the CPU allows. `expectedFrames` (from renderedFrames())
/// lets the memory be taken at once.
std::unique_ptr<WavOutput> renderText(const QByteArray& text, const KeyingParameters& parameters,
                                      std::int64_t expectedFrames = 0);

class FrameSink;

/// The same samples as renderText, handed to `sink` block by block as they are rendered, in memory of a
/// fixed size; with `conditions` active, the band's noise, fading and interference are added to them.
RenderOutcome renderTextTo(const QByteArray& text, const KeyingParameters& parameters, FrameSink& sink,
                           const BandConditionSettings& conditions = {}, const RenderControl& control = {});

/// How many frames renderText would produce, worked out by keying into silence, without rendering.
/// Stops as soon as the keying passes `limitFrames` and then returns a value above it.
std::int64_t renderedFrames(const QByteArray& text, const KeyingParameters& parameters, std::int64_t limitFrames);

/// What the audio server and the audio thread reported about a live playback.
struct PlaybackReport
{
    std::int64_t serverDryRuns = 0; ///< times the server ran dry: a gap in the sound, the rest heard that much later
    std::int64_t lateEvents = 0;    ///< events that reached the audio thread after their frame and were shifted
};

/// The same keyed live through the system's audio server, returning when the sound has been played, with
/// `conditions` under it as the trainer's live output has them. Runs its own event loop. False, with the reason
/// in `error`, when no sound output can be opened. `report`, when given, receives what the playback reported.
bool playText(const QByteArray& text, const KeyingParameters& parameters, QString* error = nullptr,
              const BandConditionSettings& conditions = {}, PlaybackReport* report = nullptr);

/// The element durations `parameters` give (what renderText and playText key with).
ElementTimes elementTimesFor(const KeyingParameters& parameters);
/// The widest edge ramp, in ms, that the element durations of `parameters` take: half the shorter of the dot
/// and the element gap, and less when a fist may key them shorter.
double longestRampMs(const KeyingParameters& parameters);

} // namespace piltrane
