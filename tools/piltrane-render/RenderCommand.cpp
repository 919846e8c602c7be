/*
 * Parses the piltrane-render command line into practice values, band conditions and a text, then
 * plays that text in Morse through the sound card or renders it into a sound file or standard
 * output. runRenderCommand fills a PracticeModel the way the trainer's controls do and derives
 * KeyingParameters from it with trainerKeying. It then adds a hand's fist and chooses the text:
 * words given as arguments, a file or standard input read by readInput, or text made by
 * generatedText. Before rendering, it checks the format, rate, tones and length and hands the job
 * to exportToFile or exportToStream. Every check throws Failure, which is caught at the end,
 * printed after the program name and turned into exit status 1.
 */
#include "RenderCommand.h"

#include "audio/SoundExport.h"
#include "audio/TextPlayback.h"
#include "core/editor/TextSaver.h"
#include "core/keying/ElementTiming.h"
#include "core/material/RandomSource.h"
#include "core/onair/OnAirText.h"
#include "core/practice/BandConditionValues.h"
#include "core/practice/PracticeValues.h"
#include "core/session/PracticeModel.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace piltrane {

namespace {

// A whole-number option paired with the inclusive bounds that intValue checks its value against.
struct IntOption
{
    QCommandLineOption option;
    // Inclusive lower bound; a smaller value makes intValue throw.
    int min;
    // Inclusive upper bound; a larger value makes intValue throw.
    int max;
};

// The one error type thrown by the checks in this file; runRenderCommand catches it and prints its
// message as "piltrane-render: message" with exit status 1.
class Failure
{
public:
    explicit Failure(QString message) : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// An option taking a practice value: its bounds and default are the trainer's, so the two never disagree.
// `description` holds %1 and %2 for the bounds and %3 for the default.
IntOption rangeOption(const QString& name, const QString& description, const QString& valueName,
                      const ValueRange& range)
{
    // The same range gives both the help text and the bounds, e.g. min 10, max 60 and standard 20
    // turn "(%1-%2; default %3)" into "(10-60; default 20)", and IntOption keeps 10..60.
    return {{name, description.arg(range.min).arg(range.max).arg(range.standard), valueName}, range.min, range.max};
}

// Returns nullopt when the option is absent, so the caller leaves the model's own default in
// place; a given value must parse as an int and lie in min..max, or Failure is thrown.
std::optional<int> intValue(const QCommandLineParser& parser, const IntOption& o)
{
    if (!parser.isSet(o.option))
        return std::nullopt;
    bool ok = false;
    const QString text = parser.value(o.option);
    const int value = text.toInt(&ok);
    // The last name of an option listed as {short, long} is the long one, so messages say
    // "--input" rather than "--i".
    const QString name = QStringLiteral("--") + o.option.names().constLast();
    if (!ok)
        throw Failure(QStringLiteral("%1 wants a whole number, not '%2'").arg(name, text));
    // Bounds are inclusive: with 8000..96000, 8000 passes and 7999 fails.
    if (value < o.min || value > o.max)
        throw Failure(QStringLiteral("%1 must be between %2 and %3").arg(name).arg(o.min).arg(o.max));
    return value;
}

// Maps a Timbre to its command-line spelling, the inverse of timbreFrom; the trailing return
// covers a value outside the four enumerators, such as an int cast to Timbre, and falls back to
// "saw".
QString timbreName(Timbre timbre)
{
    switch (timbre) {
    case Timbre::Sine:
        return QStringLiteral("sin");
    case Timbre::Triangle:
        return QStringLiteral("tri");
    case Timbre::Sawtooth:
        return QStringLiteral("saw");
    case Timbre::Rect:
        return QStringLiteral("rect");
    }
    return QStringLiteral("saw");
}

// Exact, case-sensitive match, so "Sin" is refused with the list of valid names.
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

// Rendering streams, so the memory does not limit the length; these limits keep a mistaken input (a
// binary file, a word space of minutes) from keeping the machine busy for days.
constexpr int MaxRenderHours = 24;
constexpr int MaxRenderRampMs = 50;
// 16 MiB, i.e. 16777216 bytes; above this, readInput refuses the input before decoding it.
constexpr qint64 MaxInputBytes = 16 * 1024 * 1024;

// "-" reads standard input through its descriptor; any other path is opened by name. Either way,
// the bytes come through ::read on the handle, not through QFile's read calls.
QByteArray readInput(const QString& path)
{
    const bool fromStdin = path == QLatin1String("-");
    const QString name = fromStdin ? QStringLiteral("standard input") : path;
    QFile in;
    if (fromStdin) {
        if (!in.open(STDIN_FILENO, QIODevice::ReadOnly))
            throw Failure(QStringLiteral("cannot read standard input"));
    } else {
        in.setFileName(path);
        // A failed open reports QFile's own error string together with the path.
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw Failure(QStringLiteral("cannot read %1: %2").arg(path, in.errorString()));
    }
    // A pipe hands over only what its writer has written so far, so one read may end long before the input
    // does: read until the end itself (a read of nothing), or until the input is over the limit.
    QByteArray raw;
    char buffer[64 * 1024];
    // The limit is tested before each read, so the loop stops once the input has passed 16 MiB, at
    // most one 64 KiB chunk beyond it, rather than reading an endless stream to its end.
    while (raw.size() <= MaxInputBytes) {
        const ssize_t n = ::read(in.handle(), buffer, sizeof buffer);
        // A read interrupted by a signal has delivered nothing and is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure(QStringLiteral("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
        // A read of zero bytes is end of input: the file is over or the pipe's writer has closed
        // it.
        if (n == 0)
            break;
        raw.append(buffer, n);
    }
    // Example: a 20 MB file stops being read just past 16 MiB and is refused with "more than 16 MB
    // of text, more than 24 hours of Morse".
    if (raw.size() > MaxInputBytes)
        throw Failure(QStringLiteral("refused: %1 holds more than %2 MB of text, more than %3 hours of Morse at any "
                                     "speed")
                          .arg(name)
                          .arg(MaxInputBytes / (1024 * 1024))
                          .arg(MaxRenderHours));
    // The raw bytes pass through decodeText before keying, and only the bytes of its result are
    // returned.
    return decodeText(raw).bytes;
}

// Prints in the local 8-bit encoding and flushes at once, so a note on err appears before a long
// render starts and the help text is out before returning.
void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

namespace {

// A decimal number in min..max, in the C locale's notation.
double numberIn(const QString& text, const QString& name, double min, double max)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw Failure(QStringLiteral("%1 wants a number, not '%2'").arg(name, text));
    // Inclusive bounds: --quality takes 0 and 1 but not 1.01.
    if (value < min || value > max)
        throw Failure(QStringLiteral("%1 must be between %2 and %3").arg(name).arg(min).arg(max));
    return value;
}

// VALUE[:VALUE...] with at most `most` parts, of which the first `least` are required.
QStringList parts(const QString& text, const QString& name, int least, int most, const QString& form)
{
    // Every colon splits, so "300:18:-3" gives three parts for --qrm and "300:18:-3:1" is refused
    // as too many. An empty piece from "12:", "::" or an empty value is refused by the
    // contains(QString()) test.
    const QStringList list = text.split(QLatin1Char(':'));
    if (list.size() < least || list.size() > most || list.contains(QString()))
        throw Failure(QStringLiteral("%1 takes %2, not '%3'").arg(name, form, text));
    return list;
}

// Starts from BandConditionSettings' defaults and overwrites only the fields of options that were
// given, so an absent option leaves its band condition as that default. Every number is
// range-checked here, before any rendering.
BandConditionSettings bandFrom(const QCommandLineParser& parser, const QCommandLineOption& snr,
                               const QCommandLineOption& bandwidth, const QCommandLineOption& fading,
                               const QCommandLineOption& qrm, const QCommandLineOption& qrn,
                               const QCommandLineOption& flutter, const QCommandLineOption& chirp,
                               const QCommandLineOption& seed)
{
    BandConditionSettings band;
    if (parser.isSet(snr))
        band.snrDb = numberIn(parser.value(snr), QStringLiteral("--snr"), -10, 40);
    if (parser.isSet(bandwidth)) {
        // This test reads band.snrDb as filled in just above, so --snr must be handled before
        // --bandwidth. The bandwidth only shapes noise and static crashes, so it needs one of
        // them.
        if (!band.snrDb && !parser.isSet(qrn))
            throw Failure(
                QStringLiteral("--bandwidth is the bandwidth of the noise and the static crashes; give --snr too (or "
                               "--qrn)"));
        band.bandwidthHz = numberIn(parser.value(bandwidth), QStringLiteral("--bandwidth"), 100, 3000);
    }
    if (parser.isSet(fading)) {
        const QString name = QStringLiteral("--fading");
        // DEPTH is required and PERIOD optional, e.g. "12" sets only the depth and "12:8" sets
        // both.
        const QStringList p = parts(parser.value(fading), name, 1, 2, QStringLiteral("DEPTH[:PERIOD]"));
        band.fadingDepthDb = numberIn(p[0], name + QStringLiteral(" depth"), 1, 30);
        if (p.size() > 1)
            band.fadingPeriodS = numberIn(p[1], name + QStringLiteral(" period"), 2, 120);
    }
    if (parser.isSet(qrm)) {
        const QString name = QStringLiteral("--qrm");
        const QStringList p = parts(parser.value(qrm), name, 1, 3, QStringLiteral("OFFSET[:WPM[:LEVEL]]"));
        // Setting any --qrm value switches the interfering station on; its speed and level keep
        // their defaults unless given.
        band.qrm = true;
        // int() truncates toward zero, so an offset of "300.9" becomes 300 and "-300.9" becomes
        // -300.
        band.qrmOffsetHz = int(numberIn(p[0], name + QStringLiteral(" offset"), -1000, 1000));
        if (p.size() > 1)
            band.qrmWpm = int(numberIn(p[1], name + QStringLiteral(" speed"), 5, 60));
        if (p.size() > 2)
            band.qrmLevelDb = numberIn(p[2], name + QStringLiteral(" level"), -30, 10);
    }
    if (parser.isSet(qrn)) {
        const QString name = QStringLiteral("--qrn");
        const QStringList p = parts(parser.value(qrn), name, 1, 2, QStringLiteral("RATE[:LEVEL]"));
        // The QRN, flutter and chirp bounds come from the trainer's practice ranges, not from
        // literals here.
        band.qrnPerMinute =
            numberIn(p[0], name + QStringLiteral(" rate"), QrnRatePerMinRange.min, QrnRatePerMinRange.max);
        if (p.size() > 1)
            band.qrnLevelDb = numberIn(p[1], name + QStringLiteral(" level"), QrnLevelRangeDb.min, QrnLevelRangeDb.max);
    }
    if (parser.isSet(flutter)) {
        const QString name = QStringLiteral("--flutter");
        const QStringList p = parts(parser.value(flutter), name, 1, 2, QStringLiteral("RATE[:DEPTH]"));
        band.flutterHz = numberIn(p[0], name + QStringLiteral(" rate"), FlutterRateRangeHz.min, FlutterRateRangeHz.max);
        if (p.size() > 1)
            band.flutterDepth =
                numberIn(p[1], name + QStringLiteral(" depth"), FlutterDepthRangePct.min, FlutterDepthRangePct.max) /
                100;
    }
    if (parser.isSet(chirp)) {
        const QString name = QStringLiteral("--chirp");
        const QStringList p = parts(parser.value(chirp), name, 1, 2, QStringLiteral("HZ[:MS]"));
        band.chirpHz = numberIn(p[0], name, ChirpRangeHz.min, ChirpRangeHz.max);
        if (p.size() > 1)
            band.chirpSettleMs =
                numberIn(p[1], name + QStringLiteral(" settling time"), ChirpSettleRangeMs.min, ChirpSettleRangeMs.max);
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        // Any value that toULongLong accepts is taken whole. band.seed later also feeds fistFrom
        // and generatedText, so one --seed drives all of them.
        band.seed = parser.value(seed).toULongLong(&ok);
        if (!ok)
            throw Failure(QStringLiteral("--seed wants a whole number, not '%1'").arg(parser.value(seed)));
    }
    return band;
}

// --fist PERCENT[:RATIO[:LETTERGAP]]: the spread in per cent, the dash/dot ratio as a decimal, the letter gaps in
// per cent of the set ones.
FistSettings fistFrom(const QString& value, std::uint64_t seed)
{
    const QString name = QStringLiteral("--fist");
    // Only the spread is required; an absent ratio or letter gap keeps FistSettings' default.
    const QStringList p = parts(value, name, 1, 3, QStringLiteral("PERCENT[:RATIO[:LETTERGAP]]"));
    FistSettings fist;
    fist.seed = seed;
    // Rounded to whole per cent, e.g. "10.4" gives 10 and "10.6" gives 11.
    fist.deviationPct = int(std::lround(numberIn(p[0], name, FistDeviationRangePct.min, FistDeviationRangePct.max)));
    if (p.size() > 1)
        fist.dashRatioTenths =
            int(std::lround(10 * numberIn(p[1], name + QStringLiteral(" ratio"), FistRatioRangeTenths.min / 10.0,
                                          FistRatioRangeTenths.max / 10.0)));
    if (p.size() > 2)
        fist.letterGapPct = int(std::lround(numberIn(p[2], name + QStringLiteral(" letter gaps"),
                                                     FistLetterGapRangePct.min, FistLetterGapRangePct.max)));
    return fist;
}

// One decimal below 10 hours and none from 10 up, e.g. 2.4 gives "2.4" and 12.7 gives "13".
QString hoursText(double hours)
{
    return QString::number(hours, 'f', hours < 10 ? 1 : 0);
}

// Exact lowercase match of the --generate kind; anything else is refused with the valid list.
OnAirKind onAirKindFrom(const QString& name)
{
    if (name == QLatin1String("qso"))
        return OnAirKind::Qso;
    if (name == QLatin1String("contest"))
        return OnAirKind::Contest;
    if (name == QLatin1String("calls"))
        return OnAirKind::Calls;
    if (name == QLatin1String("words"))
        return OnAirKind::Words;
    throw Failure(QStringLiteral("--generate must be qso, contest, calls or words, not '%1'").arg(name));
}

// Only "en" and "de" are accepted; when --language is absent, OnAirTextOptions keeps its own
// default.
OnAirLanguage onAirLanguageFrom(const QString& name)
{
    if (name == QLatin1String("en"))
        return OnAirLanguage::English;
    if (name == QLatin1String("de"))
        return OnAirLanguage::German;
    throw Failure(QStringLiteral("--language must be en or de, not '%1'").arg(name));
}

// Whole units of practice text (a transmission, a contest contact, a call, a word) up to the first length
// that keys for `minutes` at the command's speed, start signal and AR included. Contacts keep one
// transmission a line, for reading along.
QByteArray generatedText(const OnAirTextOptions& options, std::uint64_t seed, int minutes,
                         const KeyingParameters& parameters, const FilterAlphabet* known)
{
    // Both halves of the 64-bit seed count, so seeds that differ only above 2^32 give other texts.
    SeededRandom random(std::uint32_t(seed ^ (seed >> 32)));
    // The generator draws from the SeededRandom above, so the same seed and options give the same
    // text.
    const std::unique_ptr<OnAirGenerator> generator = makeOnAirGenerator(options, random);
    // Target length in frames at the keying rate, e.g. 5 minutes at 22050 frames per second is
    // 5·60·22050 = 6615000 frames.
    const std::int64_t target = std::int64_t(minutes) * 60 * parameters.frameRate;
    // Contacts put each unit on its own line, so --save-text shows one transmission per line;
    // calls and words are joined by spaces.
    const bool linePerUnit = options.kind == OnAirKind::Qso || options.kind == OnAirKind::Contest;
    return generateOnAirText(
        *generator, known,
        [&](const QByteArray& candidate) {
            // Each candidate is measured with line ends turned into spaces, as runRenderCommand
            // does before keying, so the measured length is the keyed one. generateOnAirText stops
            // at the first candidate that reaches the target.
            return renderedFrames(unifyLineEnds(candidate, ' '), parameters, target) >= target;
        },
        linePerUnit ? '\n' : ' ');
}

} // namespace

// Returns 0 after help, version, playing or a complete export, 2 when the parser rejects the
// arguments, and 1 for any Failure. out receives the help, version and sound data sent to standard
// output; err receives notes and errors.
int runRenderCommand(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Keys text in Morse code as a Piltrane practice run does: the start signal, the text and the\n"
        "end-of-message sign AR. Writes a mono sound file (WAV, FLAC, Ogg Vorbis, Opus or MP3, by the\n"
        "output's extension or --format; WAV by default), or plays the text live through the sound card\n"
        "with --play. Band conditions (--snr, --fading, --qrm, --qrn, --flutter, --chirp) and a hand's\n"
        "uneven keying (--fist) are off unless asked for.\n"
        "\n"
        "Signal-to-noise ratio: the power of a steady sine at the tone's peak level over the power of the\n"
        "noise, all of which lies in the receiver's pass band: --bandwidth Hz wide between its -3 dB\n"
        "points, centred on the tone. Where the noise is louder than the tone, the whole mix is turned\n"
        "down so that it does not clip."));
    // parse() is used rather than process(), so help and version are handled by hand after
    // parsing.
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("TEXT"),
                                 QStringLiteral("The text to key (or use --input or --generate)."),
                                 QStringLiteral("[TEXT...]"));
    const QCommandLineOption input({QStringLiteral("i"), QStringLiteral("input")},
                                   QStringLiteral("Read the text from FILE ('-' for standard input)."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write the sound to FILE ('-' for standard output, the default). A file is written under a "
                       "temporary name and renamed when complete."),
        QStringLiteral("FILE"));
    const QCommandLineOption play(QStringLiteral("play"), QStringLiteral("Play live through the sound card."));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("File format: wav, flac, ogg (Vorbis), opus or mp3 (default: by the output's extension, "
                       "else wav). MP3 needs a file, not standard output or a pipe."),
        QStringLiteral("NAME"));
    // The rate's bounds are literals rather than a practice range; the format may still move the
    // value to a rate it supports.
    const IntOption rate{{QStringLiteral("rate"),
                          QStringLiteral("Frames per second (8000-96000; default 20500, 22050 for mp3, 48000 for "
                                         "opus). Opus and MP3 take the nearest rate they support."),
                          QStringLiteral("HZ")},
                         8000,
                         96000};
    const QCommandLineOption quality(
        QStringLiteral("quality"),
        QStringLiteral("Quality of ogg, opus and mp3 from 0 (smallest) to 1 (best); variable bit rate for mp3."),
        QStringLiteral("Q"));
    const QCommandLineOption bitrate(
        QStringLiteral("bitrate"),
        QStringLiteral("Bit rate in kbit/s of opus (6-256, constant) or mp3 (8-160 below 32000 Hz, 32-320 above; on "
                       "average)."),
        QStringLiteral("KBPS"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Title tag of the file."),
                                   QStringLiteral("TEXT"));
    const QCommandLineOption artist(QStringLiteral("artist"), QStringLiteral("Artist tag of the file."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption snr(QStringLiteral("snr"),
                                 QStringLiteral("Add noise at this signal-to-noise ratio in dB (-10 to 40)."),
                                 QStringLiteral("DB"));
    const QCommandLineOption bandwidth(
        QStringLiteral("bandwidth"),
        QStringLiteral("Receiver bandwidth around the tone that holds the noise, in Hz (100-3000; default 500)."),
        QStringLiteral("HZ"));
    const QCommandLineOption fading(
        QStringLiteral("fading"),
        QStringLiteral("Slow fading: the signal sinks by DEPTH dB (1-30) and comes back once every PERIOD seconds "
                       "(2-120; default 10), e.g. 12:8."),
        QStringLiteral("DEPTH[:PERIOD]"));
    const QCommandLineOption qrm(
        QStringLiteral("qrm"),
        QStringLiteral("Another station keying random five-letter groups OFFSET Hz from the tone (-1000 to 1000), "
                       "at WPM words per minute (5-60; default 25) and LEVEL dB relative to the signal (-30 to 10; "
                       "default -6), e.g. 300:18:-3."),
        QStringLiteral("OFFSET[:WPM[:LEVEL]]"));
    const QCommandLineOption qrn(
        QStringLiteral("qrn"),
        QStringLiteral("Static crashes: RATE a minute (1-300), each LEVEL dB relative to the signal at its onset (-20 "
                       "to 10; default 0), through the receiver's --bandwidth, e.g. 30:6."),
        QStringLiteral("RATE[:LEVEL]"));
    const QCommandLineOption flutter(
        QStringLiteral("flutter"),
        QStringLiteral("Flutter of an auroral or polar path: the signal dips by DEPTH per cent (5-100; default 50) "
                       "and its phase smears, RATE times a second (5-40 Hz), e.g. 15:60."),
        QStringLiteral("RATE[:DEPTH]"));
    const QCommandLineOption chirp(
        QStringLiteral("chirp"),
        QStringLiteral("A chirping transmitter: each tone starts HZ off its pitch (-200 to 200) and glides back "
                       "within MS milliseconds (5-200; default 30), e.g. 60:40."),
        QStringLiteral("HZ[:MS]"));
    const QCommandLineOption fist(
        QStringLiteral("fist"),
        QStringLiteral("Keys as a hand on a straight key or a bug does: every element and gap strays by PERCENT "
                       "(0-30), dashes are RATIO dots long (2-4.5; default 3), letter gaps LETTERGAP per cent of the "
                       "set ones (50-200; default 100); the set speed stays the average speed, e.g. 10:3.5."),
        QStringLiteral("PERCENT[:RATIO[:LETTERGAP]]"));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral(
            "Seed of the generated text, the noise, the interfering text and the hand; the same seed gives the "
            "same sound (default 1)."),
        QStringLiteral("N"));
    const QCommandLineOption generate(
        QStringLiteral("generate"),
        QStringLiteral("Key practice text made up instead of a given one: qso (ragchew contacts), contest (contest "
                       "contacts with 5NN and the exchange), calls (callsigns) or words (the most frequent words)."),
        QStringLiteral("KIND"));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("Conventions and words of the generated text: en or de (default en)."), QStringLiteral("LANG"));
    const IntOption minutes{{QStringLiteral("minutes"),
                             QStringLiteral("Length of the generated text when keyed at the speed given, in minutes "
                                            "(1-600; default 5)."),
                             QStringLiteral("N")},
                            1,
                            600};
    const QCommandLineOption shuffle(QStringLiteral("shuffle"),
                                     QStringLiteral("With --generate words: draw the words at random instead of in "
                                                    "order of frequency."));
    const QCommandLineOption knownOption(
        QStringLiteral("known"),
        QStringLiteral("With --generate: keep only the words made of these characters (capitals count as small "
                       "letters), as the trainer's editor-text filter does, e.g. --known etaoinsr59."),
        QStringLiteral("CHARS"));
    const QCommandLineOption saveText(
        QStringLiteral("save-text"),
        QStringLiteral("Also write the generated text to FILE (UTF-8), to check what was copied."),
        QStringLiteral("FILE"));
    // The trainer keeps speed in letters per minute; --wpm's bounds and default are the same range
    // converted with lpmToWpm.
    const ValueRange wpmRange{lpmToWpm(SpeedRange.min), lpmToWpm(SpeedRange.max), lpmToWpm(SpeedRange.standard)};
    const IntOption wpm =
        rangeOption(QStringLiteral("wpm"), QStringLiteral("Speed in words per minute (%1-%2; default %3)."),
                    QStringLiteral("N"), wpmRange);
    const IntOption lpm =
        rangeOption(QStringLiteral("lpm"), QStringLiteral("Speed in letters per minute (%1-%2; default %3)."),
                    QStringLiteral("N"), SpeedRange);
    // The help lists bounds in both units because the checked bounds depend on whether --wpm was
    // given; the IntOption itself is built after parsing.
    const QCommandLineOption farnsworthOption(
        QStringLiteral("farnsworth"),
        QStringLiteral("Farnsworth character speed, in the unit of the speed (%1-%2 wpm, %3-%4 lpm; off when "
                       "absent).")
            .arg(lpmToWpm(FarnsworthSpeedRange.min))
            .arg(lpmToWpm(FarnsworthSpeedRange.max))
            .arg(FarnsworthSpeedRange.min)
            .arg(FarnsworthSpeedRange.max),
        QStringLiteral("N"));
    const IntOption ratio =
        rangeOption(QStringLiteral("ratio"), QStringLiteral("Dot share of dot plus gap in % (%1-%2; default %3)."),
                    QStringLiteral("N"), RatioRange);
    const IntOption dash =
        rangeOption(QStringLiteral("dash"), QStringLiteral("Dash length in % of a dot (%1-%2; default %3)."),
                    QStringLiteral("N"), DashLengthRange);
    const IntOption charSpace = rangeOption(QStringLiteral("char-space"),
                                            QStringLiteral("Space between letters in % of a dot (%1-%2; default %3)."),
                                            QStringLiteral("N"), CharSpaceRange);
    const IntOption wordSpace = rangeOption(QStringLiteral("word-space"),
                                            QStringLiteral("Space between words in % of a dot (%1-%2; default %3)."),
                                            QStringLiteral("N"), WordSpaceRange);
    const IntOption tone =
        rangeOption(QStringLiteral("tone"), QStringLiteral("Tone frequency in Hz (%1-%2; default %3)."),
                    QStringLiteral("HZ"), ToneRange);
    // A default value is set, so parser.value(timbre) yields the trainer's standard timbre name
    // when the option is absent, and timbreFrom always gets a name.
    const QCommandLineOption timbre(QStringLiteral("timbre"),
                                    QStringLiteral("Waveform: sin, tri, saw or rect (default %1).")
                                        .arg(timbreName(static_cast<Timbre>(TimbreRange.standard))),
                                    QStringLiteral("NAME"), timbreName(static_cast<Timbre>(TimbreRange.standard)));
    // A file's ramp stays short: anything longer than half an element is shortened anyway.
    const IntOption ramp = rangeOption(QStringLiteral("ramp"),
                                       QStringLiteral("Edge ramp in ms, 0 for hard edges (%1-%2; default %3; at most "
                                                      "half a dot or element gap, else shortened)."),
                                       QStringLiteral("MS"), {RampRange.min, MaxRenderRampMs, RampRange.standard});
    // Only options added here are known to parse(); the IntOptions contribute their inner
    // QCommandLineOption.
    parser.addOptions({input,
                       output,
                       play,
                       format,
                       rate.option,
                       quality,
                       bitrate,
                       title,
                       artist,
                       snr,
                       bandwidth,
                       fading,
                       qrm,
                       qrn,
                       flutter,
                       chirp,
                       fist,
                       seed,
                       generate,
                       language,
                       minutes.option,
                       shuffle,
                       knownOption,
                       saveText,
                       wpm.option,
                       lpm.option,
                       farnsworthOption,
                       ratio.option,
                       dash.option,
                       charSpace.option,
                       wordSpace.option,
                       tone.option,
                       timbre,
                       ramp.option});

    const QString program = QStringLiteral("piltrane-render");
    // parse() fails on an unknown option or a missing option value; the usage error goes to err
    // with exit status 2.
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
    // A note warns and goes on; unlike a Failure, it never stops the run.
    auto note = [&](const QString& text) { print(err, QStringLiteral("%1: %2\n").arg(program, text)); };

    try {
        // The options fill the practice values as the trainer's controls do; the file is keyed from them exactly
        // as the trainer's export keys them.
        PracticeModel model;
        // The two speed options would set one value twice, so giving both is refused.
        if (parser.isSet(wpm.option) && parser.isSet(lpm.option))
            throw Failure(QStringLiteral("give the speed with --wpm or with --lpm, not both"));
        const bool inWpm = parser.isSet(wpm.option);
        // The unit is set before the speed, and inWpm also decides which unit --farnsworth is read
        // in.
        model.setSpeedInWpm(inWpm);
        // --wpm is set in this branch, so intValue returns a value or throws.
        if (inWpm)
            model.setSpeedWpm(*intValue(parser, wpm));
        else if (auto v = intValue(parser, lpm))
            model.setSpeed(*v);
        // Every rhythm value as given: no rule of the trainer's rhythm fields runs on them (a command line sets
        // them all at once, as an expert does).
        PracticeModel::RhythmState rhythm;
        rhythm.expert = true;
        rhythm.farnsworth = false;
        // With --wpm the Farnsworth bounds are the lpm range converted to wpm; the value is
        // converted back with wpmToLpm, because farnsworthSpeed is kept in lpm.
        const IntOption farnsworth{farnsworthOption,
                                   inWpm ? lpmToWpm(FarnsworthSpeedRange.min) : FarnsworthSpeedRange.min,
                                   inWpm ? lpmToWpm(FarnsworthSpeedRange.max) : FarnsworthSpeedRange.max};
        const std::optional<int> farnsworthGiven = intValue(parser, farnsworth);
        if (farnsworthGiven) {
            rhythm.farnsworth = true;
            rhythm.farnsworthSpeed = inWpm ? wpmToLpm(*farnsworthGiven) : *farnsworthGiven;
        }
        // Rhythm values not given keep the defaults of a fresh RhythmState.
        if (auto v = intValue(parser, ratio))
            rhythm.rhythm.ratio = *v;
        if (auto v = intValue(parser, dash))
            rhythm.rhythm.dashLength = *v;
        if (auto v = intValue(parser, charSpace))
            rhythm.rhythm.charSpace = *v;
        if (auto v = intValue(parser, wordSpace))
            rhythm.rhythm.wordSpace = *v;
        // The kept copy is set to the same values, so restoreRhythmState receives one consistent
        // rhythm.
        rhythm.kept = rhythm.rhythm;
        model.restoreRhythmState(rhythm);
        // Farnsworth spacing only slows a faster character speed down; otherwise the plain timing applies.
        if (farnsworthGiven && !model.farnsworthInEffect(model.speed())) {
            const QString unit = inWpm ? QStringLiteral("wpm") : QStringLiteral("lpm");
            note(QStringLiteral("the Farnsworth speed of %1 %2 is not above the speed of %3 %2; keyed without "
                                "Farnsworth spacing")
                     .arg(*farnsworthGiven)
                     .arg(unit)
                     .arg(inWpm ? model.speedWpm() : model.speed()));
        }
        if (auto v = intValue(parser, tone))
            model.setTone(*v);
        // The model stores the timbre as an int, hence the cast of the parsed Timbre.
        model.setTimbre(static_cast<int>(timbreFrom(parser.value(timbre))));
        if (auto v = intValue(parser, ramp))
            model.setRampMs(*v);
        // trainerKeying can give a shorter ramp than the model holds when half a dot or half an
        // element gap is shorter; the comparison below detects that.
        KeyingParameters parameters = trainerKeying(model);
        if (model.rampMs() > parameters.rampMs) {
            const ElementTimes times = elementTimesFor(parameters);
            // Names whichever of the dot and the element gap is shorter, the one that limited the
            // ramp; when they are equal, the dot is named.
            const bool dotIsShorter = times.dot <= times.elementGap;
            note(QStringLiteral("the edge ramp of %1 ms is longer than half %2 (%3 ms) at this speed; shortened to %3 "
                                "ms")
                     .arg(model.rampMs())
                     .arg(dotIsShorter ? QStringLiteral("a dot") : QStringLiteral("an element gap"))
                     .arg(parameters.rampMs));
        }
        // The band is parsed after keying, but before the fist and the generated text, because
        // both take its seed.
        const BandConditionSettings band = bandFrom(parser, snr, bandwidth, fading, qrm, qrn, flutter, chirp, seed);
        if (parser.isSet(fist)) {
            parameters.fist = fistFrom(parser.value(fist), band.seed);
            // A hand keys some elements shorter than the set ones: the ramp must fit those too.
            const double fitting = longestRampMs(parameters);
            if (parameters.rampMs > fitting) {
                note(QStringLiteral("the edge ramp of %1 ms is longer than half the shortest element the hand keys; "
                                    "shortened to %2 ms")
                         .arg(parameters.rampMs)
                         .arg(fitting));
                // The shortened ramp is written back into parameters, which both playing and
                // export use from here on.
                parameters.rampMs = fitting;
            }
        }

        // Each positional argument is one word of the text.
        const QStringList words = parser.positionalArguments();
        if (parser.isSet(input) && !words.isEmpty())
            throw Failure(QStringLiteral("give the text as TEXT or with --input, not both"));
        QByteArray text;
        if (parser.isSet(generate)) {
            // Generated text excludes both TEXT and --input.
            if (parser.isSet(input) || !words.isEmpty())
                throw Failure(QStringLiteral("give a text or --generate, not both"));
            OnAirTextOptions options;
            options.kind = onAirKindFrom(parser.value(generate));
            if (parser.isSet(language))
                options.language = onAirLanguageFrom(parser.value(language));
            // Shuffling only affects the words kind; with any other kind it is refused rather than
            // ignored.
            if (parser.isSet(shuffle) && options.kind != OnAirKind::Words)
                throw Failure(QStringLiteral("--shuffle applies to --generate words"));
            options.randomWords = parser.isSet(shuffle);
            std::optional<FilterAlphabet> known;
            if (parser.isSet(knownOption))
                known = BuildFilterAlphabet(Cp1252::fromUnicode(parser.value(knownOption)).bytes, {}, false);
            // Without --minutes, 5 minutes is generated; a null filter means no characters are
            // filtered out.
            text = generatedText(options, band.seed, intValue(parser, minutes).value_or(5), parameters,
                                 known ? &*known : nullptr);
            // An empty result means no unit of the chosen kind passed the --known filter.
            if (text.isEmpty())
                throw Failure(QStringLiteral("no text of this kind can be made of the characters given to --known"));
            if (parser.isSet(saveText)) {
                // The generated bytes are CP1252; they are converted to Unicode and split at the
                // line breaks of contact texts, so saveTextLines writes one transmission per line.
                const QStringList lines = Cp1252::toUnicode(text).split(QLatin1Char('\n'));
                if (!saveTextLines(parser.value(saveText), lines))
                    throw Failure(QStringLiteral("cannot write the text to %1").arg(parser.value(saveText)));
            }
        } else {
            // These options only shape generated text, so giving them with a given text is refused
            // rather than silently ignored.
            for (const QCommandLineOption* generatedOnly :
                 {&language, &minutes.option, &shuffle, &knownOption, &saveText}) {
                if (parser.isSet(*generatedOnly))
                    throw Failure(QStringLiteral("--%1 applies to --generate").arg(generatedOnly->names().constLast()));
            }
            if (parser.isSet(input))
                text = readInput(parser.value(input));
            else if (!words.isEmpty())
                text = Cp1252::fromUnicode(words.join(QLatin1Char(' '))).bytes;
            else
                throw Failure(QStringLiteral("no text: give TEXT, --input FILE or --generate KIND"));
        }
        // Line breaks separate words.
        text = unifyLineEnds(text, ' ');

        // Playing keys the same text and parameters as a file would, but takes none of the file or
        // band-condition options.
        if (parser.isSet(play)) {
            if (parser.isSet(output))
                throw Failure(QStringLiteral("--play and --output exclude each other"));
            // Each file-only option given with --play is refused by name.
            for (const QCommandLineOption* fileOnly : {&format, &rate.option, &quality, &bitrate, &title, &artist, &snr,
                                                       &bandwidth, &fading, &qrm, &qrn, &flutter, &chirp, &seed}) {
                // The seed of a generated text and of a hand applies to what is played too.
                if (fileOnly == &seed && (parser.isSet(generate) || parser.isSet(fist)))
                    continue;
                if (parser.isSet(*fileOnly))
                    throw Failure(
                        QStringLiteral("--%1 applies to files, not to --play").arg(fileOnly->names().constLast()));
            }
            QString reason;
            // playText reports why the sound output could not be opened through reason; on
            // success, the run ends here with status 0.
            if (!playText(text, parameters, &reason))
                throw Failure(QStringLiteral("cannot open the sound output: %1").arg(reason));
            return 0;
        }

        // Without --output, sound goes to standard output, written as "-".
        const QString target = parser.isSet(output) ? parser.value(output) : QStringLiteral("-");
        const bool toStdout = target == QLatin1String("-");
        ExportJob job;
        SoundFileSettings file;
        // An explicit --format wins; otherwise a named file's extension decides, and an unknown
        // extension falls back to WAV. On standard output without --format, the format stays
        // SoundFileSettings' default.
        if (parser.isSet(format)) {
            const std::optional<SoundFormat> named = soundFormatNamed(parser.value(format));
            if (!named)
                throw Failure(
                    QStringLiteral("--format must be wav, flac, ogg, opus or mp3, not '%1'").arg(parser.value(format)));
            file.format = *named;
        } else if (!toStdout) {
            file.format = soundFormatForPath(target).value_or(SoundFormat::Wav);
        }
        const QString formatName = soundFormatName(file.format).toUpper();
        // Each format starts at its own default rate; a given --rate that the format cannot take
        // is moved to a supported one with a note.
        file.frameRate = defaultFrameRate(file.format);
        if (auto v = intValue(parser, rate)) {
            file.frameRate = supportedFrameRate(file.format, *v);
            if (file.frameRate != *v)
                note(QStringLiteral("%1 cannot be written at %2 Hz; writing at %3 Hz")
                         .arg(formatName)
                         .arg(*v)
                         .arg(file.frameRate));
        }
        // The job is built from the text, keying, band and file settings as they stand; quality,
        // bitrate and tags are checked only after the tone check.
        job = makeExportJob(text, parameters, band, file);
        const ExportCheck tones = checkExportTones(job);
        // The tone must lie below half the frame rate, e.g. a 700 Hz tone needs a rate above 1400
        // Hz.
        if (tones.problem == ExportProblem::ToneAboveHalfRate)
            throw Failure(QStringLiteral("a tone of %1 Hz needs a rate above %2 Hz")
                              .arg(parameters.toneHz)
                              .arg(2 * parameters.toneHz));
        // The interfering station's pitch is the tone plus the --qrm offset, checked against 100
        // Hz and half the rate.
        if (tones.problem == ExportProblem::QrmOutOfBand)
            throw Failure(QStringLiteral("--qrm puts the other station at %1 Hz; it must lie between 100 Hz and "
                                         "half the rate (%2 Hz)")
                              .arg(tones.qrmHz)
                              .arg(file.frameRate / 2));
        if (parser.isSet(quality) && parser.isSet(bitrate))
            throw Failure(QStringLiteral("give --quality or --bitrate, not both"));
        if (parser.isSet(quality)) {
            // Quality applies only to lossy formats; WAV and FLAC refuse it.
            if (!isLossy(file.format))
                throw Failure(QStringLiteral("%1 is lossless; --quality applies to ogg, opus and mp3").arg(formatName));
            file.quality = numberIn(parser.value(quality), QStringLiteral("--quality"), 0, 1);
        }
        if (parser.isSet(bitrate)) {
            // The bit-rate bounds depend on both format and rate; a format with no bit-rate range
            // refuses --bitrate.
            const std::optional<BitrateRange> range = bitrateRange(file.format, file.frameRate);
            if (!range)
                throw Failure(
                    QStringLiteral("%1 has no bit rate to choose; --bitrate applies to opus and mp3").arg(formatName));
            // Fractional kbit/s are truncated to whole ones.
            file.bitrateKbps =
                int(numberIn(parser.value(bitrate), QStringLiteral("--bitrate"), range->minKbps, range->maxKbps));
        }
        // Tags are empty strings when not given.
        file.title = parser.value(title);
        file.artist = parser.value(artist);
        // A format whose writer must seek back cannot go to standard output; the message points to
        // --output.
        if (toStdout && !streamsWithoutSeeking(file.format))
            throw Failure(
                QStringLiteral("%1 cannot be written to standard output; name a file with --output").arg(formatName));
        // Raw sound data is never sent to a terminal.
        if (toStdout && isatty(fileno(out)))
            throw Failure(QStringLiteral("will not write sound data to a terminal; name a file with --output"));

        // Worked out before rendering, by keying into silence: absurd texts are refused before any
        // output, and the WAV header states the exact length even on a pipe.
        job.file = file;
        // job.file is assigned the final settings, with quality, bitrate and tags, just before
        // this check, so the length check and the export both see them.
        const ExportCheck length = checkExportLength(job, MaxRenderHours);
        // The frame count found here is handed to the export, so the written length matches the
        // one checked.
        const std::int64_t frames = length.frames;
        if (length.problem == ExportProblem::TooLong)
            throw Failure(QStringLiteral("refused: the keyed text would last longer than %1 hours, the most this "
                                         "tool renders; shorten the text or key it faster")
                              .arg(MaxRenderHours));
        // The limit is converted to hours for the message, e.g. limitFrames / 48000 / 3600 at
        // 48000 Hz.
        if (length.problem == ExportProblem::TooLargeForFormat)
            throw Failure(QStringLiteral("refused: a WAV file holds at most 4 GiB, %1 hours at %2 Hz; choose flac, "
                                         "ogg, opus or mp3, or a lower --rate")
                              .arg(hoursText(double(length.limitFrames) / file.frameRate / 3600))
                              .arg(file.frameRate));

        ExportResult result;
        if (toStdout) {
            // Bytes already in out's stdio buffer are flushed before the export writes to the raw
            // descriptor, so they cannot land after the sound data.
            std::fflush(out);
            result = exportToStream(job, fileno(out), QStringLiteral("standard output"), frames);
        } else {
            result = exportToFile(job, target, frames);
        }
        // Any outcome but Complete becomes a Failure carrying the export's own error text.
        if (result.outcome != RenderOutcome::Complete)
            throw Failure(result.error);
        return 0;
    } catch (const Failure& failure) {
        print(err, QStringLiteral("%1: %2\n").arg(program, failure.message()));
        return 1;
    }
}

} // namespace piltrane
