/*
 * Turns 16-bit mono samples into a sound file written to a ByteSink. FdSink is the byte sink over
 * a file descriptor: it tracks the write position and the furthest byte reached, and seeks only
 * when made seekable. openSoundFileWriter checks the rate, the length and whether the sink can
 * seek, then picks a writer. WAV goes through WavWriter, which puts the header with the announced
 * frame count first; MP3 goes through its own writer; FLAC, Vorbis and Opus go through
 * LibraryWriter, which routes libsndfile's virtual I/O into the sink through a gathering buffer. A
 * writer is used as start (done inside openSoundFileWriter), then write any number of times, then
 * finish.
 */
#include "audio/SoundFile.h"

#include "audio/Mp3Writer.h"

#include <QFileInfo>
#include <QtEndian>

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <unistd.h>

namespace piltrane {

// Loops until every byte is out, retrying after EINTR and after partial writes. A write that
// returns 0 is recorded as EIO so the loop cannot spin. m_length keeps the furthest byte reached:
// after 100 bytes, a seek to 4 and a 4-byte rewrite, the position is 8 and the length stays 100.
bool FdSink::write(const char* data, std::int64_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_errno = n == 0 ? EIO : errno;
            m_error = QString::fromLocal8Bit(std::strerror(m_errno));
            return false;
        }
        data += n;
        size -= n;
        m_position += n;
        m_length = std::max(m_length, m_position);
    }
    return true;
}

// A sink that cannot seek answers -1 without recording an error. A successful seek moves the
// position but leaves the length, since nothing was written.
std::int64_t FdSink::seek(std::int64_t offset, int whence)
{
    if (!m_seekable)
        return -1;
    const off_t at = ::lseek(m_fd, off_t(offset), whence);
    if (at < 0) {
        m_errno = errno;
        m_error = QString::fromLocal8Bit(std::strerror(m_errno));
        return -1;
    }
    m_position = at;
    return at;
}

namespace {

// Samples converted and sent per pass, so the conversion buffer is 16 KiB.
constexpr std::size_t PieceFrames = 8192;

/// WAV written by us rather than by the library: its header, with the length known in advance, goes
/// first, so the file streams into a pipe; the library would go back to the header at the end.
class WavWriter : public SoundFileWriter
{
public:
    WavWriter(ByteSink& sink, std::int64_t frames) : m_sink(sink), m_frames(frames) {}

    // The RIFF size counts everything after its own 8 bytes: "WAVE", the 24-byte fmt chunk, the
    // info chunk and the 8-byte data header make 36 plus info. With 1000 untagged frames, the data
    // is 2000 bytes, the RIFF size 2036 and the file 2044 bytes. m_frames must be the exact count
    // that will be written, because finish checks it.
    bool start(const SoundFileSettings& settings)
    {
        const QByteArray info = infoChunk(settings);
        const auto dataBytes = quint32(m_frames * 2);
        QByteArray header;
        header.append("RIFF");
        put32(header, quint32(36 + info.size()) + dataBytes);
        header.append("WAVEfmt ");
        put32(header, 16);
        put16(header, 1); // PCM
        put16(header, 1); // mono
        put32(header, quint32(settings.frameRate));
        // Byte rate and block align for mono 16-bit: two bytes per frame.
        put32(header, quint32(settings.frameRate) * 2);
        put16(header, 2);
        put16(header, 16);
        header.append(info);
        header.append("data");
        put32(header, dataBytes);
        return send(header.constData(), header.size());
    }

    // Converts to little-endian through the fixed buffer, so 20000 samples go out as 8192, 8192
    // and 3616.
    bool write(const std::int16_t* samples, std::size_t count) override
    {
        while (count > 0) {
            const std::size_t n = std::min(count, PieceFrames);
            qToLittleEndian<std::int16_t>(samples, qsizetype(n), m_piece.data());
            if (!send(reinterpret_cast<const char*>(m_piece.data()), std::int64_t(n * 2)))
                return false;
            m_written += std::int64_t(n);
            samples += n;
            count -= n;
        }
        return true;
    }

