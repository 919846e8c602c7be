#include "RenderCommand.h"

#include "audio/TextPlayback.h"
#include "core/keying/ElementTiming.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QCommandLineParser>
#include <QFile>

#include <optional>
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
        const auto wav = renderText(text, parameters);
        if (target == QLatin1String("-")) {
            const QByteArray bytes = wav->wavBytes();
            if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out) != size_t(bytes.size()) ||
                std::fflush(out) != 0)
                throw Failure(QStringLiteral("cannot write to standard output"));
        } else {
            QString reason;
            if (!wav->save(target, &reason))
                throw Failure(QStringLiteral("cannot write %1: %2").arg(target, reason));
        }
        return 0;
    } catch (const Failure& failure) {
        print(err, QStringLiteral("%1: %2\n").arg(program, failure.message()));
        return 1;
    }
}

} // namespace piltrane
