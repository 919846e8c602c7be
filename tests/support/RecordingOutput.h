#pragma once

#include "core/keying/AudioOutput.h"

#include <QList>

#include <chrono>
#include <vector>

namespace piltrane::test {

/// One thing the keying asked of the output, with its time stamp in milliseconds.
struct AudioEvent
{
    enum class Kind
    {
        Down,  ///< setPaused(false): the tone sounds
        Up,    ///< setPaused(true): the tone is silent
        Start, ///< StartAudio opened the output
        Stop,  ///< StopAudioNow closed it
    };
    long long ms = 0;
    Kind kind = Kind::Up;

    bool operator==(const AudioEvent&) const = default;
};

/// A sounding interval: from a key-down to the key-up or stop that ends it (-1 while it still sounds).
struct Mark
{
    long long down = 0;
    long long up = -1;
};

/// An audio output that writes down what the keying asks of it, in order.
class RecordingOutput : public AudioOutput
{
public:
    std::vector<AudioEvent> events;

    void setPaused(bool paused, Nanos at) override
    {
        m_paused = paused;
        record(at, paused ? AudioEvent::Kind::Up : AudioEvent::Kind::Down);
    }
    bool paused() const override { return m_paused; }
    void StartAudio(Nanos at) override
    {
        if (m_active)
            return;
        m_active = true;
        record(at, AudioEvent::Kind::Start);
    }
    void StopAudioNow(Nanos at) override
    {
        if (!m_active)
            return;
        m_active = false;
        m_paused = false;
        record(at, AudioEvent::Kind::Stop);
    }
    bool active() const override { return m_active; }
    void setToneFrequency(int hz) override { m_hz = hz; }
    int ToneFrequency() const override { return m_hz; }
    void setTimbre(Timbre t) override { m_timbre = t; }
    Timbre timbre() const override { return m_timbre; }
    void setRampMs(double ms) override { m_rampMs = ms; }
    double rampMs() const override { return m_rampMs; }

    bool soundAvailable() const override { return m_soundAvailable; }
    /// As an output does when its audio server goes away or comes back.
    void setSoundAvailable(bool available)
    {
        m_soundAvailable = available;
        if (soundAvailabilityChanged)
            soundAvailabilityChanged(available);
    }

    /// Whether `kind` was recorded at `ms`.
    bool contains(AudioEvent::Kind kind, long long ms) const
    {
        for (const AudioEvent& event : events) {
            if (event.kind == kind && event.ms == ms)
                return true;
        }
        return false;
    }
    bool anyKeyDown() const
    {
        for (const AudioEvent& event : events) {
            if (event.kind == AudioEvent::Kind::Down)
                return true;
        }
        return false;
    }
    /// The sounding intervals from `from` on: each key-down to the key-up or stop that ends it. A key-down
    /// while the tone already sounds does not begin another.
    QList<Mark> marks(std::size_t from = 0) const
    {
        QList<Mark> result;
        for (std::size_t i = from; i < events.size(); ++i) {
            const AudioEvent& event = events[i];
            const bool sounding = !result.isEmpty() && result.last().up < 0;
            if (event.kind == AudioEvent::Kind::Down && !sounding)
                result.append({event.ms, -1});
            else if ((event.kind == AudioEvent::Kind::Up || event.kind == AudioEvent::Kind::Stop) && sounding)
                result.last().up = event.ms;
        }
        return result;
    }

private:
    void record(Nanos at, AudioEvent::Kind kind)
    {
        events.push_back({std::chrono::duration_cast<std::chrono::milliseconds>(at).count(), kind});
    }

    bool m_paused = true;
    bool m_active = false;
    bool m_soundAvailable = true;
    int m_hz = 666;
    Timbre m_timbre = Timbre::Sawtooth;
    double m_rampMs = 5.0;
};

} // namespace piltrane::test
