#pragma once

namespace piltrane {

class AudioOutput;
class KeyingSequencer;
class KeyingTimer;

/// The pause between Start and the first element of the start signal, in milliseconds.
inline constexpr int LeadInMs = 50;

// The steps every run takes to begin, the trainer's practice runs and the render tool's alike, in this order:
// openForRun, then the run's own timing, then armStartSignal, then (once the run has its text) beginSending.

/// The tone is taken afresh, the output is opened silent and the timer stopped.
void openForRun(KeyingSequencer& sequencer, KeyingTimer& timer, AudioOutput& audio);
/// The key released and the sequencer reset, so that the start signal begins one lead-in after the timer is
/// enabled.
void armStartSignal(KeyingSequencer& sequencer, KeyingTimer& timer);
/// The sequencer takes text: the first hand-over is due at once.
void beginSending(KeyingSequencer& sequencer);

} // namespace piltrane
