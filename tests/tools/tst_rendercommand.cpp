#include "RenderCommand.h"

#include "KeyingExpectation.h"
#include "support/FileSizeLimit.h"

#include "audio/SoundExport.h"
#include "audio/TextPlayback.h"
#include "core/keying/ElementTiming.h"
#include "core/material/EditorWordList.h"
#include "core/session/PracticeModel.h"
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

#include <csignal>
#include <functional>
#include <cstdio>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace piltrane;
using namespace piltrane::test;

Q_DECLARE_METATYPE(piltrane::RhythmInputs)
// How a row sets the trainer's practice values.
using ModelControls = std::function<void(piltrane::PracticeModel&)>;
Q_DECLARE_METATYPE(ModelControls)

namespace {

struct Result
{
    int code = 0;
    QString out;
    QString err;
};

QString readAll(std::FILE* f)
{
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, qsizetype(n));
    return QString::fromUtf8(bytes);
}

Result run(const QStringList& args)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Result r;
    r.code = runRenderCommand(QStringList{QStringLiteral("piltrane-render")} + args, out, err);
    r.out = readAll(out);
    r.err = readAll(err);
    std::fclose(out);
    std::fclose(err);
    return r;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

struct stat statOf(const QString& path)
{
    struct stat info
    {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

} // namespace

class TestRenderCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesTheKeyedText_data();
    void writesTheKeyedText();
    void readsTextFromFile();
    void readsAPipeToItsEnd();
    void saysWhenFarnsworthDoesNotApply_data();
    void saysWhenFarnsworthDoesNotApply();
    void refusesBadInput_data();
    void refusesBadInput();
    void helpListsTheOptions();
    void manualPageNamesEveryOption();
    void writesIntoWhatIsNotARegularFile_data();
    void writesIntoWhatIsNotARegularFile();
    void keepsLinks_data();
    void keepsLinks();
    void failedWriteLeavesNoOutput_data();
    void failedWriteLeavesNoOutput();
    void refusesOverlongAudio_data();
    void refusesOverlongAudio();
    void writesEachFormat_data();
    void writesEachFormat();
    void wavIsTheRenderingByteForByte();
    void keysAsTheTrainerExports_data();
    void keysAsTheTrainerExports();
    void shortensARampLongerThanHalfADot();
    void brokenPipeFails();
    void bandConditionsAreReproducible();
    void eachLaterConditionChangesTheSound_data();
    void eachLaterConditionChangesTheSound();
    void aHandKeysItsOwnWaySameSeedSameSound();
    void generatesPracticeText_data();
    void generatesPracticeText();
    void generatedTextFollowsTheSeed();

private:
    QTemporaryDir m_dir;
};

void TestRenderCommand::init()
{
    QVERIFY(m_dir.isValid());
}

void TestRenderCommand::writesTheKeyedText_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("lpm");
    QTest::addColumn<RhythmInputs>("rhythm");
    QTest::newRow("defaults: 25 letters per minute")
        << QStringList{} << 25 << RhythmInputs{50, 300, 300, 700, false, 60};
    QTest::newRow("wpm") << QStringList{QStringLiteral("--wpm"), QStringLiteral("20")} << 100
                         << RhythmInputs{50, 300, 300, 700, false, 60};
    QTest::newRow("farnsworth in wpm") << QStringList{QStringLiteral("--wpm"), QStringLiteral("5"),
                                                      QStringLiteral("--farnsworth"), QStringLiteral("12")}
                                       << 25 << RhythmInputs{50, 300, 300, 700, true, 60};
    QTest::newRow("rhythm fields") << QStringList{QStringLiteral("--lpm"),        QStringLiteral("60"),
                                                  QStringLiteral("--ratio"),      QStringLiteral("60"),
                                                  QStringLiteral("--dash"),       QStringLiteral("400"),
                                                  QStringLiteral("--char-space"), QStringLiteral("500"),
                                                  QStringLiteral("--word-space"), QStringLiteral("900")}
                                   << 60 << RhythmInputs{60, 400, 500, 900, false, 60};
}

