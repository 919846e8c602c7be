#include "audio/WavOutput.h"

#include <QSaveFile>
#include <QtEndian>

#include <cmath>

namespace piltrane {

WavOutput::WavOutput(int frameRate) : TimelineOutput(frameRate), m_renderer(m_queue, frameRate) {}

void WavOutput::renderTo(std::int64_t frame)
{
    const std::int64_t from = m_renderer.nextFrame();
    if (frame <= from)
        return;
    m_samples.resize(std::size_t(frame));
    m_renderer.render(m_samples.data() + from, std::size_t(frame - from));
}

void WavOutput::post(const KeyEvent& event)
{
    // Everything before this event's ramp is final: later events never lie earlier.
    renderTo(std::int64_t(std::ceil(event.frame - event.rampFrames / 2)));
    m_queue.push(event);
}

void WavOutput::finish(Nanos end)
{
    renderTo(std::int64_t(std::ceil(frameAt(end) + rampFrames() / 2)) + 1);
}

QByteArray WavOutput::wavBytes() const
{
    const auto dataBytes = quint32(m_samples.size() * sizeof(std::int16_t));
    QByteArray bytes;
    bytes.reserve(44 + qsizetype(dataBytes));
    auto put32 = [&bytes](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        bytes.append(reinterpret_cast<const char*>(&le), 4);
    };
    auto put16 = [&bytes](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        bytes.append(reinterpret_cast<const char*>(&le), 2);
    };
    bytes.append("RIFF");
    put32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(quint32(frameRate()));
    put32(quint32(frameRate()) * 2);
    put16(2);
    put16(16);
    bytes.append("data");
    put32(dataBytes);
    for (std::int16_t s : m_samples)
        put16(quint16(s));
    return bytes;
}

bool WavOutput::save(const QString& path, QString* error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(wavBytes()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace piltrane
