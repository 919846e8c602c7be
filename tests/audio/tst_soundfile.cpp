/*
 * Exercises the sound file writer and the export path end to end. Each writing test sends a sine
 * into MemorySink, an in-memory ByteSink that can refuse to seek or fill up like a disk, through
 * openSoundFileWriter and writeAll. It then decodes the bytes with libsndfile in readBack and
 * checks the rate, the frame count, the pitch by zero crossings and the title and artist tags.
 * Other tests cover formats refusing settings before writing a byte, write failures reaching the
 * writer's errorString, and cancelled or failing exports through exportToFile. The last two check
 * the tone and length checks that makeExportJob's jobs go through.
 */
#include "audio/SoundExport.h"
#include "audio/SoundFile.h"
#include "audio/ToneGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace piltrane;

// QFETCH and addColumn need SoundFormat as a registered metatype; the other enums below travel as
// int columns instead.
Q_DECLARE_METATYPE(piltrane::SoundFormat)

namespace {

/// A file in memory; it may refuse to seek (a pipe) or fail once it holds `failAfter` bytes (a full disk).
class MemorySink : public ByteSink
{
public:
    // A negative failAfter means no limit; any other value is the number of bytes the sink will
    // hold.
    explicit MemorySink(bool seekable, std::int64_t failAfter = -1) : m_seekable(seekable), m_failAfter(failAfter) {}

    // A write is taken whole or not at all. With failAfter 4000 at position 3000, a 1500-byte
    // write gives 4500 > 4000, returns false and leaves bytes and position as they were.
    bool write(const char* data, std::int64_t size) override
    {
        // Recorded before the limit check, so refused writes also count towards largestWrite.
        m_largestWrite = std::max(m_largestWrite, size);
        if (m_failAfter >= 0 && m_position + size > m_failAfter)
            return false;
        // Grows only when the write runs past the end, so a header rewritten after seeking back
        // keeps the bytes that follow it.
        if (std::int64_t(bytes.size()) < m_position + size)
            bytes.resize(m_position + size);
        std::memcpy(bytes.data() + m_position, data, std::size_t(size));
        m_position += size;
        return true;
    }
    bool canSeek() const override { return m_seekable; }
    // A pipe answers -1 and keeps its position. Otherwise SEEK_SET, SEEK_CUR and anything else
    // (taken as SEEK_END) set the position, which is returned.
    std::int64_t seek(std::int64_t offset, int whence) override
    {
        if (!m_seekable)
            return -1;
        m_position = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m_position + offset : bytes.size() + offset;
        return m_position;
    }
    std::int64_t position() const override { return m_position; }
    std::int64_t length() const override { return bytes.size(); }
    // Fixed text; failingSinkStopsTheFile expects the writer's errorString to carry exactly this.
    QString errorString() const override { return QStringLiteral("No space left on device"); }
    // Lets a test bound the size of any single piece the writer hands over.
    std::int64_t largestWrite() const { return m_largestWrite; }

