#pragma once

#include "audio/KeyEvent.h"
#include "core/keying/AudioOutput.h"
#include "core/practice/PracticeValues.h"

namespace piltrane {

/// The program's meaning of the output (started or stopped, paused or playing, frequency, timbre)
/// turned into a timeline of key events. Back ends decide where the events go and how a time stamp
/// maps to a frame. Main thread only.
class TimelineOutput : public AudioOutput
{
public:
    static constexpr double DefaultRampMs = RampRange.standard;

    explicit TimelineOutput(int frameRate);

    int frameRate() const { return m_frameRate; }
    void setRampMs(double ms) override { m_rampMs = ms < 0 ? 0 : ms; }
    double rampMs() const override { return m_rampMs; }

    void setPaused(bool paused, Nanos at) override;
    bool paused() const override { return m_paused; }
    void StartAudio(Nanos at) override;
    void StopAudioNow(Nanos at) override;
    bool active() const override { return m_active; }
    void setToneFrequency(int hz) override { m_frequencyHz = hz; }
    int ToneFrequency() const override { return m_frequencyHz; }
    void setTimbre(Timbre timbre) override { m_timbre = timbre; }
    Timbre timbre() const override { return m_timbre; }

    /// From the next key-down on, each tone starts `hz` off its pitch and glides back within `settleMs` (a
    /// chirping transmitter); 0 Hz for a clean tone.
    void setChirp(double hz, double settleMs)
    {
        m_chirpHz = hz;
        m_chirpSettleMs = settleMs;
    }

    /// How far off its pitch each tone starts from the next key-down on (0: clean).
    double chirpHz() const { return m_chirpHz; }

    /// True while the tone sounds (started and not paused).
    bool sounding() const { return m_sounding; }

protected:
    /// The frame at which time stamp `at` sounds.
    virtual double frameAt(Nanos at) const = 0;
    /// Delivers one event to the renderer.
    virtual void post(const KeyEvent& event) = 0;
    /// Called when the output is started, before the Reset event is posted.
    virtual void opening(Nanos) {}
    double rampFrames() const { return m_rampMs * m_frameRate / 1000.0; }

private:
    void update(Nanos at);

    const int m_frameRate;
    double m_rampMs = DefaultRampMs;
    bool m_paused = true;
    bool m_active = false;
    bool m_sounding = false;
    int m_frequencyHz = ToneRange.standard;
    Timbre m_timbre = Timbre::Sawtooth;
    double m_chirpHz = 0;
    double m_chirpSettleMs = 0;
};

/// Frame position of time stamp `t` at `frameRate`, exact to the nanosecond.
double exactFrameAt(Nanos t, int frameRate);

} // namespace piltrane
