#include "RenderCommand.h"

#include "audio/TextPlayback.h"
#include "core/keying/ElementTiming.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace piltrane {

namespace {

struct IntOption
{
    QCommandLineOption option;
    int min;
    int max;
};

class Failure
{
public:
    explicit Failure(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

std::optional<int> intValue(const QCommandLineParser& parser, const IntOption& o)
{
    if (!parser.isSet(o.option))
        return std::nullopt;
    bool ok = false;
    const QString text = parser.value(o.option);
    const int value = text.toInt(&ok);
    const QString name = QStringLiteral("--") + o.option.names().constLast();
    if (!ok)
        throw Failure(QStringLiteral("%1 wants a whole number, not '%2'").arg(name, text));
    if (value < o.min || value > o.max)
        throw Failure(QStringLiteral("%1 must be between %2 and %3").arg(name).arg(o.min).arg(o.max));
    return value;
}

Timbre timbreFrom(const QString& name)
{
    if (name == QLatin1String("sin"))
        return Timbre::Sine;
    if (name == QLatin1String("tri"))
        return Timbre::Triangle;
    if (name == QLatin1String("saw"))
        return Timbre::Sawtooth;
    if (name == QLatin1String("rect"))
        return Timbre::Rect;
    throw Failure(QStringLiteral("--timbre must be sin, tri, saw or rect, not '%1'").arg(name));
}

QByteArray readInput(const QString& path)
{
    QByteArray raw;
    if (path == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            throw Failure(QStringLiteral("cannot read standard input"));
        raw = in.readAll();
    } else {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("cannot read %1: %2").arg(path, in.errorString()));
        raw = in.readAll();
        if (in.error() != QFileDevice::NoError)
            throw Failure(QStringLiteral("cannot read %1: %2").arg(path, in.errorString()));
    }
    return decodeText(raw).bytes;
}

// Rendering is not streamed: the samples are held in memory before they are written. Two hours of
// audio are about 300 MB, far below the 4 GiB a WAV header can count.
constexpr int MaxRenderMinutes = 120;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all of `size` bytes to `fd`; false with errno set otherwise.
bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// A device or a FIFO (/dev/null, /dev/full, a pipe to a player) is written as it is, never replaced.
void writeDirect(const WavOutput& wav, const QString& target)
{
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure(QStringLiteral("cannot write %1: %2").arg(target, systemError(errno)));
    int error = 0;
    if (!wav.writeWav([&](const char* data, qsizetype size) { return writeAll(fd, data, size); }))
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        throw Failure(QStringLiteral("cannot write %1: %2").arg(target, systemError(error)));
}

// A file with other hard links is rewritten in place, so that every name keeps showing the file
// written. The space is taken before anything changes: a full disk or a size limit leaves the old
// file as it was.
void writeInPlace(const WavOutput& wav, const QString& target)
{
    const std::int64_t size = wav.wavSize();
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) > limit.rlim_cur)
        throw Failure(QStringLiteral("cannot write %1: %2").arg(target, systemError(EFBIG)));
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure(QStringLiteral("cannot write %1: %2").arg(target, systemError(errno)));
    // Reserving keeps the size, so a refusal changes nothing; a file system that cannot reserve is
    // written without.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size)) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        const int error = errno;
        ::close(fd);
        throw Failure(QStringLiteral("cannot write %1: %2").arg(target, systemError(error)));
    }
    int error = 0;
    if (!wav.writeWav([&](const char* data, qsizetype n) { return writeAll(fd, data, n); }))
        error = errno;
    else if (::ftruncate(fd, off_t(size)) != 0 || ::fsync(fd) != 0)
        error = errno;
    if (error != 0) {
        // Never leave a truncated WAV that looks whole.
        if (::ftruncate(fd, 0) != 0) {
        }
        ::close(fd);
        throw Failure(QStringLiteral("cannot write %1: %2; it has other hard links and was written in place, so it "
                                     "is now empty")
                          .arg(target, systemError(error)));
    }
    if (::close(fd) != 0 && errno != EINTR)
        throw Failure(QStringLiteral("cannot write %1: %2").arg(target, systemError(errno)));
}