    // Public so that tests can decode the written file straight from memory.
    QByteArray bytes;

private:
    bool m_seekable;
    std::int64_t m_failAfter;
    std::int64_t m_position = 0;
    std::int64_t m_largestWrite = 0;
};

// What a decode yields; ok stays false and the rest stays empty when the file cannot be opened or
// is not mono.
struct ReadBack
{
    bool ok = false;
    int rate = 0;
    std::vector<short> samples;
    QString title;
    QString artist;
};

/// Decodes a whole file with libsndfile, counting the frames it yields (a streamed FLAC states none).
ReadBack readBack(const QByteArray& bytes)
{
    // User data for the virtual I/O callbacks, which are captureless lambdas so that they convert
    // to the plain function pointers SF_VIRTUAL_IO holds.
    struct Reader
    {
        const QByteArray& bytes;
        sf_count_t position = 0;
    } reader{bytes};
    // Zero-initialised so that any callback not set below is null.
    SF_VIRTUAL_IO io{};
    io.get_filelen = [](void* r) -> sf_count_t { return static_cast<Reader*>(r)->bytes.size(); };
    io.seek = [](sf_count_t offset, int whence, void* r) -> sf_count_t {
        auto* m = static_cast<Reader*>(r);
        m->position = whence == SEEK_SET   ? offset
                      : whence == SEEK_CUR ? m->position + offset
                                           : m->bytes.size() + offset;
        return m->position;
    };
    io.read = [](void* to, sf_count_t count, void* r) -> sf_count_t {
        auto* m = static_cast<Reader*>(r);
        // The bytes left, never negative and at most count. With 10000 bytes at position 9000 and
        // count 4096, it copies 1000.
        const sf_count_t n = std::clamp<sf_count_t>(m->bytes.size() - m->position, 0, count);
        std::memcpy(to, m->bytes.constData() + m->position, std::size_t(n));
        m->position += n;
        return n;
    };
    // Reading only: a write reports that nothing was written.
    io.write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [](void* r) -> sf_count_t { return static_cast<Reader*>(r)->position; };
    SF_INFO info{};
    ReadBack result;
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    // Files written here are mono, so a second channel counts as a failed decode.
    if (!file || info.channels != 1)
        return result;
    result.rate = info.samplerate;
    std::vector<short> block(4096);
    sf_count_t n;
    // Mono, so each short read is one frame; reading until zero gives the true length however the
    // header states it.
    while ((n = sf_read_short(file, block.data(), sf_count_t(block.size()))) > 0)
        result.samples.insert(result.samples.end(), block.begin(), block.begin() + n);
    // A missing tag leaves the field empty, which mp3TagsAreCutBetweenCharacters expects of the
    // unset artist.
    if (const char* t = sf_get_string(file, SF_STR_TITLE))
        result.title = QString::fromUtf8(t);
    if (const char* a = sf_get_string(file, SF_STR_ARTIST))
        result.artist = QString::fromUtf8(a);
    sf_close(file);
    // Set only after every frame and tag was read.
    result.ok = true;
    return result;
}

// Each frame's index is the oscillator position, starting at 0, so the tone begins at the start of
// its period.
std::vector<std::int16_t> sine(int hz, int rate, std::size_t frames)
{
    std::vector<std::int16_t> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = ToneGenerator::sample(Timbre::Sine, hz, std::int64_t(i), rate);
    return samples;
}

/// Frequency by the zero crossings between `from` and `to`.
double crossingHz(const std::vector<short>& s, std::size_t from, std::size_t to, int rate)
{
    // A sample of zero counts as positive. The first and last crossings bound a span holding
    // (crossings − 1) / 2 whole periods.
    std::size_t first = 0, last = 0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // At 48000 frames a second, 11 crossings over 400 frames give 5 periods × 48000 / 400 = 600
    // Hz. Fewer than two crossings give 0.
    return crossings < 2 ? 0 : (crossings - 1) / 2.0 * rate / double(last - first);
}

// Writes whole blocks and a shorter last one: 41123 frames in blocks of 1000 are 41 blocks and
// then 123. The first failed write returns false without calling finish.
bool writeAll(SoundFileWriter& writer, const std::vector<std::int16_t>& samples, std::size_t block)
{
    for (std::size_t from = 0; from < samples.size(); from += block) {
        if (!writer.write(samples.data() + from, std::min(block, samples.size() - from)))
            return false;
    }
    return writer.finish();
}

} // namespace

class TestSoundFile : public QObject
{
    Q_OBJECT

private slots:
    // Extensions match in any case, .oga counts as Ogg, and a path without a known extension gives
    // no format. Rates a format cannot take move to one it can, here higher: Opus 20500 to 24000,
    // MP3 40000 to 44100. FLAC keeps any rate.
    void namesAndRates();
    void writesEveryFormat_data();
    void writesEveryFormat();
    void mp3TagsAreCutBetweenCharacters();
    void refusesWhatTheFormatCannotHold_data();
    void refusesWhatTheFormatCannotHold();
    void failingSinkStopsTheFile_data();
    void failingSinkStopsTheFile();
    void cancelledExportLeavesNoFile_data();
    void cancelledExportLeavesNoFile();
    void exportRendersAtTheFilesRate();
    void failedExportNamesTheSystemError_data();
    void failedExportNamesTheSystemError();
    void exportTonesAreChecked_data();
    void exportTonesAreChecked();
    void exportLengthIsChecked_data();
    void exportLengthIsChecked();
};