void TestRenderCommand::writesTheKeyedText()
{
    QFETCH(QStringList, options);
    QFETCH(int, lpm);
    QFETCH(RhythmInputs, rhythm);
    const QString path = m_dir.filePath(QStringLiteral("out.wav"));
    const Result r = run(options + QStringList{QStringLiteral("--timbre"), QStringLiteral("sin"),
                                               QStringLiteral("--tone"), QStringLiteral("800"), QStringLiteral("-o"),
                                               path, QStringLiteral("CQ"), QStringLiteral("DE")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    std::vector<short> samples;
    int rate = 0;
    QVERIFY(readWav(path, samples, rate));
    QCOMPARE(rate, 20500);
    const std::vector<Segment> want = expectedSegments("CQ DE", ComputeElementTimes(lpm, rhythm).times);
    const std::vector<Segment> got = measuredSegments(samples, rate, 800);
    QCOMPARE(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        QVERIFY2(std::abs(got[i].ms - want[i].ms) < 0.1, qPrintable(QStringLiteral("segment %1").arg(i)));
}

void TestRenderCommand::readsTextFromFile()
{
    // A UTF-8 file with a line break: the umlaut is keyed as its own sign, the line break as a word gap.
    const QString input = m_dir.filePath(QStringLiteral("text.txt"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xC3\xA4\r\nE");
    file.close();
    const QString fromFile = m_dir.filePath(QStringLiteral("file.wav"));
    const QString fromText = m_dir.filePath(QStringLiteral("text.wav"));
    QCOMPARE(run({QStringLiteral("-i"), input, QStringLiteral("-o"), fromFile}).code, 0);
    QCOMPARE(run({QStringLiteral("-o"), fromText, QString::fromUtf8("\u00e4 E")}).code, 0);
    QFile a(fromFile), b(fromText);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
}

void TestRenderCommand::readsAPipeToItsEnd()
{
    // A writer that is slower than the reader: the first piece has been read before the second is written.
    // The text read must still be all of it, as from a file.
    const QString input = m_dir.filePath(QStringLiteral("text.txt"));
    writeFile(input, "PARIS TEST");
    const QString fromFile = m_dir.filePath(QStringLiteral("file.wav"));
    QCOMPARE(run({QStringLiteral("-i"), input, QStringLiteral("-o"), fromFile}).code, 0);

    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    const int savedStdin = ::dup(STDIN_FILENO);
    QVERIFY(savedStdin >= 0);
    QCOMPARE(::dup2(fds[0], STDIN_FILENO), STDIN_FILENO);
    ::close(fds[0]);
    std::thread writer([fd = fds[1]] {
        const QByteArray first = "PARIS ";
        const QByteArray second = "TEST";
        (void)!::write(fd, first.constData(), size_t(first.size()));
        int unread = 1;
        while (::ioctl(STDIN_FILENO, FIONREAD, &unread) == 0 && unread > 0)
            std::this_thread::yield();
        (void)!::write(fd, second.constData(), size_t(second.size()));
        ::close(fd);
    });
    const QString fromPipe = m_dir.filePath(QStringLiteral("pipe.wav"));
    const Result r = run({QStringLiteral("-i"), QStringLiteral("-"), QStringLiteral("-o"), fromPipe});
    writer.join();
    ::dup2(savedStdin, STDIN_FILENO);
    ::close(savedStdin);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(fileBytes(fromPipe), fileBytes(fromFile));
}

void TestRenderCommand::saysWhenFarnsworthDoesNotApply_data()
{
    QTest::addColumn<QStringList>("speed");
    QTest::addColumn<QString>("farnsworth");
    QTest::addColumn<QString>("note");
    const QString none;
    QTest::newRow("below, wpm") << QStringList{QStringLiteral("--wpm"), QStringLiteral("20")} << QStringLiteral("15")
                                << QStringLiteral("the Farnsworth speed of 15 wpm is not above the speed of 20 wpm; "
                                                  "keyed without Farnsworth spacing");
    QTest::newRow("equal, wpm") << QStringList{QStringLiteral("--wpm"), QStringLiteral("20")} << QStringLiteral("20")
                                << QStringLiteral("the Farnsworth speed of 20 wpm is not above the speed of 20 wpm");
    QTest::newRow("below, lpm") << QStringList{QStringLiteral("--lpm"), QStringLiteral("100")} << QStringLiteral("60")
                                << QStringLiteral("the Farnsworth speed of 60 lpm is not above the speed of 100 lpm");
    QTest::newRow("above: applies, nothing to say")
        << QStringList{QStringLiteral("--wpm"), QStringLiteral("10")} << QStringLiteral("20") << none;
}

void TestRenderCommand::saysWhenFarnsworthDoesNotApply()
{
    QFETCH(QStringList, speed);
    QFETCH(QString, farnsworth);
    QFETCH(QString, note);
    const QString with = m_dir.filePath(QStringLiteral("with.wav"));
    const QString without = m_dir.filePath(QStringLiteral("without.wav"));
    const Result r = run(speed + QStringList{QStringLiteral("--farnsworth"), farnsworth, QStringLiteral("-o"), with,
                                             QStringLiteral("PARIS PARIS")});
    QCOMPARE(r.code, 0);
    const Result plain = run(speed + QStringList{QStringLiteral("-o"), without, QStringLiteral("PARIS PARIS")});
    QCOMPARE(plain.code, 0);
    if (note.isEmpty()) {
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        QVERIFY(fileBytes(with) != fileBytes(without));
    } else {
        QVERIFY2(r.err.contains(note), qPrintable(r.err));
        QVERIFY(r.err.startsWith(QStringLiteral("piltrane-render: ")));
        QCOMPARE(fileBytes(with), fileBytes(without));
    }
}

void TestRenderCommand::refusesBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString out = QStringLiteral("-o");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--speed"), QStringLiteral("3")} << 2
                                    << "Unknown option";
    QTest::newRow("no text") << QStringList{out, QStringLiteral("x.wav")} << 1 << "no text";
    QTest::newRow("speed too low") << QStringList{QStringLiteral("--lpm"), QStringLiteral("9"), QStringLiteral("E")}
                                   << 1 << "--lpm must be between 10 and 600";
    QTest::newRow("speed too high") << QStringList{QStringLiteral("--wpm"), QStringLiteral("121"), QStringLiteral("E")}
                                    << 1 << "--wpm must be between 2 and 120";
    QTest::newRow("speed not a number") << QStringList{QStringLiteral("--lpm"), QStringLiteral("fast"),
                                                       QStringLiteral("E")}
                                        << 1 << "whole number";
    QTest::newRow("two speeds") << QStringList{QStringLiteral("--lpm"), QStringLiteral("60"), QStringLiteral("--wpm"),
                                               QStringLiteral("12"), QStringLiteral("E")}
                                << 1 << "not both";
    QTest::newRow("ratio") << QStringList{QStringLiteral("--ratio"), QStringLiteral("95"), QStringLiteral("E")} << 1
                           << "--ratio must be between 10 and 90";
    QTest::newRow("tone") << QStringList{QStringLiteral("--tone"), QStringLiteral("20"), QStringLiteral("E")} << 1
                          << "--tone must be between 30 and 6600";
    QTest::newRow("timbre") << QStringList{QStringLiteral("--timbre"), QStringLiteral("square"), QStringLiteral("E")}
                            << 1 << "--timbre must be sin, tri, saw or rect";
    QTest::newRow("ramp") << QStringList{QStringLiteral("--ramp"), QStringLiteral("-1"), QStringLiteral("E")} << 1
                          << "--ramp must be between 0 and 50";
    QTest::newRow("text and input") << QStringList{QStringLiteral("-i"), QStringLiteral("a.txt"), QStringLiteral("E")}
                                    << 1 << "not both";
    QTest::newRow("unreadable input") << QStringList{QStringLiteral("-i"), QStringLiteral("/nonexistent/a.txt")} << 1
                                      << "cannot read /nonexistent/a.txt";
    QTest::newRow("unwritable output") << QStringList{out, QStringLiteral("/nonexistent/dir/x.wav"),
                                                      QStringLiteral("E")}
                                       << 1 << "cannot write /nonexistent/dir/x.wav";
    const QString e = QStringLiteral("E");
    auto opt = [](const char* name, const char* value) {
        return QStringList{QLatin1String(name), QLatin1String(value)};
    };
    QTest::newRow("farnsworth below the trainer's field, lpm")
        << opt("--farnsworth", "29") + QStringList{e} << 1 << "--farnsworth must be between 30 and 600";
    QTest::newRow("farnsworth below the trainer's field, wpm")
        << opt("--wpm", "10") + opt("--farnsworth", "5") + QStringList{e} << 1
        << "--farnsworth must be between 6 and 120";
    QTest::newRow("farnsworth above, wpm") << opt("--wpm", "10") + opt("--farnsworth", "121") + QStringList{e} << 1
                                           << "--farnsworth must be between 6 and 120";
    QTest::newRow("snr too high") << opt("--snr", "41") + QStringList{e} << 1 << "--snr must be between -10 and 40";
    QTest::newRow("snr not a number") << opt("--snr", "loud") + QStringList{e} << 1 << "--snr wants a number";
    QTest::newRow("bandwidth without noise") << opt("--bandwidth", "500") + QStringList{e} << 1 << "give --snr too";
    QTest::newRow("bandwidth too narrow") << opt("--snr", "3") + opt("--bandwidth", "50") + QStringList{e} << 1
                                          << "--bandwidth must be between 100 and 3000";
    QTest::newRow("fading too fast") << opt("--fading", "10:1") + QStringList{e} << 1
                                     << "--fading period must be between 2 and 120";
    QTest::newRow("fading form") << opt("--fading", "10:5:3") + QStringList{e} << 1 << "--fading takes DEPTH[:PERIOD]";
    QTest::newRow("qrm too fast") << opt("--qrm", "300:70") + QStringList{e} << 1
                                  << "--qrm speed must be between 5 and 60";
    QTest::newRow("qrm form") << opt("--qrm", "300::3") + QStringList{e} << 1 << "--qrm takes OFFSET[:WPM[:LEVEL]]";
    QTest::newRow("qrm below 100 Hz") << opt("--qrm", "-600") + QStringList{e} << 1
                                      << "--qrm puts the other station at 66 Hz";
    QTest::newRow("qrn rate zero") << opt("--qrn", "0") + QStringList{e} << 1 << "--qrn rate must be between 1 and 300";
    QTest::newRow("qrn too loud") << opt("--qrn", "30:11") + QStringList{e} << 1
                                  << "--qrn level must be between -20 and 10";
    QTest::newRow("qrn form") << opt("--qrn", "30:1:2") + QStringList{e} << 1 << "--qrn takes RATE[:LEVEL]";
    QTest::newRow("qrn not a number") << opt("--qrn", "many") + QStringList{e} << 1 << "--qrn rate wants a number";
    QTest::newRow("flutter too fast") << opt("--flutter", "50") + QStringList{e} << 1
                                      << "--flutter rate must be between 5 and 40";
    QTest::newRow("flutter too shallow") << opt("--flutter", "15:0") + QStringList{e} << 1
                                         << "--flutter depth must be between 5 and 100";
    QTest::newRow("flutter form") << opt("--flutter", ":50") + QStringList{e} << 1 << "--flutter takes RATE[:DEPTH]";
    QTest::newRow("flutter with play") << opt("--flutter", "15") + QStringList{QStringLiteral("--play"), e} << 1
                                       << "--flutter applies to files, not to --play";
    QTest::newRow("chirp too wide") << opt("--chirp", "250") + QStringList{e} << 1
                                    << "--chirp must be between -200 and 200";
    QTest::newRow("chirp settles too slowly")
        << opt("--chirp", "50:300") + QStringList{e} << 1 << "--chirp settling time must be between 5 and 200";
    QTest::newRow("chirp form") << opt("--chirp", "50:") + QStringList{e} << 1 << "--chirp takes HZ[:MS]";
    QTest::newRow("fist strays too far") << opt("--fist", "31") + QStringList{e} << 1
                                         << "--fist must be between 0 and 30";
    QTest::newRow("fist ratio too heavy")
        << opt("--fist", "10:4.6") + QStringList{e} << 1 << "--fist ratio must be between 2 and 4.5";
    QTest::newRow("fist letter gaps too long")
        << opt("--fist", "10:3:201") + QStringList{e} << 1 << "--fist letter gaps must be between 50 and 200";
    QTest::newRow("fist form") << opt("--fist", "10:3:100:1") + QStringList{e} << 1
                               << "--fist takes PERCENT[:RATIO[:LETTERGAP]]";
    QTest::newRow("fist not a number") << opt("--fist", "much") + QStringList{e} << 1
                                       << "--fist wants a number, not 'much'";
    QTest::newRow("unknown format") << opt("--format", "aiff") + QStringList{e} << 1
                                    << "--format must be wav, flac, ogg, opus or mp3";
    QTest::newRow("quality of a lossless file")
        << opt("--quality", "0.5") + QStringList{out, "x.wav", e} << 1 << "WAV is lossless";
    QTest::newRow("quality out of range")
        << opt("--quality", "1.5") + QStringList{out, "x.mp3", e} << 1 << "--quality must be between 0 and 1";
    QTest::newRow("bit rate of vorbis") << opt("--bitrate", "64") + QStringList{out, "x.ogg", e} << 1
                                        << "OGG has no bit rate to choose";
    QTest::newRow("bit rate beyond MPEG-2")
        << opt("--bitrate", "192") + QStringList{out, "x.mp3", e} << 1 << "--bitrate must be between 8 and 160";
    QTest::newRow("quality and bit rate")
        << opt("--bitrate", "64") + opt("--quality", "0.5") + QStringList{out, "x.mp3", e} << 1 << "not both";
    QTest::newRow("tone above half the rate") << opt("--rate", "8000") + opt("--tone", "4000") + QStringList{e} << 1
                                              << "a tone of 4000 Hz needs a rate above 8000 Hz";
    QTest::newRow("mp3 to standard output")
        << opt("--format", "mp3") + QStringList{e} << 1 << "MP3 cannot be written to standard output";
    QTest::newRow("noise with play") << opt("--snr", "10") + QStringList{QStringLiteral("--play"), e} << 1
                                     << "--snr applies to files, not to --play";
    QTest::newRow("play and output") << QStringList{QStringLiteral("--play"), out, QStringLiteral("x.wav"),
                                                    QStringLiteral("E")}
                                     << 1 << "exclude each other";
    QTest::newRow("unknown kind to generate")
        << opt("--generate", "poems") << 1 << "--generate must be qso, contest, calls or words, not 'poems'";
    QTest::newRow("unknown language") << opt("--generate", "qso") + opt("--language", "fr") << 1
                                      << "--language must be en or de";
    QTest::newRow("no minutes") << opt("--generate", "words") + opt("--minutes", "0") << 1
                                << "--minutes must be between 1 and 600";
    QTest::newRow("minutes without generating")
        << opt("--minutes", "3") + QStringList{e} << 1 << "--minutes applies to --generate";
    QTest::newRow("generated and given text")
        << opt("--generate", "calls") + QStringList{e} << 1 << "give a text or --generate, not both";
    QTest::newRow("shuffled contacts") << opt("--generate", "qso") + QStringList{QStringLiteral("--shuffle")} << 1
                                       << "--shuffle applies to --generate words";
    QTest::newRow("known characters without generating")
        << opt("--known", "abc") + QStringList{e} << 1 << "--known applies to --generate";
    QTest::newRow("known characters that make no call")
        << opt("--generate", "calls") + opt("--known", "abcdefghijklmnopqrstuvwxyz") + QStringList{out, "x.wav"} << 1
        << "no text of this kind can be made of the characters given to --known";
    QTest::newRow("text to an unwritable place")
        << opt("--generate", "calls") + opt("--save-text", "/nonexistent/dir/t.txt") + QStringList{out, "x.wav"} << 1
        << "cannot write the text to /nonexistent/dir/t.txt";
}

void TestRenderCommand::refusesBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Result r = run(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.err.startsWith(QStringLiteral("piltrane-render: ")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("x.wav")) && !QFileInfo::exists(QStringLiteral("x.mp3")));
}

void TestRenderCommand::manualPageNamesEveryOption()
{
    const Result r = run({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    // Beside the tests' sources, found by name (their data folder need not exist).
    QFile page(QDir::cleanPath(QStringLiteral(PILTRANE_TEST_DATA "/../../packaging/linux/man/piltrane-render.1.in")));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll());
    // Every long option the command offers, in the page's escaped form (\-\-name).
    static const QRegularExpression longOption(QStringLiteral("(?:^|[\\s,])--([a-z][a-z-]+)"));
    QStringList options;
    for (const QRegularExpressionMatch& m : longOption.globalMatch(r.out))
        options.append(m.captured(1));
    options.removeDuplicates();
    QVERIFY(options.size() > 20);
    for (const QString& option : options) {
        const QString escaped = QString(QStringLiteral("--") + option).replace(QLatin1Char('-'), QStringLiteral("\\-"));
        QVERIFY2(manual.contains(escaped), qPrintable(QStringLiteral("--%1 is not in the manual page").arg(option)));
    }
}

void TestRenderCommand::helpListsTheOptions()
{
    const Result r = run({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    for (const char* option : {"--input",
                               "--output",
                               "--play",
                               "--wpm",
                               "--lpm",
                               "--farnsworth",
                               "--ratio",
                               "--dash",
                               "--char-space",
                               "--word-space",
                               "--tone",
                               "--timbre",
                               "--ramp",
                               "--format",
                               "--rate",
                               "--quality",
                               "--bitrate",
                               "--title",
                               "--artist",
                               "--snr",
                               "--bandwidth",
                               "--fading",
                               "--qrm",
                               "--qrn",
                               "--flutter",
                               "--chirp",
                               "HZ[:MS]",
                               "--fist",
                               "PERCENT[:RATIO[:LETTERGAP]]",
                               "RATE[:LEVEL]",
                               "RATE[:DEPTH]",
                               "--seed",
                               "--generate",
                               "--language",
                               "--minutes",
                               "--shuffle",
                               "--save-text",
                               "DEPTH[:PERIOD]",
                               "OFFSET[:WPM[:LEVEL]]",
                               "Signal-to-noise ratio"})
        QVERIFY2(r.out.contains(QLatin1String(option)), option);
}

void TestRenderCommand::writesIntoWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("null device") << "null" << 0 << QString();
    QTest::newRow("full device") << "full" << 1 << "cannot write";
    QTest::newRow("fifo") << "fifo" << 0 << QString();
}

void TestRenderCommand::writesIntoWhatIsNotARegularFile()
{
    QTemporaryDir dir; // a fresh folder for every row
    QVERIFY(dir.isValid());
    // Written directly, never replaced by a regular file (as root a rename would replace even a device).
    QFETCH(QString, kind);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Device nodes of our own where we may make them, so the system's are never at stake.
    QString target = dir.filePath(kind);
    const QByteArray native = QFile::encodeName(target);
    const QByteArray spare = QFile::encodeName(dir.filePath(QStringLiteral("spare")));
    std::thread reader;
    qint64 readBytes = 0;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        // A second name for the pipe, to end the reader's wait even if the tool wrote elsewhere.
        QCOMPARE(::link(native.constData(), spare.constData()), 0);
        reader = std::thread([&] {
            const int fd = ::open(native.constData(), O_RDONLY);
            char buffer[65536];
            ssize_t n;
            while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
                readBytes += n;
            if (fd >= 0)
                ::close(fd);
        });
    } else if (::mknod(native.constData(), S_IFCHR | 0600,
                       kind == QLatin1String("null") ? makedev(1, 3) : makedev(1, 7)) != 0) {
        if (kind == QLatin1String("null") || ::geteuid() == 0)
            QSKIP("cannot make a device node here");
        target = QStringLiteral("/dev/full"); // a user cannot replace it, whatever the tool does
    }
    const mode_t type = statOf(target).st_mode & S_IFMT;

    const Result r = run({QStringLiteral("-o"), target, QStringLiteral("E")});
    if (reader.joinable()) {
        if (const int fd = ::open(spare.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close(fd);
        reader.join();
    }
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    if (code != 0)
        QVERIFY2(r.err.contains(QStringLiteral("No space left on device")), qPrintable(r.err));
    QCOMPARE(statOf(target).st_mode & S_IFMT, type);
    if (kind == QLatin1String("fifo")) {
        const QString plain = dir.filePath(QStringLiteral("plain.wav"));
        QCOMPARE(run({QStringLiteral("-o"), plain, QStringLiteral("E")}).code, 0);
        QCOMPARE(readBytes, QFileInfo(plain).size());
    }
}

void TestRenderCommand::keepsLinks_data()
{
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("hard link") << true;
    QTest::newRow("symbolic link") << false;
}

void TestRenderCommand::keepsLinks()
{
    QTemporaryDir dir; // a fresh folder for every row
    QVERIFY(dir.isValid());
    // The link keeps pointing at the file written: both names show the new WAV.
    QFETCH(bool, hardLink);
    const QString file = dir.filePath(QStringLiteral("file.wav"));
    const QString link = dir.filePath(QStringLiteral("link.wav"));
    const QString expected = dir.filePath(QStringLiteral("expected.wav"));
    writeFile(file, QByteArray(100000, 'x')); // longer than the new WAV: nothing of it may remain
    if (hardLink)
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    else
        QVERIFY(QFile::link(file, link));
    QCOMPARE(run({QStringLiteral("-o"), expected, QStringLiteral("E")}).code, 0);

    const Result r = run({QStringLiteral("-o"), hardLink ? file : link, QStringLiteral("E")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QCOMPARE(fileBytes(file), fileBytes(expected));
    QCOMPARE(fileBytes(link), fileBytes(expected));
    if (hardLink) {
        QCOMPARE(statOf(file).st_ino, statOf(link).st_ino);
        QCOMPARE(statOf(file).st_nlink, nlink_t(2));
    } else {
        QVERIFY(S_ISLNK(statOf(link).st_mode));
    }
}

void TestRenderCommand::failedWriteLeavesNoOutput_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<bool>("hardLink");
    QTest::addColumn<QString>("name");
    QTest::newRow("new file") << QString() << false << "out.wav";
    QTest::newRow("existing file") << "the old file" << false << "out.wav";
    QTest::newRow("file with another hard link") << "the old file" << true << "out.wav";
    QTest::newRow("new flac file") << QString() << false << "out.flac";
    QTest::newRow("existing mp3 file") << "the old file" << false << "out.mp3";
    QTest::newRow("opus file with another hard link") << "the old file" << true << "out.opus";
}

void TestRenderCommand::failedWriteLeavesNoOutput()
{
    QTemporaryDir dir; // a fresh folder for every row
    QVERIFY(dir.isValid());
    // A full disk, played by a file size limit: the tool says why and fails, and leaves no partial WAV.
    QFETCH(QString, old);
    QFETCH(bool, hardLink);
    QFETCH(QString, name);
    const QString target = dir.filePath(name);
    if (!old.isEmpty())
        writeFile(target, old.toUtf8());
    if (hardLink)
        QCOMPARE(
            ::link(QFile::encodeName(target).constData(), QFile::encodeName(dir.filePath("other.wav")).constData()), 0);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    Result r;
    {
        FileSizeLimit limit(20000); // the WAV below takes a few hundred kB
        if (!limit.active())
            QSKIP("cannot set a file size limit");
        // A minute and a half: more than the limit in every format.
        r = run({QStringLiteral("--lpm"), QStringLiteral("100"), QStringLiteral("-o"), target,
                 QString(QStringLiteral("PARIS ")).repeated(30)});
    }
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("cannot write %1: File too large").arg(target)), qPrintable(r.err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    if (old.isEmpty())
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(fileBytes(target), old.toUtf8());
}

void TestRenderCommand::refusesOverlongAudio_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QStringList slowest{QStringLiteral("--wpm"), QStringLiteral("2"), QStringLiteral("--word-space"),
                              QStringLiteral("65535")};
    // About 26 hours: each word gap lasts six and a half minutes.
    QTest::newRow("480 bytes at 2 wpm with the longest word space")
        << slowest << QByteArray("E E ").repeated(120) << "longer than 24 hours";
    QByteArray binary(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7919 % 251);
    QTest::newRow("1 MB of binary") << QStringList{} << binary << "longer than 24 hours";
    // About 11 hours: more than a WAV file holds at 96000 frames per second.
    QTest::newRow("WAV over 4 GiB") << slowest + QStringList{QStringLiteral("--rate"), QStringLiteral("96000")}
                                    << QByteArray("E E ").repeated(50)
                                    << "a WAV file holds at most 4 GiB, 6.2 hours at 96000 Hz";
    QTest::newRow("more than 16 MB of text")
        << QStringList{} << QByteArray(16 * 1024 * 1024 + 1, 'E') << "holds more than 16 MB of text";
}

void TestRenderCommand::refusesOverlongAudio()
{
    QTemporaryDir dir; // a fresh folder for every row
    QVERIFY(dir.isValid());
    // Worked out before rendering: refused at once, naming the limit, without writing anything.
    QFETCH(QStringList, options);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString input = dir.filePath(QStringLiteral("input.txt"));
    writeFile(input, text);
    const QString target = dir.filePath(QStringLiteral("out.wav"));
    const Result r = run(options + QStringList{QStringLiteral("-i"), input, QStringLiteral("-o"), target});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(target));
}

void TestRenderCommand::writesEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("note");
    QTest::newRow("wav") << "a.wav" << QStringList{} << int(SF_FORMAT_WAV) << 20500 << QString();
    QTest::newRow("flac") << "a.flac" << QStringList{} << int(SF_FORMAT_FLAC) << 20500 << QString();
    QTest::newRow("ogg") << "a.ogg" << QStringList{} << int(SF_FORMAT_OGG) << 20500 << QString();
    QTest::newRow("opus at its own rate") << "a.opus" << QStringList{} << int(SF_FORMAT_OGG) << 48000 << QString();
    QTest::newRow("mp3 at the nearest rate") << "a.mp3" << QStringList{} << int(SF_FORMAT_MPEG) << 22050 << QString();
    QTest::newRow("--format over the extension")
        << "a.bin" << QStringList{QStringLiteral("--format"), QStringLiteral("flac")} << int(SF_FORMAT_FLAC) << 20500
        << QString();
    QTest::newRow("unknown extension: wav") << "a.bin" << QStringList{} << int(SF_FORMAT_WAV) << 20500 << QString();
    QTest::newRow("wav at 44100") << "a.wav" << QStringList{QStringLiteral("--rate"), QStringLiteral("44100")}
                                  << int(SF_FORMAT_WAV) << 44100 << QString();
    QTest::newRow("opus asked for 20500")
        << "a.opus" << QStringList{QStringLiteral("--rate"), QStringLiteral("20500")} << int(SF_FORMAT_OGG) << 24000
        << "OPUS cannot be written at 20500 Hz; writing at 24000 Hz";
    QTest::newRow("mp3 at 44100, 64 kbit/s") << "a.mp3"
                                             << QStringList{QStringLiteral("--rate"), QStringLiteral("44100"),
                                                            QStringLiteral("--bitrate"), QStringLiteral("64")}
                                             << int(SF_FORMAT_MPEG) << 44100 << QString();
    QTest::newRow("ogg at quality 0.2") << "a.ogg" << QStringList{QStringLiteral("--quality"), QStringLiteral("0.2")}
                                        << int(SF_FORMAT_OGG) << 20500 << QString();
}

void TestRenderCommand::writesEachFormat()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(QString, note);
    const QString path = m_dir.filePath(name);
    const QStringList keying{QStringLiteral("--timbre"), QStringLiteral("sin"),   QStringLiteral("--tone"),
                             QStringLiteral("800"),      QStringLiteral("--lpm"), QStringLiteral("100")};
    const Result r = run(options + keying +
                         QStringList{QStringLiteral("--title"), QStringLiteral("Lesson 3"), QStringLiteral("--artist"),
                                     QStringLiteral("Piltrane"), QStringLiteral("-o"), path, QStringLiteral("TT")});
    QCOMPARE(r.code, 0);
    if (note.isEmpty())
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    else
        QVERIFY2(r.err.contains(note), qPrintable(r.err));

    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    QVERIFY2(file, sf_strerror(nullptr));
    std::vector<short> samples(std::size_t(info.frames));
    const sf_count_t read = sf_read_short(file, samples.data(), info.frames);
    const QString title = QString::fromUtf8(sf_get_string(file, SF_STR_TITLE));
    sf_close(file);
    QCOMPARE(info.format & SF_FORMAT_TYPEMASK, format);
    QCOMPARE(info.samplerate, rate);
    QCOMPARE(info.channels, 1);
    QCOMPARE(title, QStringLiteral("Lesson 3"));
    // Exactly as many frames as the keying takes at that rate.
    KeyingParameters parameters;
    parameters.lettersPerMinute = 100;
    parameters.rhythm.farnsworth = false;
    parameters.toneHz = 800;
    parameters.timbre = Timbre::Sine;
    parameters.frameRate = rate;
    QCOMPARE(read, sf_count_t(renderedFrames("TT", parameters, std::numeric_limits<std::int64_t>::max())));
    // Each T is a dash: the keyed segments, measured, are the dashes and gaps of the start signal and text.
    const std::vector<Segment> got = measuredSegments(samples, rate, 800);
    const std::vector<Segment> want = expectedSegments("TT", elementTimesFor(parameters));
    QCOMPARE(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        QVERIFY2(std::abs(got[i].ms - want[i].ms) < 1.0,
                 qPrintable(QStringLiteral("segment %1: %2 ms, not %3").arg(i).arg(got[i].ms).arg(want[i].ms)));
}

void TestRenderCommand::wavIsTheRenderingByteForByte()
{
    // The streamed WAV is the file the rendering in memory gives, to standard output as to a file.
    KeyingParameters parameters;
    parameters.lettersPerMinute = 100;
    parameters.rhythm.farnsworth = false;
    const QByteArray expected = renderText("CQ DE TEST", parameters)->wavBytes();
    const QString path = m_dir.filePath(QStringLiteral("file.wav"));
    QCOMPARE(run({QStringLiteral("--lpm"), QStringLiteral("100"), QStringLiteral("-o"), path, QStringLiteral("CQ DE"),
                  QStringLiteral("TEST")})
                 .code,
             0);
    QCOMPARE(fileBytes(path), expected);

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = runRenderCommand({QStringLiteral("piltrane-render"), QStringLiteral("--lpm"),
                                       QStringLiteral("100"), QStringLiteral("CQ DE TEST")},
                                      out, err);
    std::rewind(out);
    QByteArray streamed;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        streamed.append(buffer, qsizetype(n));
    std::fclose(out);
    std::fclose(err);
    QCOMPARE(code, 0);
    QCOMPARE(streamed, expected);
}

void TestRenderCommand::keysAsTheTrainerExports_data()
{
    // The options and the trainer's controls set the same practice values; the file must then be the one the
    // trainer's "Save as audio" keys, defaults included.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<ModelControls>("controls");
    QTest::newRow("defaults") << QStringList{} << ModelControls([](PracticeModel& m) {
        m.setExpert(true);
        m.setFarnsworth(false);
    });
    QTest::newRow("every keying value") << QStringList{QStringLiteral("--wpm"),        QStringLiteral("18"),
                                                       QStringLiteral("--ratio"),      QStringLiteral("45"),
                                                       QStringLiteral("--dash"),       QStringLiteral("350"),
                                                       QStringLiteral("--char-space"), QStringLiteral("420"),
                                                       QStringLiteral("--word-space"), QStringLiteral("800"),
                                                       QStringLiteral("--tone"),       QStringLiteral("750"),
                                                       QStringLiteral("--timbre"),     QStringLiteral("tri"),
                                                       QStringLiteral("--ramp"),       QStringLiteral("2")}
                                        << ModelControls([](PracticeModel& m) {
                                               m.setExpert(true);
                                               m.setFarnsworth(false);
                                               m.setSpeedWpm(18);
                                               m.setRatio(45);
                                               m.setDashLength(350);
                                               m.setCharSpace(420);
                                               m.setWordSpace(800);
                                               m.setTone(750);
                                               m.setTimbre(static_cast<int>(Timbre::Triangle));
                                               m.setRampMs(2);
                                           });
    QTest::newRow("farnsworth") << QStringList{QStringLiteral("--lpm"), QStringLiteral("40"),
                                               QStringLiteral("--farnsworth"), QStringLiteral("90")}
                                << ModelControls([](PracticeModel& m) {
                                       m.setExpert(true);
                                       m.setSpeedInWpm(false);
                                       m.setSpeed(40);
                                       m.setFarnsworth(true);
                                       m.setFarnsworthSpeed(90);
                                   });
}

void TestRenderCommand::keysAsTheTrainerExports()
{
    QFETCH(QStringList, options);
    QFETCH(ModelControls, controls);
    PracticeModel model;
    controls(model);
    KeyingParameters keying = trainerKeying(model);
    const QByteArray expected = renderText("VVV TEST", keying)->wavBytes();
    const QString path = m_dir.filePath(QStringLiteral("same.wav"));
    const Result r = run(options + QStringList{QStringLiteral("-o"), path, QStringLiteral("VVV TEST")});
    QCOMPARE(r.code, 0);
    QCOMPARE(fileBytes(path), expected);
}

void TestRenderCommand::shortensARampLongerThanHalfADot()
{
    // At 40 wpm a dot lasts 30 ms: a 50 ms ramp becomes 15 ms, and says so.
    const QString shortened = m_dir.filePath(QStringLiteral("shortened.wav"));
    const QString asked = m_dir.filePath(QStringLiteral("asked.wav"));
    const Result r = run({QStringLiteral("--wpm"), QStringLiteral("40"), QStringLiteral("--ramp"), QStringLiteral("50"),
                          QStringLiteral("-o"), shortened, QStringLiteral("PARIS")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains(QStringLiteral("longer than half a dot (15 ms) at this speed; shortened to 15 ms")),
             qPrintable(r.err));
    const Result plain = run({QStringLiteral("--wpm"), QStringLiteral("40"), QStringLiteral("--ramp"),
                              QStringLiteral("15"), QStringLiteral("-o"), asked, QStringLiteral("PARIS")});
    QCOMPARE(plain.code, 0);
    QVERIFY2(plain.err.isEmpty(), qPrintable(plain.err));
    QCOMPARE(fileBytes(shortened), fileBytes(asked));
}

void TestRenderCommand::brokenPipeFails()
{
    // A player that quits early: the write fails with a message, not a signal, and the tool says it failed.
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    ::close(fds[0]);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::FILE* out = ::fdopen(fds[1], "w");
    std::FILE* err = std::tmpfile();
    const int code = runRenderCommand(
        {QStringLiteral("piltrane-render"), QStringLiteral("--format"), QStringLiteral("ogg"), QStringLiteral("PARIS")},
        out, err);
    std::fclose(out);
    std::signal(SIGPIPE, previous);
    const QString message = readAll(err);
    std::fclose(err);
    QCOMPARE(code, 1);
    QVERIFY2(message.contains(QStringLiteral("cannot write standard output: Broken pipe")), qPrintable(message));
}

void TestRenderCommand::bandConditionsAreReproducible()
{
    const QStringList band{QStringLiteral("--snr"), QStringLiteral("6"),         QStringLiteral("--bandwidth"),
                           QStringLiteral("300"),   QStringLiteral("--fading"),  QStringLiteral("12:4"),
                           QStringLiteral("--qrm"), QStringLiteral("-400:30:-3")};
    auto render = [&](const QStringList& options, const QString& name) {
        const QString path = m_dir.filePath(name);
        const Result r = run(options + QStringList{QStringLiteral("-o"), path, QStringLiteral("CQ CQ")});
        return r.code == 0 && r.err.isEmpty() ? fileBytes(path) : QByteArray();
    };
    const QByteArray plain = render({}, QStringLiteral("plain.wav"));
    const QByteArray first = render(band, QStringLiteral("first.wav"));
    const QByteArray again = render(band, QStringLiteral("again.wav"));
    const QByteArray other =
        render(band + QStringList{QStringLiteral("--seed"), QStringLiteral("9")}, QStringLiteral("other.wav"));
    QVERIFY(!plain.isEmpty() && !first.isEmpty() && !other.isEmpty());
    QCOMPARE(first.size(), plain.size());
    QVERIFY(first != plain);
    QCOMPARE(again, first);
    QVERIFY(other != first);
}

void TestRenderCommand::eachLaterConditionChangesTheSound_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("static crashes") << QStringList{QStringLiteral("--qrn"), QStringLiteral("120:6")};
    QTest::newRow("static crashes in a wide band") << QStringList{
        QStringLiteral("--qrn"), QStringLiteral("60"), QStringLiteral("--bandwidth"), QStringLiteral("2400")};
    QTest::newRow("flutter") << QStringList{QStringLiteral("--flutter"), QStringLiteral("15:60")};
    QTest::newRow("chirp") << QStringList{QStringLiteral("--chirp"), QStringLiteral("-60:40")};
}

void TestRenderCommand::eachLaterConditionChangesTheSound()
{
    QFETCH(QStringList, options);
    auto render = [&](const QStringList& extra, const QString& name) {
        const QString path = m_dir.filePath(name);
        const Result r = run(extra + QStringList{QStringLiteral("-o"), path, QStringLiteral("CQ CQ")});
        return r.code == 0 && r.err.isEmpty() ? fileBytes(path) : QByteArray();
    };
    const QByteArray plain = render({}, QStringLiteral("plain.wav"));
    const QByteArray first = render(options, QStringLiteral("first.wav"));
    QVERIFY(!plain.isEmpty() && !first.isEmpty());
    QCOMPARE(first.size(), plain.size());
    QVERIFY(first != plain);
    QCOMPARE(render(options, QStringLiteral("again.wav")), first);
}

void TestRenderCommand::aHandKeysItsOwnWaySameSeedSameSound()
{
    auto render = [&](const QStringList& extra, const QString& name) {
        const QString path = m_dir.filePath(name);
        const Result r = run(extra + QStringList{QStringLiteral("-o"), path, QStringLiteral("CQ CQ DE DL1ABC")});
        return r.code == 0 && r.err.isEmpty() ? fileBytes(path) : QByteArray();
    };
    const QStringList hand{QStringLiteral("--fist"), QStringLiteral("20:3.5:130")};
    const QByteArray plain = render({}, QStringLiteral("plain.wav"));
    const QByteArray first = render(hand, QStringLiteral("first.wav"));
    QVERIFY(!plain.isEmpty() && !first.isEmpty());
    QVERIFY(first != plain);
    QCOMPARE(render(hand, QStringLiteral("again.wav")), first);
    QVERIFY(render(hand + QStringList{QStringLiteral("--seed"), QStringLiteral("5")}, QStringLiteral("other.wav")) !=
            first);
    // Nothing set off exact keying: the file of exact keying.
    QCOMPARE(render({QStringLiteral("--fist"), QStringLiteral("0:3:100")}, QStringLiteral("off.wav")), plain);
}

void TestRenderCommand::generatesPracticeText_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    auto opt = [](const char* kind, const char* language) {
        return QStringList{QStringLiteral("--generate"), QLatin1String(kind), QStringLiteral("--language"),
                           QLatin1String(language)};
    };
    QTest::newRow("contacts, English") << opt("qso", "en") << QByteArray("CQ ");
    QTest::newRow("contacts, German") << opt("qso", "de") << QByteArray("F\xDCR");
    QTest::newRow("contest") << opt("contest", "en") << QByteArray("5NN");
    QTest::newRow("calls") << opt("calls", "de") << QByteArray("/");
    QTest::newRow("words in frequency order") << opt("words", "en") << QByteArray("the of to and a in");
    QTest::newRow("words at random") << opt("words", "de") + QStringList{QStringLiteral("--shuffle")}
                                     << QByteArray(" ");
    // Capitals key as their small letters, so the filter takes them in either form.
    QTest::newRow("contacts of known characters")
        << opt("qso", "en") + QStringList{QStringLiteral("--known"), QStringLiteral("CQDEabcdhiklmnorstuw1234567890")}
        << QByteArray("CQ ");
    QTest::newRow("German words of known characters")
        << opt("words", "de") + QStringList{QStringLiteral("--known"), QStringLiteral("eniscrhadtu\u00FC")}
        << QByteArray("die");
}

void TestRenderCommand::generatesPracticeText()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    const QString wav = m_dir.filePath(QStringLiteral("practice.wav"));
    const QString textPath = m_dir.filePath(QStringLiteral("practice.txt"));
    const Result r = run(options + QStringList{QStringLiteral("--minutes"), QStringLiteral("1"),
                                               QStringLiteral("--wpm"), QStringLiteral("30"),
                                               QStringLiteral("--save-text"), textPath, QStringLiteral("-o"), wav});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const std::optional<DecodedText> saved = readTextFile(textPath);
    QVERIFY(saved);
    QByteArray text = unifyLineEnds(saved->bytes, ' ');
    QVERIFY(text.endsWith(' '));
    text.chop(1);
    QVERIFY2(text.contains(expected), text.constData());
    if (const qsizetype at = options.indexOf(QStringLiteral("--known")); at >= 0) {
        const FilterAlphabet known = BuildFilterAlphabet(Cp1252::fromUnicode(options.at(at + 1)).bytes, {}, false);
        for (const char c : Cp1252::fromUnicode(Cp1252::toUnicode(text).toLower()).bytes)
            QVERIFY2(known.test(static_cast<unsigned char>(c)), text.constData());
    }

    // The sound is that text keyed, and the text is just long enough: a minute with its last unit (a line
    // of a contact, a word, a call), less without it.
    KeyingParameters parameters;
    parameters.lettersPerMinute = 150;
    parameters.rhythm.farnsworth = false;
    QCOMPARE(fileBytes(wav), renderText(text, parameters)->wavBytes());
    const std::int64_t minute = 60 * parameters.frameRate;
    QVERIFY(renderedFrames(text, parameters, minute) >= minute);
    const QByteArray lines = saved->bytes.trimmed();
    const bool linePerUnit = lines.contains('\n');
    const qsizetype lastUnit = linePerUnit ? lines.lastIndexOf("\r\n") : lines.lastIndexOf(' ');
    QVERIFY(lastUnit > 0);
    QVERIFY(renderedFrames(unifyLineEnds(lines.left(lastUnit), ' '), parameters, minute) < minute);
}

void TestRenderCommand::generatedTextFollowsTheSeed()
{
    auto textFor = [&](const char* seed) {
        const QString textPath = m_dir.filePath(QStringLiteral("seed%1.txt").arg(QLatin1String(seed)));
        const Result r = run({QStringLiteral("--generate"), QStringLiteral("qso"), QStringLiteral("--seed"),
                              QLatin1String(seed), QStringLiteral("--save-text"), textPath, QStringLiteral("-o"),
                              m_dir.filePath(QStringLiteral("seed.wav"))});
        return r.code == 0 ? fileBytes(textPath) : QByteArray();
    };
    const QByteArray first = textFor("3");
    QVERIFY(!first.isEmpty());
    QCOMPARE(textFor("3"), first);
    QVERIFY(textFor("4") != first);
}

QTEST_GUILESS_MAIN(TestRenderCommand)
#include "tst_rendercommand.moc"
