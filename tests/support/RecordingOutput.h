#pragma once

#include "core/keying/AudioOutput.h"

#include <QString>
#include <QStringList>

namespace piltrane::test {

/// An audio output that writes down what the keying asks of it, with the time stamp in ms:
/// "100 down", "400 up", "1100 start", "1200 stop".
class RecordingOutput : public AudioOutput
{
public:
    QStringList log;

    void setPaused(bool paused, Nanos at) override
    {
        m_paused = paused;
        write(at, paused ? "up" : "down");
    }
    bool paused() const override { return m_paused; }
    void StartAudio(Nanos at) override
    {
        if (m_active)
            return;
        m_active = true;
        write(at, "start");
    }
    void StopAudioNow(Nanos at) override
    {
        if (!m_active)
            return;
        m_active = false;
        m_paused = false;
        write(at, "stop");
    }
    bool active() const override { return m_active; }
    void setToneFrequency(int hz) override { m_hz = hz; }
    int ToneFrequency() const override { return m_hz; }
    void setTimbre(Timbre t) override { m_timbre = t; }
    Timbre timbre() const override { return m_timbre; }

private:
    void write(Nanos at, const char* what)
    {
        log << QStringLiteral("%1 %2")
                   .arg(std::chrono::duration_cast<std::chrono::milliseconds>(at).count())
                   .arg(QLatin1String(what));
    }

    bool m_paused = true;
    bool m_active = false;
    int m_hz = 666;
    Timbre m_timbre = Timbre::Sawtooth;
};

} // namespace piltrane::test