void TestSoundFile::namesAndRates()
{
    QCOMPARE(soundFormatForPath(QStringLiteral("/a/b.MP3")), std::optional(SoundFormat::Mp3));
    QCOMPARE(soundFormatForPath(QStringLiteral("x.opus")), std::optional(SoundFormat::Opus));
    QCOMPARE(soundFormatForPath(QStringLiteral("x.oga")), std::optional(SoundFormat::Ogg));
    QCOMPARE(soundFormatForPath(QStringLiteral("x.txt")), std::nullopt);
    QCOMPARE(soundFormatForPath(QStringLiteral("/dev/null")), std::nullopt);
    QCOMPARE(defaultFrameRate(SoundFormat::Wav), 20500);
    QCOMPARE(defaultFrameRate(SoundFormat::Flac), 20500);
    QCOMPARE(defaultFrameRate(SoundFormat::Ogg), 20500);
    QCOMPARE(defaultFrameRate(SoundFormat::Mp3), 22050);
    QCOMPARE(defaultFrameRate(SoundFormat::Opus), 48000);
    QCOMPARE(supportedFrameRate(SoundFormat::Opus, 20500), 24000);
    QCOMPARE(supportedFrameRate(SoundFormat::Mp3, 40000), 44100);
    QCOMPARE(supportedFrameRate(SoundFormat::Flac, 12345), 12345);
}

void TestSoundFile::writesEveryFormat_data()
{
    QTest::addColumn<SoundFormat>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("seekable");
    QTest::addColumn<int>("kbps"); // 0: the format's own choice
    QTest::newRow("wav file") << SoundFormat::Wav << 20500 << true << 0;
    // Rows without seeking write to a pipe-like sink, so the writer cannot return to fix a header.
    QTest::newRow("wav pipe") << SoundFormat::Wav << 20500 << false << 0;
    QTest::newRow("wav 44100") << SoundFormat::Wav << 44100 << true << 0;
    QTest::newRow("flac file") << SoundFormat::Flac << 20500 << true << 0;
    QTest::newRow("flac pipe") << SoundFormat::Flac << 20500 << false << 0;
    QTest::newRow("flac 8000") << SoundFormat::Flac << 8000 << true << 0;
    QTest::newRow("ogg file") << SoundFormat::Ogg << 20500 << true << 0;
    QTest::newRow("ogg pipe") << SoundFormat::Ogg << 20500 << false << 0;
    QTest::newRow("opus file") << SoundFormat::Opus << 48000 << true << 0;
    QTest::newRow("opus pipe") << SoundFormat::Opus << 48000 << false << 0;
    QTest::newRow("opus 24000") << SoundFormat::Opus << 24000 << true << 0;
    QTest::newRow("mp3 file") << SoundFormat::Mp3 << 22050 << true << 0;
    QTest::newRow("mp3 48000") << SoundFormat::Mp3 << 48000 << true << 0;
    // A low rate: its length must still come back to the sample.
    QTest::newRow("mp3 at 32 kbit/s") << SoundFormat::Mp3 << 22050 << true << 32;
    QTest::newRow("mp3 8000 at 8 kbit/s") << SoundFormat::Mp3 << 8000 << true << 8;
    QTest::newRow("opus at 32 kbit/s") << SoundFormat::Opus << 48000 << true << 32;
}

