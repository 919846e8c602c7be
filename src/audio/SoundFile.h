#pragma once

#include "audio/SoundFileWriter.h"
#include "audio/SoundFormat.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace piltrane {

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

/// Starts a file of `settings` in `sink`, with the encoder its format needs. `frames` is the number of frames
/// that will be written: a WAV header, written first so that a pipe can take it, states it. nullptr with the
/// reason in `error` when the settings do not fit the format or the sink refuses the first bytes.
std::unique_ptr<SoundFileWriter> openSoundFileWriter(ByteSink& sink, const SoundFileSettings& settings,
                                                     std::int64_t frames, QString* error);

} // namespace piltrane
