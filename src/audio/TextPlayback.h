#pragma once

#include "audio/WavOutput.h"
#include "core/keying/AudioOutput.h"
#include "core/keying/ElementTiming.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace piltrane {

/// How a text is keyed, as the learner sets it in the trainer.
struct KeyingParameters
{
    int lettersPerMinute = 25;
    RhythmInputs rhythm;
    int toneHz = 666;
    Timbre timbre = Timbre::Sawtooth;
    double rampMs = TimelineOutput::DefaultRampMs;
    int frameRate = 20500; ///< for rendering; live output always uses the program's rate
};

/// The start signal, `text` (Windows-1252 bytes) and AR keyed through the trainer's sequencer in
/// virtual time: the exact samples, as fast as the CPU allows.
std::unique_ptr<WavOutput> renderText(const QByteArray& text, const KeyingParameters& parameters);

/// The same keyed live through the system's audio server, returning when the sound has been played.
/// Runs its own event loop. False, with the reason in `error`, when no sound output can be opened.
bool playText(const QByteArray& text, const KeyingParameters& parameters, QString* error = nullptr);

/// The element durations `parameters` give (what renderText and playText key with).
ElementTimes elementTimesFor(const KeyingParameters& parameters);

} // namespace piltrane