    // The header already announced m_frames, so any other count would leave a header that
    // misstates the data. It is refused here; the bytes are already in the sink.
    bool finish() override
    {
        if (m_written != m_frames) {
            m_error = QStringLiteral("%1 frames rendered where %2 were announced").arg(m_written).arg(m_frames);
            return false;
        }
        return true;
    }

private:
    static void put32(QByteArray& to, quint32 v)
    {
        const quint32 le = qToLittleEndian(v);
        to.append(reinterpret_cast<const char*>(&le), 4);
    }
    static void put16(QByteArray& to, quint16 v)
    {
        const quint16 le = qToLittleEndian(v);
        to.append(reinterpret_cast<const char*>(&le), 2);
    }
    // A LIST INFO chunk with the title (INAM) and artist (IART); none without tags, so that an untagged
    // file is the plain 44-byte header and samples.
    static QByteArray infoChunk(const SoundFileSettings& settings)
    {
        QByteArray items;
        // Each item is its id, a 32-bit size that counts the terminating NUL, then the value
        // padded to an even length; the pad is not counted. "Abc" becomes 4 bytes with size 4;
        // "Ab" becomes 3 bytes, size 3, padded to 4.
        auto add = [&items](const char* id, const QString& text) {
            if (text.isEmpty())
                return;
            QByteArray value = text.toUtf8();
            value.append('\0');
            items.append(id);
            put32(items, quint32(value.size()));
            if (value.size() % 2 != 0)
                value.append('\0');
            items.append(value);
        };
        add("INAM", settings.title);
        add("IART", settings.artist);
        if (items.isEmpty())
            return {};
        QByteArray chunk("LIST");
        // The LIST size covers "INFO" and the items, not the LIST id or the size field itself.
        put32(chunk, quint32(4 + items.size()));
        chunk.append("INFO");
        chunk.append(items);
        return chunk;
    }
    // Keeps the sink's message so errorString says why the write failed.
    bool send(const char* data, std::int64_t size)
    {
        if (m_sink.write(data, size))
            return true;
        m_error = m_sink.errorString();
        return false;
    }

    ByteSink& m_sink;
    const std::int64_t m_frames;
    std::int64_t m_written = 0;
    std::array<std::int16_t, PieceFrames> m_piece{};
};

/// FLAC, Ogg Vorbis and Opus through libsndfile, whose virtual I/O writes into the sink.
class LibraryWriter : public SoundFileWriter
{
public:
    explicit LibraryWriter(ByteSink& sink) : m_sink(sink) {}
    ~LibraryWriter() override
    {
        if (m_file)
            sf_close(m_file);
    }

