#include "RenderCommand.h"

#include "KeyingExpectation.h"

#include "core/keying/ElementTiming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace piltrane;
using namespace piltrane::test;

Q_DECLARE_METATYPE(piltrane::RhythmInputs)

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

/// Files may grow to `bytes` while this lives; a write beyond fails (EFBIG) instead of killing the test.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
    bool m_set = false;
};

} // namespace

class TestRenderCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesTheKeyedText_data();
    void writesTheKeyedText();
    void readsTextFromFile();
    void refusesBadInput_data();
    void refusesBadInput();
    void helpListsTheOptions();
    void writesIntoWhatIsNotARegularFile_data();
    void writesIntoWhatIsNotARegularFile();
    void keepsLinks_data();
    void keepsLinks();
    void failedWriteLeavesNoOutput_data();
    void failedWriteLeavesNoOutput();
    void refusesOverlongAudio_data();
    void refusesOverlongAudio();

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
    QTest::newRow("play and output") << QStringList{QStringLiteral("--play"), out, QStringLiteral("x.wav"),
                                                    QStringLiteral("E")}
                                     << 1 << "exclude each other";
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
}

void TestRenderCommand::helpListsTheOptions()
{
    const Result r = run({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    for (const char* option : {"--input", "--output", "--play", "--wpm", "--lpm", "--farnsworth", "--ratio", "--dash",
                               "--char-space", "--word-space", "--tone", "--timbre", "--ramp"})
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
    QTest::newRow("new file") << QString() << false;
    QTest::newRow("existing file") << "the old file" << false;
    QTest::newRow("file with another hard link") << "the old file" << true;
}

void TestRenderCommand::failedWriteLeavesNoOutput()
{
    QTemporaryDir dir; // a fresh folder for every row
    QVERIFY(dir.isValid());
    // A full disk, played by a file size limit: the tool says why and fails, and leaves no partial WAV.
    QFETCH(QString, old);
    QFETCH(bool, hardLink);
    const QString target = dir.filePath(QStringLiteral("out.wav"));
    if (!old.isEmpty())
        writeFile(target, old.toUtf8());
    if (hardLink)
        QCOMPARE(
            ::link(QFile::encodeName(target).constData(), QFile::encodeName(dir.filePath("other.wav")).constData()), 0);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    Result r;
    {
        FileSizeLimit limit(20000); // the WAV below takes a few hundred kB
        if (!limit.isSet())
            QSKIP("cannot set a file size limit");
        r = run({QStringLiteral("-o"), target, QStringLiteral("PARIS PARIS")});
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
    QTest::newRow("more than 16 MB of text") << QStringList{} << QByteArray(16 * 1024 * 1024 + 1, 'E')
                                             << "holds more than 16 MB of text";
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

QTEST_GUILESS_MAIN(TestRenderCommand)
#include "tst_rendercommand.moc"
