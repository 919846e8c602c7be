#pragma once

#include "core/keying/Clock.h"

#include <QString>

#include <functional>

namespace piltrane {

/// Waveforms of the tone.
enum class Timbre
{
    Sine = 1,
    Triangle = 2,
    Sawtooth = 3,
    Rect = 4
};

/// The sound as the keying sees it. Nothing sounds unless the output is started and not paused.
///
/// Every operation takes the time stamp at which it happens on the keying's time scale (a tick's
/// deadline, or the clock's now outside a tick); back ends render it at exactly that moment.
/// All methods: main thread only.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    /// Paused := true silences the tone at `at` (key up); false lets it sound (key down).
    virtual void setPaused(bool paused, Nanos at) = 0;
    virtual bool paused() const = 0;
    /// Opens the output if it is closed: the waveform restarts at sample 0 with the current frequency
    /// and timbre. Nothing if already open.
    virtual void StartAudio(Nanos at) = 0;
    /// Closes the output if open: silence from `at`; also clears Paused.
    virtual void StopAudioNow(Nanos at) = 0;
    virtual bool active() const = 0;

    /// Hz. Takes effect at the next key-down.
    virtual void setToneFrequency(int hz) = 0;
    virtual int ToneFrequency() const = 0;
    /// Takes effect at the next key-down.
    virtual void setTimbre(Timbre timbre) = 0;
    virtual Timbre timbre() const = 0;
    /// Width of the raised-cosine ramp centred on every key edge, in ms; 0 gives hard edges. Takes effect at
    /// the next key edge.
    virtual void setRampMs(double ms) = 0;
    virtual double rampMs() const = 0;

    /// False while the tone cannot be heard (no audio device could be opened, or the audio server went
    /// away); keying goes on silently meanwhile. Outputs without a device are always available.
    virtual bool soundAvailable() const { return true; }
    /// Why no sound is heard, in English for the log (the window shows its own text); empty while
    /// soundAvailable().
    virtual QString soundProblem() const { return {}; }
    /// How long after its time stamp an event is heard (the output's latency); 0 for outputs that are not heard
    /// as they are keyed, such as a file.
    virtual Nanos outputLatency() const { return Nanos{0}; }
    /// How long before its time stamp the output can take an event and still render it at its moment: the
    /// keying may hand edges over this much early, so a tick handled late on a busy main thread is still in
    /// time. 0 for outputs that render only what has happened.
    virtual Nanos handOverAhead() const { return Nanos{0}; }
    /// Called on the main thread each time soundAvailable() changes, with its new value.
    std::function<void(bool available)> soundAvailabilityChanged;
};

} // namespace piltrane