// A regular file (or a new one) is written beside the target and renamed over it only when complete,
// so a failure leaves no output and the old file unchanged.
void writeReplacing(const WavOutput& wav, const QString& path, const QString& target)
{
    QSaveFile file(path);
    // Unbuffered, so errno still tells why a write failed (a full disk, a size limit).
    errno = 0;
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    int error = errno;
    if (written) {
        written = wav.writeWav([&](const char* data, qsizetype size) {
            errno = 0;
            if (file.write(data, size) == size)
                return true;
            error = errno;
            return false;
        });
    }
    if (written) {
        errno = 0;
        written = file.commit();
        error = errno;
    }
    if (!written) {
        const QString reason = error != 0 ? systemError(error) : file.errorString();
        file.cancelWriting();
        throw Failure(QStringLiteral("cannot write %1: %2").arg(target, reason));
    }
}

void writeWavFile(const WavOutput& wav, const QString& target)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(target).constData(), &info) != 0) {
        writeReplacing(wav, target, target);
        return;
    }
    if (S_ISDIR(info.st_mode))
        throw Failure(QStringLiteral("cannot write %1: %2").arg(target, systemError(EISDIR)));
    if (!S_ISREG(info.st_mode))
        writeDirect(wav, target);
    else if (info.st_nlink > 1)
        writeInPlace(wav, target);
    else
        // Through a symbolic link, the file it points to is replaced, and the link stays.
        writeReplacing(wav, QFileInfo(target).canonicalFilePath(), target);
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