void TestSoundFile::writesEveryFormat()
{
    QFETCH(SoundFormat, format);
    QFETCH(int, rate);
    QFETCH(bool, seekable);
    QFETCH(int, kbps);
    // An odd length, written in blocks that do not divide it.
    const std::size_t frames = std::size_t(rate) * 2 + 123;
    const std::vector<std::int16_t> tone = sine(600, rate, frames);
    MemorySink sink(seekable);
    SoundFileSettings settings;
    settings.format = format;
    settings.frameRate = rate;
    settings.title = QStringLiteral("Übung 1");
    settings.artist = QStringLiteral("Piltrane");
    if (kbps > 0)
        settings.bitrateKbps = kbps;
    QString error;
    // The frame count is promised before any sample is written, and the decoded length must match
    // it exactly.
    const auto writer = openSoundFileWriter(sink, settings, std::int64_t(frames), &error);
    QVERIFY2(writer, qPrintable(error));
    QVERIFY2(writeAll(*writer, tone, 1000), qPrintable(writer->errorString()));

    const ReadBack back = readBack(sink.bytes);
    QVERIFY(back.ok);
    QCOMPARE(back.rate, rate);
    QCOMPARE(back.samples.size(), frames);
    // Only the middle eight tenths are measured; the first and last tenth are left out.
    const double hz = crossingHz(back.samples, frames / 10, frames - frames / 10, rate);
    QVERIFY2(std::abs(hz - 600) < 1, qPrintable(QString::number(hz)));
    // Only lossless formats must return the very samples; lossy ones are judged by length and
    // pitch.
    if (!isLossy(format))
        QVERIFY(std::equal(tone.begin(), tone.end(), back.samples.begin()));
    QCOMPARE(back.title, settings.title);
    QCOMPARE(back.artist, settings.artist);
    if (kbps > 0) {
        const double seconds = double(frames) / rate;
        // Counted on the whole file, headers and tags included. At 32 kbit/s and 22050 Hz the
        // 44223 frames last about 2.006 s, so the check allows about 4011 to 12034 bytes.
        const double kbpsWritten = double(sink.bytes.size()) * 8 / 1000 / seconds;
        QVERIFY2(kbpsWritten > kbps * 0.5 && kbpsWritten < kbps * 1.5, qPrintable(QString::number(kbpsWritten)));
    }
}

void TestSoundFile::mp3TagsAreCutBetweenCharacters()
{
    // An MP3's tag holds 30 bytes a field; the dash's three bytes would straddle the end.
    const std::vector<std::int16_t> tone = sine(600, 22050, 22050);
    MemorySink sink(true);
    SoundFileSettings settings;
    settings.format = SoundFormat::Mp3;
    settings.frameRate = 22050;
    // Before the dash, the two umlauts take two bytes each, so the first 28 characters fill
    // exactly the 30 bytes of a field.
    settings.title = QStringLiteral("Übungen für die zweite Woche—Tag 3");
    QString error;
    const auto writer = openSoundFileWriter(sink, settings, std::int64_t(tone.size()), &error);
    QVERIFY2(writer, qPrintable(error));
    QVERIFY(writeAll(*writer, tone, 4096));
    const ReadBack back = readBack(sink.bytes);
    QVERIFY(back.ok);
    // The cut falls where the dash would start, never inside its three bytes.
    QCOMPARE(back.title, QStringLiteral("Übungen für die zweite Woche"));
    QCOMPARE(back.artist, QString());
}

void TestSoundFile::refusesWhatTheFormatCannotHold_data()
{
    QTest::addColumn<SoundFormat>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("seekable");
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<QString>("message");
    // Opus and MP3 refuse a rate they cannot take rather than move it, and MP3 refuses a sink that
    // cannot seek.
    QTest::newRow("opus at 20500") << SoundFormat::Opus << 20500 << true << qint64(1000)
                                   << "opus cannot be written at 20500";
    QTest::newRow("mp3 at 20500") << SoundFormat::Mp3 << 20500 << true << qint64(1000)
                                  << "mp3 cannot be written at 20500";
    QTest::newRow("mp3 into a pipe") << SoundFormat::Mp3 << 22050 << false << qint64(1000)
                                     << "cannot be written to a pipe";
    // 2³¹ + 99 frames: past 4 GiB once each frame takes two bytes or more.
    QTest::newRow("wav over 4 GiB") << SoundFormat::Wav << 20500 << true << qint64(0x7FFFFFFF) + 100
                                    << "too long for a wav file";
}

