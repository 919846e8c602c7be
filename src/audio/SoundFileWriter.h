#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace piltrane {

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

/// Encodes 16-bit mono samples into a sound file, block by block, in memory of a fixed size.
/// One thread at a time. openSoundFileWriter (SoundFile.h) chooses the encoder for a format.
class SoundFileWriter
{
public:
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
