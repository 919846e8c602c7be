#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace piltrane {

/// The file formats practice audio is written in.
enum class SoundFormat
{
    Wav,  ///< 16-bit PCM
    Flac, ///< lossless, 16 bit
    Ogg,  ///< Ogg Vorbis
    Opus, ///< Ogg Opus
    Mp3,  ///< MPEG layer III
};

/// How a sound file is encoded. Mono, 16 bit before encoding.
struct SoundFileSettings
{
    SoundFormat format = SoundFormat::Wav;
    int frameRate = 20500;
    /// 0 (smallest file) to 1 (best sound); lossy formats only. Variable bit rate for MP3.
    std::optional<double> quality;
    /// Bit rate in kbit/s; Opus (constant) and MP3 (average) only.
    std::optional<int> bitrateKbps;
    QString title;
    QString artist;
};

/// The format called `name` (wav, flac, ogg, opus, mp3; any case), as given by --format or a file's extension.
std::optional<SoundFormat> soundFormatNamed(QStringView name);
/// The format's name as soundFormatNamed takes it.
QString soundFormatName(SoundFormat format);
/// The format a file name's extension asks for; nothing for an unknown or missing extension.
std::optional<SoundFormat> soundFormatForPath(const QString& path);

/// The rate a format is written at when none is asked for: the program's 20500 where the format takes it.
int defaultFrameRate(SoundFormat format);
/// The rate nearest to `wanted` that `format` can be written at (the higher one of two equally near).
int supportedFrameRate(SoundFormat format, int wanted);

struct BitrateRange
{
    int minKbps;
    int maxKbps;
};
/// The bit rates `format` offers at `frameRate`; nothing when it has no bit rate to choose.
std::optional<BitrateRange> bitrateRange(SoundFormat format, int frameRate);
/// True when `format` loses detail and so has a quality to choose.
bool isLossy(SoundFormat format);
/// True when `format` can be written to an output that cannot seek (a pipe): MP3 cannot, since its
/// header, written first, is completed at the end.
bool streamsWithoutSeeking(SoundFormat format);
/// The most frames one file of `format` can hold (a WAV header counts bytes in 32 bits).
std::int64_t maxFramesOf(SoundFormat format);

/// Where the bytes of a sound file go: a file, a pipe, memory.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    /// Writes all of `size` bytes at the current position; false when it cannot (errorString() says why).
    virtual bool write(const char* data, std::int64_t size) = 0;
    /// True when seek() works; an encoder that must go back to its header needs it.
    virtual bool canSeek() const { return false; }
    /// Moves the write position as lseek does; -1 when it cannot.
    virtual std::int64_t seek(std::int64_t offset, int whence)
    {
        (void)offset;
        (void)whence;
        return -1;
    }
    virtual std::int64_t position() const = 0;
    /// Bytes written so far (the end of the file for a sink that can seek).
    virtual std::int64_t length() const = 0;
    virtual QString errorString() const = 0;
};

/// An open file descriptor as a sink. It is not closed here. A descriptor of a regular file may seek;
/// a pipe, FIFO or device is written strictly in order.
class FdSink : public ByteSink
{
public:
    FdSink(int fd, bool seekable) : m_fd(fd), m_seekable(seekable) {}

    bool write(const char* data, std::int64_t size) override;
    bool canSeek() const override { return m_seekable; }
    std::int64_t seek(std::int64_t offset, int whence) override;
    std::int64_t position() const override { return m_position; }
    std::int64_t length() const override { return m_length; }
    QString errorString() const override { return m_error; }
    /// errno of the last failure, 0 when none.
    int errorCode() const { return m_errno; }

private:
    int m_fd;
    bool m_seekable;
    std::int64_t m_position = 0;
    std::int64_t m_length = 0;
    QString m_error;
    int m_errno = 0;
};

/// Encodes 16-bit mono samples into a sound file, block by block, in memory of a fixed size.
/// One thread at a time.
class SoundFileWriter
{
public:
    /// Starts a file in `sink`. `frames` is the number of frames that will be written: a WAV header,
    /// written first so that a pipe can take it, states it. nullptr with the reason in `error` when the
    /// settings do not fit the format or the sink refuses the first bytes.
    static std::unique_ptr<SoundFileWriter> open(ByteSink& sink, const SoundFileSettings& settings, std::int64_t frames,
                                                 QString* error);
    virtual ~SoundFileWriter() = default;

    /// Appends `count` samples. False when the sink fails; nothing more should be written then.
    virtual bool write(const std::int16_t* samples, std::size_t count) = 0;
    /// Completes the file (trailing headers, the encoder's last frames). False when that fails.
    virtual bool finish() = 0;
    /// Why write() or finish() failed.
    QString errorString() const { return m_error; }

protected:
    QString m_error;
};

} // namespace piltrane