int runRenderCommand(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keys text in Morse code as a Piltrane practice run does: the start signal, the text and the\n"
                       "end-of-message sign AR. Writes a 16-bit mono WAV file at 20500 frames per second, or plays\n"
                       "the text live through the sound card with --play."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The text to key (or use --input)."),
                                 QStringLiteral("[TEXT...]"));
    const QCommandLineOption input({QStringLiteral("i"), QStringLiteral("input")},
                                   QStringLiteral("Read the text from FILE ('-' for standard input)."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the WAV to FILE ('-' for standard output, the default)."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption play(QStringLiteral("play"), QStringLiteral("Play live through the sound card."));
    const IntOption wpm{
        {QStringLiteral("wpm"), QStringLiteral("Speed in words per minute (2-120)."), QStringLiteral("N")}, 2, 120};
    const IntOption lpm{{QStringLiteral("lpm"), QStringLiteral("Speed in letters per minute (10-600; default 25)."),
                         QStringLiteral("N")},
                        10,
                        600};
    const IntOption farnsworth{
        {QStringLiteral("farnsworth"),
         QStringLiteral("Farnsworth character speed, in the unit of the speed (off when absent)."),
         QStringLiteral("N")},
        1,
        600};
    const IntOption ratio{{QStringLiteral("ratio"),
                           QStringLiteral("Dot share of dot plus gap in % (10-90; default 50)."), QStringLiteral("N")},
                          10,
                          90};
    const IntOption dash{{QStringLiteral("dash"), QStringLiteral("Dash length in % of a dot (150-900; default 300)."),
                          QStringLiteral("N")},
                         150,
                         900};
    const IntOption charSpace{{QStringLiteral("char-space"),
                               QStringLiteral("Space between letters in % of a dot (150-65535; default 300)."),
                               QStringLiteral("N")},
                              150,
                              65535};
    const IntOption wordSpace{{QStringLiteral("word-space"),
                               QStringLiteral("Space between words in % of a dot (300-65535; default 700)."),
                               QStringLiteral("N")},
                              300,
                              65535};
    const IntOption tone{
        {QStringLiteral("tone"), QStringLiteral("Tone frequency in Hz (30-6600; default 666)."), QStringLiteral("HZ")},
        30,
        6600};
    const QCommandLineOption timbre(QStringLiteral("timbre"),
                                    QStringLiteral("Waveform: sin, tri, saw or rect (default saw)."),
                                    QStringLiteral("NAME"), QStringLiteral("saw"));
    const IntOption ramp{{QStringLiteral("ramp"),
                          QStringLiteral("Edge ramp in ms, 0 for hard edges (0-50; default 5)."), QStringLiteral("MS")},
                         0,
                         50};
    parser.addOptions({input, output, play, wpm.option, lpm.option, farnsworth.option, ratio.option, dash.option,
                       charSpace.option, wordSpace.option, tone.option, timbre, ramp.option});

    const QString program = QStringLiteral("piltrane-render");
    if (!parser.parse(arguments)) {
        print(err, QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, parser.errorText()));
        return 2;
    }
    if (parser.isSet(helpOption)) {
        print(out, parser.helpText());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        print(out, QStringLiteral("%1 %2\n").arg(program, QStringLiteral(PILTRANE_VERSION)));
        return 0;
    }

    try {
        KeyingParameters parameters;
        if (parser.isSet(wpm.option) && parser.isSet(lpm.option))
            throw Failure(QStringLiteral("give the speed with --wpm or with --lpm, not both"));
        const bool inWpm = parser.isSet(wpm.option);
        if (inWpm)
            parameters.lettersPerMinute = wpmToLpm(*intValue(parser, wpm));
        else if (auto v = intValue(parser, lpm))
            parameters.lettersPerMinute = *v;
        if (auto v = intValue(parser, farnsworth)) {
            parameters.rhythm.farnsworth = true;
            parameters.rhythm.farnsworthSpeed = inWpm ? wpmToLpm(*v) : *v;
        } else {
            parameters.rhythm.farnsworth = false;
        }
        if (auto v = intValue(parser, ratio))
            parameters.rhythm.ratio = *v;
        if (auto v = intValue(parser, dash))
            parameters.rhythm.dashLength = *v;
        if (auto v = intValue(parser, charSpace))
            parameters.rhythm.charSpace = *v;
        if (auto v = intValue(parser, wordSpace))
            parameters.rhythm.wordSpace = *v;
        if (auto v = intValue(parser, tone))
            parameters.toneHz = *v;
        parameters.timbre = timbreFrom(parser.value(timbre));
        if (auto v = intValue(parser, ramp))
            parameters.rampMs = *v;

        const QStringList words = parser.positionalArguments();
        if (parser.isSet(input) && !words.isEmpty())
            throw Failure(QStringLiteral("give the text as TEXT or with --input, not both"));
        QByteArray text;
        if (parser.isSet(input))
            text = readInput(parser.value(input));
        else if (!words.isEmpty())
            text = Cp1252::fromUnicode(words.join(QLatin1Char(' '))).bytes;
        else
            throw Failure(QStringLiteral("no text: give TEXT or --input FILE"));
        // Line breaks separate words.
        text = unifyLineEnds(text, ' ');

        if (parser.isSet(play)) {
            if (parser.isSet(output))
                throw Failure(QStringLiteral("--play and --output exclude each other"));
            QString reason;
            if (!playText(text, parameters, &reason))
                throw Failure(QStringLiteral("cannot open the sound output: %1").arg(reason));
            return 0;
        }

        const QString target = parser.isSet(output) ? parser.value(output) : QStringLiteral("-");
        if (target == QLatin1String("-") && isatty(fileno(out)))
            throw Failure(QStringLiteral("will not write WAV data to a terminal; name a file with --output"));
        // Worked out before rendering, so an absurd text is refused before it takes the memory.
        const std::int64_t limitFrames =
            std::min<std::int64_t>(WavOutput::MaxWavFrames, std::int64_t(MaxRenderMinutes) * 60 * parameters.frameRate);
        const std::int64_t frames = renderedFrames(text, parameters, limitFrames);
        if (frames > limitFrames)
            throw Failure(
                QStringLiteral("refused: the keyed text would last longer than %1 minutes, the most this tool "
                               "renders (a WAV of %2 MB); shorten the text or key it faster")
                    .arg(MaxRenderMinutes)
                    .arg((44 + 2 * limitFrames) / 1000000));
        const auto wav = renderText(text, parameters, frames);
        if (target == QLatin1String("-")) {
            const bool written = wav->writeWav([out](const char* data, qsizetype size) {
                return std::fwrite(data, 1, std::size_t(size), out) == std::size_t(size);
            });
            if (!written || std::fflush(out) != 0)
                throw Failure(QStringLiteral("cannot write to standard output: %1").arg(systemError(errno)));
        } else {
            writeWavFile(*wav, target);
        }
        return 0;
    } catch (const Failure& failure) {
        print(err, QStringLiteral("%1: %2\n").arg(program, failure.message()));
        return 1;
    }
}

} // namespace piltrane
