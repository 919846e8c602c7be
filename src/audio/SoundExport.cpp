#include "audio/SoundExport.h"

#include "audio/StreamingOutput.h"
#include "core/session/PracticeModel.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace piltrane {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class WriterSink : public FrameSink
{
public:
    explicit WriterSink(SoundFileWriter& writer) : m_writer(writer) {}
    bool writeFrames(const std::int16_t* samples, std::size_t count) override
    {
        if (!m_writer.write(samples, count))
            return false;
        m_frames += std::int64_t(count);
        return true;
    }
    std::int64_t frames() const { return m_frames; }

private:
    SoundFileWriter& m_writer;
    std::int64_t m_frames = 0;
};

} // namespace

ExportJob makeExportJob(const QByteArray& text, const KeyingParameters& keying, const BandConditionSettings& band,
                        const SoundFileSettings& file)
{
    ExportJob job{text, keying, band, file};
    job.keying.frameRate = file.frameRate;
    // One seed for the whole sound: the same seed, the same band and the same hand.
    job.keying.fist.seed = band.seed;
    return job;
}

KeyingParameters trainerKeying(const PracticeModel& model)
{
    KeyingParameters k;
    k.lettersPerMinute = model.speed();
    k.rhythm = model.rhythmInputs();
    k.toneHz = model.tone();
    // The model numbers the timbres as their buttons and the tone generator do.
    k.timbre = static_cast<Timbre>(model.timbre());
    k.fist = fistSettings(model.bandConditions(), k.fist.seed);
    k.rampMs = std::min<double>(model.rampMs(), longestRampMs(k));
    return k;
}

ExportCheck checkExportTones(const ExportJob& job)
{
    ExportCheck check;
    const int rate = job.file.frameRate;
    if (job.band.qrm)
        check.qrmHz = job.keying.toneHz + job.band.qrmOffsetHz;
    if (2 * job.keying.toneHz >= rate)
        check.problem = ExportProblem::ToneAboveHalfRate;
    else if (job.band.qrm && (check.qrmHz < 100 || 2 * check.qrmHz >= rate))
        check.problem = ExportProblem::QrmOutOfBand;
    return check;
}

ExportCheck checkExportLength(const ExportJob& job, int maxHours)
{
    ExportCheck check;
    KeyingParameters keying = job.keying;
    keying.frameRate = job.file.frameRate;
    const std::int64_t hourLimit = std::int64_t(maxHours) * 3600 * keying.frameRate;
    check.limitFrames = std::min(hourLimit, maxFramesOf(job.file.format));
    check.frames = renderedFrames(job.text, keying, check.limitFrames);
    if (check.frames > hourLimit)
        check.problem = ExportProblem::TooLong;
    else if (check.frames > check.limitFrames)
        check.problem = ExportProblem::TooLargeForFormat;
    return check;
}

