#include "audio/WavOutput.h"

#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace piltrane {

WavOutput::WavOutput(int frameRate) : TimelineOutput(frameRate), m_renderer(m_queue, frameRate) {}

void WavOutput::reserve(std::int64_t frames)
{
    if (frames > 0)
        m_samples.reserve(std::size_t(frames));
}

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
    // Events still queued begin later than this one (a narrower ramp on a later edge); make room by
    // rendering up to the oldest rather than losing an edge.
    while (!m_queue.push(event)) {
        const KeyEvent& oldest = *m_queue.front();
        renderTo(std::max(m_renderer.nextFrame(), std::int64_t(std::ceil(oldest.frame - oldest.rampFrames / 2))) + 1);
    }
}

void WavOutput::finish(Nanos end)
{
    renderTo(std::int64_t(std::ceil(frameAt(end) + rampFrames() / 2)) + 1);
}

bool WavOutput::writeWav(const std::function<bool(const char* data, qsizetype size)>& sink) const
{
    if (!fitsWav())
        return false;
    const auto dataBytes = quint32(m_samples.size() * sizeof(std::int16_t));
    QByteArray header;
    auto put32 = [&header](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        header.append(reinterpret_cast<const char*>(&le), 4);
    };
    auto put16 = [&header](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        header.append(reinterpret_cast<const char*>(&le), 2);
    };
    header.append("RIFF");
    put32(36 + dataBytes);
    header.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(quint32(frameRate()));
    put32(quint32(frameRate()) * 2);
    put16(2);
    put16(16);
    header.append("data");
    put32(dataBytes);
    if (!sink(header.constData(), header.size()))
        return false;
    // In pieces, so a long rendering is never held twice in memory.
    constexpr std::size_t PieceFrames = 32768;
    std::vector<std::int16_t> piece(PieceFrames);
    for (std::size_t from = 0; from < m_samples.size(); from += PieceFrames) {
        const std::size_t count = std::min(PieceFrames, m_samples.size() - from);
        qToLittleEndian<std::int16_t>(m_samples.data() + from, qsizetype(count), piece.data());
        if (!sink(reinterpret_cast<const char*>(piece.data()), qsizetype(count * sizeof(std::int16_t))))
            return false;
    }
    return true;
}

QByteArray WavOutput::wavBytes() const
{
    QByteArray bytes;
    if (!fitsWav())
        return bytes;
    bytes.reserve(qsizetype(wavSize()));
    writeWav([&bytes](const char* data, qsizetype size) {
        bytes.append(data, size);
        return true;
    });
    return bytes;
}

bool WavOutput::save(const QString& path, QString* error) const
{
    if (!fitsWav()) {
        if (error)
            *error = QStringLiteral("too long for a WAV file (over 4 GiB)");
        return false;
    }
    QSaveFile file(path);
    // A short write is a failure too (a full disk); the old file then stays as it was.
    const bool written = file.open(QIODevice::WriteOnly) &&
                         writeWav([&file](const char* data, qsizetype size) { return file.write(data, size) == size; });
    if (!written || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace piltrane