void TestSoundFile::refusesWhatTheFormatCannotHold()
{
    QFETCH(SoundFormat, format);
    QFETCH(int, rate);
    QFETCH(bool, seekable);
    QFETCH(qint64, frames);
    QFETCH(QString, message);
    MemorySink sink(seekable);
    SoundFileSettings settings;
    settings.format = format;
    settings.frameRate = rate;
    QString error;
    QVERIFY(!openSoundFileWriter(sink, settings, frames, &error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // A refusal comes before anything reaches the sink.
    QCOMPARE(sink.bytes.size(), 0);
}

void TestSoundFile::failingSinkStopsTheFile_data()
{
    QTest::addColumn<SoundFormat>("format");
    QTest::addColumn<int>("rate");
    QTest::newRow("wav") << SoundFormat::Wav << 20500;
    QTest::newRow("flac") << SoundFormat::Flac << 20500;
    QTest::newRow("ogg") << SoundFormat::Ogg << 20500;
    QTest::newRow("opus") << SoundFormat::Opus << 48000;
    QTest::newRow("mp3") << SoundFormat::Mp3 << 22050;
}

void TestSoundFile::failingSinkStopsTheFile()
{
    QFETCH(SoundFormat, format);
    QFETCH(int, rate);
    // Two minutes of tone: far more than the sink takes, and enough to show the pieces stay small.
    const std::vector<std::int16_t> tone = sine(700, rate, std::size_t(rate) * 120);
    // Every format's output overruns 4000 bytes well before two minutes of tone.
    MemorySink full(true, 4000);
    SoundFileSettings settings;
    settings.format = format;
    settings.frameRate = rate;
    QString error;
    const auto writer = openSoundFileWriter(full, settings, std::int64_t(tone.size()), &error);
    QVERIFY2(writer, qPrintable(error));
    // The failure may come from a write or from finish; either way writeAll must report it.
    QVERIFY(!writeAll(*writer, tone, 4096));
    QCOMPARE(writer->errorString(), QStringLiteral("No space left on device"));

    // The same without a limit: written in pieces of a fixed size, however long the audio.
    MemorySink roomy(true);
    // Two minutes at 20500 frames a second are 2,460,000 frames, yet no single write may exceed 64
    // KiB.
    const auto whole = openSoundFileWriter(roomy, settings, std::int64_t(tone.size()), &error);
    QVERIFY(whole && writeAll(*whole, tone, 4096));
    QVERIFY2(roomy.largestWrite() <= 64 * 1024, qPrintable(QString::number(roomy.largestWrite())));
    // Shows that the 4000-byte limit above really was too small for the file.
    QVERIFY(roomy.bytes.size() > 4000);
}

void TestSoundFile::cancelledExportLeavesNoFile_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("new file") << QByteArray() << false;
    QTest::newRow("existing file") << QByteArray("the old file") << false;
    QTest::newRow("file with another hard link") << QByteArray("the old file") << true;
}

void TestSoundFile::cancelledExportLeavesNoFile()
{
    QFETCH(QByteArray, old);
    QFETCH(bool, hardLink);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("practice.ogg"));
    if (!old.isEmpty()) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // other.ogg names the same file as target, so altering the old file in place would show
    // through both names.
    if (hardLink)
        QCOMPARE(::link(QFile::encodeName(target).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("other.ogg"))).constData()),
                 0);
    // Hidden files are listed too, so a leftover temporary file of any name would make the
    // listings differ.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    ExportJob job;
    job.text = QByteArray("PARIS ").repeated(20);
    job.file.format = SoundFormat::Ogg;
    std::atomic<bool> cancel{false};
    RenderControl control;
    control.cancel = &cancel;
    int reports = 0;
    // The first progress report cancels. Exactly one report is expected, so the export must stop
    // before it reports again.
    control.progress = [&](std::int64_t) {
        ++reports;
        cancel = true; // as a window's Cancel button would, after the first second
    };
    const ExportResult result = exportToFile(job, target, -1, control);
    QCOMPARE(result.outcome, RenderOutcome::Cancelled);
    QCOMPARE(reports, 1);
    // 60 × 20500 = 1,230,000 frames, a minute at 20500 frames a second; the export must stop short
    // of that.
    QVERIFY(result.frames < 60 * 20500);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    // Without an old file nothing may remain; with one, its bytes must read back unchanged.
    if (old.isEmpty()) {
        QVERIFY(!QFile::exists(target));
    } else {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }
}