namespace {

// Renders and encodes into `sink`; the error, if any, does not name the target yet.
ExportResult renderInto(const ExportJob& job, ByteSink& sink, std::int64_t frames, const RenderControl& control)
{
    ExportResult result;
    // The file's rate is the rendering's: the tone formulas take the rate they are rendered at.
    KeyingParameters keying = job.keying;
    keying.frameRate = job.file.frameRate;
    if (frames < 0)
        frames = renderedFrames(job.text, keying, std::numeric_limits<std::int64_t>::max());
    QString error;
    const auto writer = openSoundFileWriter(sink, job.file, frames, &error);
    if (!writer) {
        result.outcome = RenderOutcome::SinkFailed;
        result.error = error;
        return result;
    }
    WriterSink frameSink(*writer);
    result.outcome = renderTextTo(job.text, keying, frameSink, job.band, control);
    result.frames = frameSink.frames();
    if (result.outcome == RenderOutcome::SinkFailed) {
        result.error = writer->errorString();
    } else if (result.outcome == RenderOutcome::Complete && !writer->finish()) {
        result.outcome = RenderOutcome::SinkFailed;
        result.error = writer->errorString();
    }
    return result;
}

ExportResult failure(const QString& target, const QString& reason, int code = 0)
{
    ExportResult result;
    result.outcome = RenderOutcome::SinkFailed;
    result.error = QStringLiteral("cannot write %1: %2").arg(target, reason);
    result.systemError = code;
    return result;
}

ExportResult failure(const QString& target, int code)
{
    return failure(target, systemError(code), code);
}

// The descriptor's errno when the writing failed on it.
ExportResult withSinkError(ExportResult result, const FdSink& sink)
{
    if (result.outcome == RenderOutcome::SinkFailed && result.systemError == 0)
        result.systemError = sink.errorCode();
    return result;
}

ExportResult named(ExportResult result, const QString& target)
{
    if (result.outcome == RenderOutcome::SinkFailed)
        result.error = QStringLiteral("cannot write %1: %2").arg(target, result.error);
    return result;
}

// A device or a FIFO (/dev/null, /dev/full, a pipe to a player) is written as it is, never replaced.
ExportResult writeDirect(const ExportJob& job, const QString& target, std::int64_t frames, const RenderControl& control)
{
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(target, errno);
    FdSink sink(fd, false);
    ExportResult result = withSinkError(renderInto(job, sink, frames, control), sink);
    if (::close(fd) != 0 && errno != EINTR && result.outcome == RenderOutcome::Complete) {
        result.outcome = RenderOutcome::SinkFailed;
        result.systemError = errno;
        result.error = systemError(result.systemError);
    }
    return named(result, target);
}

// Written beside the target and renamed over it only when complete.
ExportResult writeReplacing(const ExportJob& job, const QString& path, const QString& target, std::int64_t frames,
                            const RenderControl& control)
{
    QSaveFile file(path);
    // Unbuffered: the samples go straight to the descriptor, so errno tells why a write failed.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return errno != 0 ? failure(target, errno) : failure(target, file.errorString());
    FdSink sink(file.handle(), true);
    ExportResult result = withSinkError(renderInto(job, sink, frames, control), sink);
    if (result.outcome == RenderOutcome::Complete) {
        errno = 0;
        if (!file.commit()) {
            result.outcome = RenderOutcome::SinkFailed;
            result.systemError = errno;
            result.error = errno != 0 ? systemError(errno) : file.errorString();
        }
    } else {
        file.cancelWriting();
    }
    return named(result, target);
}

bool copyAll(int from, int to)
{
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        FdSink sink(to, false);
        if (!sink.write(buffer.data(), n)) {
            errno = sink.errorCode();
            return false;
        }
    }
}

// A file with other hard links keeps its identity, so every name shows the new file: it is rendered
// beside the target first (a failure or a cancel there changes nothing) and then copied into it, with
// the space reserved beforehand.
ExportResult writeInPlace(const ExportJob& job, const QString& target, std::int64_t frames,
                          const RenderControl& control)
{
    QTemporaryFile rendered(QFileInfo(target).absolutePath() + QStringLiteral("/.piltrane-render-XXXXXX"));
    errno = 0;
    if (!rendered.open())
        return errno != 0 ? failure(target, errno) : failure(target, rendered.errorString());
    FdSink sink(rendered.handle(), true);
    ExportResult result = withSinkError(renderInto(job, sink, frames, control), sink);
    if (result.outcome != RenderOutcome::Complete)
        return named(result, target);

    const std::int64_t size = sink.length();
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) > limit.rlim_cur)
        return failure(target, EFBIG);
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(target, errno);
    // Reserving keeps the size, so a refusal changes nothing; a file system that cannot reserve is
    // written without.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;
        ::close(fd);
        return failure(target, error);
    }
    int error = 0;
    if (::lseek(rendered.handle(), 0, SEEK_SET) != 0 || !copyAll(rendered.handle(), fd))
        error = errno;
    else if (::ftruncate(fd, off_t(size)) != 0 || ::fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        // Never leave a truncated file that looks whole.
        if (::ftruncate(fd, 0) != 0) {
        }
        ::close(fd);
        return failure(target, QStringLiteral("%1; it has other hard links and was written in place, so it is now "
                                              "empty")
                                   .arg(systemError(error)));
    }
    if (::close(fd) != 0 && errno != EINTR)
        return failure(target, errno);
    return result;
}

} // namespace

ExportResult exportToFile(const ExportJob& job, const QString& target, std::int64_t frames,
                          const RenderControl& control)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(target).constData(), &info) != 0)
        return writeReplacing(job, target, target, frames, control);
    if (S_ISDIR(info.st_mode))
        return failure(target, EISDIR);
    if (!S_ISREG(info.st_mode))
        return writeDirect(job, target, frames, control);
    if (info.st_nlink > 1)
        return writeInPlace(job, target, frames, control);
    // Through a symbolic link, the file it points to is replaced, and the link stays.
    return writeReplacing(job, QFileInfo(target).canonicalFilePath(), target, frames, control);
}

ExportResult exportToStream(const ExportJob& job, int fd, const QString& name, std::int64_t frames,
                            const RenderControl& control)
{
    FdSink sink(fd, false);
    return named(withSinkError(renderInto(job, sink, frames, control), sink), name);
}

} // namespace piltrane