    bool start(const SoundFileSettings& settings)
    {
        // Encoders write in small pieces (an MP3 frame is a hundred bytes): gather them, so the sink sees
        // few large writes. Before a seek, what is gathered goes out first.
        m_io.get_filelen = [](void* self) -> sf_count_t {
            auto* w = static_cast<LibraryWriter*>(self);
            // The length is the larger of what the sink holds and the end of the bytes still
            // gathered, since those belong to the file too.
            return std::max(w->m_sink.length(), w->m_sink.position() + sf_count_t(w->m_pending.size()));
        };
        m_io.seek = [](sf_count_t offset, int whence, void* self) -> sf_count_t {
            auto* w = static_cast<LibraryWriter*>(self);
            // The library's position includes the gathered bytes. A seek to exactly there is
            // answered without flushing, so a sink that cannot seek survives an encoder that seeks
            // to where it already is. SEEK_END gives -1 here and falls through to a flush and the
            // sink's own seek.
            const std::int64_t here = w->m_sink.position() + std::int64_t(w->m_pending.size());
            const std::int64_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? here + offset : -1;
            if (to == here)
                return here;
            if (!w->m_sink.canSeek() || !w->sendPending())
                return -1;
            return w->m_sink.seek(offset, whence);
        };
        // Written files are never read back while they are written.
        m_io.read = [](void*, sf_count_t, void*) -> sf_count_t { return 0; };
        m_io.write = [](const void* data, sf_count_t size, void* self) -> sf_count_t {
            auto* w = static_cast<LibraryWriter*>(self);
            // Once the sink has failed, every write reports 0 bytes, so libsndfile sees each later
            // write fail too.
            if (w->m_sinkFailed)
                return 0;
            const auto* bytes = static_cast<const char*>(data);
            // Flushes first when the piece would overflow the buffer, which keeps the bytes in
            // order. A piece of 64 KiB or more then goes straight to the sink instead of being
            // copied.
            if (w->m_pending.size() + std::size_t(size) > PendingBytes && !w->sendPending())
                return 0;
            if (std::size_t(size) >= PendingBytes) {
                if (!w->m_sink.write(bytes, size)) {
                    w->m_sinkFailed = true;
                    return 0;
                }
                return size;
            }
            w->m_pending.insert(w->m_pending.end(), bytes, bytes + size);
            return size;
        };
        m_io.tell = [](void* self) -> sf_count_t {
            auto* w = static_cast<LibraryWriter*>(self);
            return w->m_sink.position() + sf_count_t(w->m_pending.size());
        };
        m_pending.reserve(PendingBytes);

        // Mono at the file's rate; the format bits pick the container and the codec.
        SF_INFO info{};
        info.samplerate = settings.frameRate;
        info.channels = 1;
        switch (settings.format) {
        case SoundFormat::Flac:
            info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
            break;
        case SoundFormat::Ogg:
            info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
            break;
        case SoundFormat::Opus:
            info.format = SF_FORMAT_OGG | SF_FORMAT_OPUS;
            break;
        case SoundFormat::Wav:
        case SoundFormat::Mp3:
            return fail(QStringLiteral("%1 has a writer of its own").arg(soundFormatName(settings.format)));
        }
        m_file = sf_open_virtual(&m_io, SFM_WRITE, &info, this);
        if (!m_file)
            return fail(QString::fromLocal8Bit(sf_strerror(nullptr)));
        // Tags and the encoder's settings must be in place before the first sample.
        if (!settings.title.isEmpty())
            sf_set_string(m_file, SF_STR_TITLE, settings.title.toUtf8().constData());
        if (!settings.artist.isEmpty())
            sf_set_string(m_file, SF_STR_ARTIST, settings.artist.toUtf8().constData());
        if (settings.bitrateKbps) {
            // A bit rate wins over a quality when both are set. Level 0 is the highest bit rate.
            // With a range of 32 to 320 kbps, asking 128 gives (320 − 128) / 288 ≈ 0.67, and a
            // request outside the range is clamped to its end.
            const std::optional<BitrateRange> range = bitrateRange(settings.format, settings.frameRate);
            if (!range)
                return fail(QStringLiteral("%1 has no bit rate to choose").arg(soundFormatName(settings.format)));
            // The library scales its compression level linearly over the format's bit rates.
            int mode = SF_BITRATE_MODE_CONSTANT;
            sf_command(m_file, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
            const int kbps = std::clamp(*settings.bitrateKbps, range->minKbps, range->maxKbps);
            double level = double(range->maxKbps - kbps) / double(range->maxKbps - range->minKbps);
            sf_command(m_file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
        } else if (settings.quality) {
            // Quality 1 is the best, so level 0; clamping keeps the level within 0 to 1.
            double level = 1.0 - std::clamp(*settings.quality, 0.0, 1.0);
            sf_command(m_file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
        }
        // sf_open_virtual may already have written a header through m_io.write, so a sink failure
        // there is reported now.
        return !m_sinkFailed || fail(m_sink.errorString());
    }

    bool write(const std::int16_t* samples, std::size_t count) override
    {
        // The sink's failure is checked before the count, so its reason is reported rather than
        // the library's.
        const sf_count_t written = sf_write_short(m_file, samples, sf_count_t(count));
        if (m_sinkFailed)
            return fail(m_sink.errorString());
        if (written != sf_count_t(count))
            return fail(QString::fromLocal8Bit(sf_strerror(m_file)));
        return true;
    }

    bool finish() override
    {
        // sf_close writes the last pages through m_io.write into the gathered bytes, so those are
        // sent after it. m_file is cleared so the destructor does not close it again.
        const int status = sf_close(m_file);
        m_file = nullptr;
        if (!m_sinkFailed)
            sendPending();
        if (m_sinkFailed)
            return fail(m_sink.errorString());
        if (status != 0)
            return fail(QString::fromLocal8Bit(sf_error_number(status)));
        return true;
    }

private:
    static constexpr std::size_t PendingBytes = 64 * 1024;

    bool fail(const QString& reason)
    {
        m_error = reason;
        return false;
    }
    // The buffer is emptied even when the write fails; the result is false once the sink has
    // failed.
    bool sendPending()
    {
        if (m_pending.empty())
            return true;
        if (!m_sink.write(m_pending.data(), std::int64_t(m_pending.size())))
            m_sinkFailed = true;
        m_pending.clear();
        return !m_sinkFailed;
    }

    ByteSink& m_sink;
    std::vector<char> m_pending;
    SF_VIRTUAL_IO m_io{};
    SNDFILE* m_file = nullptr;
    bool m_sinkFailed = false;
};

} // namespace

std::unique_ptr<SoundFileWriter> openSoundFileWriter(ByteSink& sink, const SoundFileSettings& settings,
                                                     std::int64_t frames, QString* error)
{
    auto refuse = [error](const QString& reason) {
        if (error)
            *error = reason;
        return nullptr;
    };
    // The format must accept exactly the requested rate, and the rate must be positive.
    if (supportedFrameRate(settings.format, settings.frameRate) != settings.frameRate || settings.frameRate <= 0)
        return refuse(QStringLiteral("%1 cannot be written at %2 frames per second")
                          .arg(soundFormatName(settings.format))
                          .arg(settings.frameRate));
    if (frames > maxFramesOf(settings.format))
        return refuse(QStringLiteral("too long for a %1 file").arg(soundFormatName(settings.format)));
    // Only formats that stream without seeking can go to a pipe or device.
    if (!sink.canSeek() && !streamsWithoutSeeking(settings.format))
        return refuse(QStringLiteral("%1 cannot be written to a pipe or device; name a file")
                          .arg(soundFormatName(settings.format)));
    if (settings.format == SoundFormat::Wav) {
        auto writer = std::make_unique<WavWriter>(sink, frames);
        if (!writer->start(settings))
            return refuse(writer->errorString());
        return writer;
    }
    // The MP3 writer reports its own refusal through `error`.
    if (settings.format == SoundFormat::Mp3)
        return openMp3Writer(sink, settings, error);
    auto writer = std::make_unique<LibraryWriter>(sink);
    if (!writer->start(settings))
        return refuse(writer->errorString());
    return writer;
}

} // namespace piltrane