void TestSoundFile::failedExportNamesTheSystemError_data()
{
    QTest::addColumn<QString>("target"); // relative to a fresh folder, unless absolute
    QTest::addColumn<int>("systemError");
    // An absolute target is kept as it stands by QDir::filePath. Writes to /dev/full fail for lack
    // of space, a path under a missing folder fails to open, and "." is the fresh folder itself.
    QTest::newRow("a full disk") << "/dev/full" << ENOSPC;
    QTest::newRow("a missing folder") << "missing/practice.wav" << ENOENT;
    QTest::newRow("a folder") << "." << EISDIR;
}

void TestSoundFile::failedExportNamesTheSystemError()
{
    // The trainer words the reasons a learner can mend in the learner's language by this code.
    QFETCH(QString, target);
    QFETCH(int, systemError);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ExportJob job;
    job.text = "PARIS";
    const ExportResult result = exportToFile(job, QDir(dir.path()).filePath(target));
    QCOMPARE(result.outcome, RenderOutcome::SinkFailed);
    QCOMPARE(result.systemError, systemError);
    // The system's own wording of the code must appear in the message, decoded from the local
    // encoding.
    QVERIFY2(result.error.contains(QString::fromLocal8Bit(std::strerror(systemError))), qPrintable(result.error));
}

void TestSoundFile::exportRendersAtTheFilesRate()
{
    // The caller sets the rate once, in the file's settings; the length is worked out for the WAV header.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("practice.wav"));
    ExportJob job;
    job.text = "PARIS";
    job.keying.timbre = Timbre::Sine;
    // Only the file's rate is set; the keying's rate is left to the export.
    job.file.frameRate = 44100;
    const ExportResult result = exportToFile(job, target);
    QCOMPARE(result.outcome, RenderOutcome::Complete);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ReadBack back = readBack(file.readAll());
    QVERIFY(back.ok);
    QCOMPARE(back.rate, 44100);
    KeyingParameters at44100 = job.keying;
    at44100.frameRate = 44100;
    // 2⁴⁰ frames is far beyond this text, so the count is not cut short.
    QCOMPARE(std::int64_t(back.samples.size()), renderedFrames(job.text, at44100, std::int64_t(1) << 40));
    QCOMPARE(std::int64_t(back.samples.size()), result.frames);
    // The pitch inside the first dash of the start signal.
    const auto start = std::size_t(
        std::find_if(back.samples.begin(), back.samples.end(), [](short s) { return s != 0; }) - back.samples.begin());
    // The window starts 10 ms (441 frames) after the first sound and spans 50 ms (2205 frames).
    const double hz = crossingHz(back.samples, start + 441, start + 441 + 2205, 44100);
    QVERIFY2(std::abs(hz - job.keying.toneHz) < 2, qPrintable(QString::number(hz)));
}

void TestSoundFile::exportTonesAreChecked_data()
{
    QTest::addColumn<int>("toneHz");
    QTest::addColumn<bool>("qrm");
    QTest::addColumn<int>("offsetHz");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<int>("problem");
    QTest::addColumn<int>("qrmHz");
    const int none = int(ExportProblem::None);
    const int tone = int(ExportProblem::ToneAboveHalfRate);
    const int band = int(ExportProblem::QrmOutOfBand);
    QTest::newRow("plain tone") << 666 << false << 0 << 20500 << none << 0;
    QTest::newRow("tone just below half the rate") << 10249 << false << 0 << 20500 << none << 0;
    // 10250 is exactly half of 20500, the first tone refused; 10249 passes.
    QTest::newRow("tone at half the rate") << 10250 << false << 0 << 20500 << tone << 0;
    // The QRM frequency is tone plus offset, 10250 − 20000 = −9750, and it is still reported when
    // the tone itself is the problem.
    QTest::newRow("tone too high, qrm too") << 10250 << true << -20000 << 20500 << tone << -9750;
    // With QRM off, the offset is ignored and the reported QRM frequency is 0.
    QTest::newRow("qrm off, offset ignored") << 666 << false << -600 << 20500 << none << 0;
    // 666 − 567 = 99 Hz is under 100 and out of band; 666 − 566 = 100 Hz passes.
    QTest::newRow("qrm at 99 Hz") << 666 << true << -567 << 20500 << band << 99;
    QTest::newRow("qrm at 100 Hz") << 666 << true << -566 << 20500 << none << 100;
    QTest::newRow("qrm just below half the rate") << 666 << true << 10249 - 666 << 20500 << none << 10249;
    // 666 + 3334 = 4000 Hz, exactly half of 8000, counts as out of band.
    QTest::newRow("qrm at half the rate") << 666 << true << 4000 - 666 << 8000 << band << 4000;
}

void TestSoundFile::exportTonesAreChecked()
{
    QFETCH(int, toneHz);
    QFETCH(bool, qrm);
    QFETCH(int, offsetHz);
    QFETCH(int, frameRate);
    QFETCH(int, problem);
    QFETCH(int, qrmHz);
    KeyingParameters keying;
    keying.toneHz = toneHz;
    BandConditionSettings band;
    band.qrm = qrm;
    band.qrmOffsetHz = offsetHz;
    SoundFileSettings file;
    file.frameRate = frameRate;
    const ExportJob job = makeExportJob("E", keying, band, file);
    // The job renders at the rate set in the file's settings.
    QCOMPARE(job.keying.frameRate, frameRate);
    const ExportCheck check = checkExportTones(job);
    QCOMPARE(int(check.problem), problem);
    QCOMPARE(check.qrmHz, qrmHz);
}

void TestSoundFile::exportLengthIsChecked_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<int>("problem");
    // At 10 letters per minute a word of five zeros lasts about a minute: 2000 of them well over 12 hours, and
    // at 192000 frames per second more than a WAV file's 4 GiB.
    const QByteArray halfDay = QByteArray("00000 ").repeated(2000);
    QTest::newRow("short") << QByteArray("E") << int(SoundFormat::Flac) << 20500 << int(ExportProblem::None);
    QTest::newRow("longer than the hours") << halfDay << int(SoundFormat::Flac) << 20500 << int(ExportProblem::TooLong);
    QTest::newRow("more than a WAV file holds")
        << halfDay << int(SoundFormat::Wav) << 192000 << int(ExportProblem::TooLargeForFormat);
}

void TestSoundFile::exportLengthIsChecked()
{
    QFETCH(QByteArray, text);
    QFETCH(int, format);
    QFETCH(int, frameRate);
    QFETCH(int, problem);
    KeyingParameters keying;
    keying.lettersPerMinute = 10;
    SoundFileSettings file;
    file.format = SoundFormat(format);
    file.frameRate = frameRate;
    const ExportJob job = makeExportJob(text, keying, {}, file);
    // 12 hours is the limit; at 20500 frames a second that is 12 × 3600 × 20500 = 885,600,000
    // frames.
    const ExportCheck check = checkExportLength(job, 12);
    QCOMPARE(int(check.problem), problem);
    const std::int64_t hourLimit = std::int64_t(12) * 3600 * frameRate;
    // The tighter limit wins: at 192000 frames a second, 12 hours are 8,294,400,000 frames, and
    // the WAV row must then trip the format's own maximum.
    QCOMPARE(check.limitFrames, std::min(hourLimit, maxFramesOf(file.format)));
    // A problem is reported exactly when the counted frames pass the limit.
    QCOMPARE(check.frames > check.limitFrames, problem != int(ExportProblem::None));
    // When the text fits, the count must equal renderedFrames under the same cap.
    if (problem == int(ExportProblem::None))
        QCOMPARE(check.frames, renderedFrames(text, job.keying, check.limitFrames));
}

QTEST_GUILESS_MAIN(TestSoundFile)
#include "tst_soundfile.moc"
