#include "core/editor/TextLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace piltrane;
using namespace Qt::StringLiterals;

namespace {

using Encoding = TextLoader::Encoding;
using Error = TextLoader::Error;

// The default steps and steps small enough to cut every line, every UTF-8 sequence and every CR LF.
const QList<TextLoader::Steps> AllSteps = {
    TextLoader::Steps{},     TextLoader::Steps{1, 1}, TextLoader::Steps{2, 3},
    TextLoader::Steps{3, 2}, TextLoader::Steps{7, 5},
};

struct Run
{
    QStringList lines;
    Error error = Error::None;
    Encoding encoding = Encoding::Utf8;
    int calls = 0;
    int mostLinesPerCall = 0;
};

Run runLoader(TextLoader& loader, int maxLines)
{
    Run run;
    bool more = true;
    while (more) {
        const qsizetype before = run.lines.size();
        more = loader.readLines(run.lines, maxLines);
        run.mostLinesPerCall = std::max(run.mostLinesPerCall, int(run.lines.size() - before));
        if (++run.calls > 100'000'000)
            break;
    }
    run.error = loader.error();
    run.encoding = loader.encoding();
    return run;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestTextLoader : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void errors_data();
    void errors();
    void unreadableFile();
    void largeFileAcrossChunks();
    void loadTextFileAtOnce();
};

void TestTextLoader::load_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Encoding>("encoding");

    using L = QStringList;
    QTest::newRow("CR LF") << QByteArray("eins\r\nzwei\r\n") << L{"eins", "zwei"} << Encoding::Utf8;
    QTest::newRow("CR") << QByteArray("eins\rzwei\r") << L{"eins", "zwei"} << Encoding::Utf8;
    QTest::newRow("LF") << QByteArray("eins\nzwei\n") << L{"eins", "zwei"} << Encoding::Utf8;
    QTest::newRow("last line without an end") << QByteArray("eins\r\nzwei") << L{"eins", "zwei"} << Encoding::Utf8;
    QTest::newRow("empty lines stay") << QByteArray("a\r\n\r\n\nb\r\n\r\n") << L{"a", "", "", "b", ""}
                                      << Encoding::Utf8;
    QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << L{"a", "", "b"} << Encoding::Utf8;
    QTest::newRow("code 26 ends the text") << QByteArray("a\r\nb\x1A\r\nc\r\n") << L{"a", "b"} << Encoding::Utf8;
    QTest::newRow("code 26 first") << QByteArray("\x1A"
                                                 "abc")
                                   << L{} << Encoding::Utf8;
    QTest::newRow("a bad byte after code 26 does not count") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                                           "e\x1A\xFF")
                                                             << L{u"Grüße"_s} << Encoding::Utf8;
    QTest::newRow("UTF-8 with umlauts") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                      "e\r\n\xC3\x84rger")
                                        << L{u"Grüße"_s, u"Ärger"_s} << Encoding::Utf8;
    QTest::newRow("UTF-8 beyond Windows-1252 stays")
        << QByteArray("\xE2\x86\x92 \xD0\x96 \xF0\x9F\x98\x80 \xE2\x82\xAC") << L{u"→ Ж 😀 €"_s} << Encoding::Utf8;
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "a\r\nb")
                                           << L{"a", "b"} << Encoding::Utf8;
    QTest::newRow("U+FEFF after the start is text") << QByteArray("\xEF\xBB\xBF"
                                                                  "a\r\n\xEF\xBB\xBF"
                                                                  "b\xEF\xBB\xBF"
                                                                  "c\xEF\xBB\xBF")
                                                    << L{u"a"_s, u"\uFEFFb\uFEFFc\uFEFF"_s} << Encoding::Utf8;
    QTest::newRow("Windows-1252") << QByteArray("Gr\xFC\xDF"
                                                "e\r\n\x80 5\r\n\x84Zitat\x93")
                                  << L{u"Grüße"_s, u"€ 5"_s, u"„Zitat“"_s} << Encoding::Windows1252;
    QTest::newRow("one bad byte: all of it Windows-1252")
        << QByteArray("\xC3\xA4\r\n\xE4") << L{u"Ã¤"_s, u"ä"_s} << Encoding::Windows1252;
    QTest::newRow("UTF-8 cut short at the end") << QByteArray("a\xC3") << L{u"aÃ"_s} << Encoding::Windows1252;
    QTest::newRow("overlong UTF-8") << QByteArray("\xC0\xAF") << L{u"À¯"_s} << Encoding::Windows1252;
    QTest::newRow("UTF-8 surrogate") << QByteArray("\xED\xA0\x80") << L{u"í\u00A0€"_s} << Encoding::Windows1252;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << L{u"ô\u0090€€"_s} << Encoding::Windows1252;
    QTest::newRow("empty file") << QByteArray() << L{} << Encoding::Utf8;
    QTest::newRow("binary: NUL left out, other bytes as Windows-1252")
        << QByteArray("\x00\x01\xFF\x1B\r\n\x00\x00\x7F\x81\x00", 11) << L{u"\u0001ÿ\u001B"_s, u"\u007F\u0081"_s}
        << Encoding::Windows1252;
    QTest::newRow("only NUL bytes") << QByteArray(1000, '\0') << L{} << Encoding::Utf8;
    QTest::newRow("UTF-16 of Latin letters")
        << QByteArray("\xFF\xFEH\0i\0\r\0\n\0\xE4\0", 12) << L{u"ÿþHi"_s, u"ä"_s} << Encoding::Windows1252;
    QTest::newRow("tabs and controls stay") << QByteArray("\tA\x0B\x0C"
                                                          "B")
                                            << L{u"\tA\u000B\u000CB"_s} << Encoding::Utf8;
}

void TestTextLoader::load()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, lines);
    QFETCH(Encoding, encoding);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"text.txt"_s);
    QVERIFY(writeFile(path, raw));

    for (const TextLoader::Steps& steps : AllSteps) {
        const QByteArray where =
            "steps " + QByteArray::number(steps.readBytes) + "/" + QByteArray::number(steps.decodeBytes);
        TextLoader fromFile(steps);
        QCOMPARE(fromFile.open(path), Error::None);
        const Run file = runLoader(fromFile, 1);
        QVERIFY2(file.lines == lines, where);
        QVERIFY2(file.encoding == encoding, where);
        QVERIFY2(file.error == Error::None, where);
        QVERIFY2(file.mostLinesPerCall <= 1, where);
        QVERIFY2(fromFile.atEnd(), where);

        TextLoader fromMemory(steps);
        fromMemory.openData(raw);
        const Run memory = runLoader(fromMemory, 10);
        QVERIFY2(memory.lines == lines, where);
        QVERIFY2(memory.encoding == encoding, where);
    }
}

void TestTextLoader::errors_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<Error>("error");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("refusedAtOpen");

    QTest::newRow("missing file") << u"missing"_s << Error::Missing << 0 << true;
    QTest::newRow("empty name") << u"empty name"_s << Error::Missing << 0 << true;
    QTest::newRow("dangling link") << u"dangling link"_s << Error::Missing << 0 << true;
    QTest::newRow("folder") << u"folder"_s << Error::NotAFile << 0 << true;
    QTest::newRow("pipe") << u"pipe"_s << Error::NotAFile << 0 << true;
    QTest::newRow("device") << u"device"_s << Error::NotAFile << 0 << true;
    QTest::newRow("one byte above 64 MiB") << u"too large"_s << Error::TooLarge << 0 << true;
    QTest::newRow("exactly 64 MiB") << u"largest"_s << Error::None << 1 << false;
    QTest::newRow("grows beyond the limit while read") << u"grows"_s << Error::TooLarge << 0 << false;
    QTest::newRow("one line above the limit") << u"too many lines"_s << Error::TooLarge << 0 << false;
    QTest::newRow("as many lines as the limit") << u"most lines"_s << Error::None << 10 << false;
    QTest::newRow("read error at the start") << u"read error"_s << Error::ReadFailed << 0 << false;
}

void TestTextLoader::errors()
{
    QFETCH(QString, what);
    QFETCH(Error, error);
    QFETCH(int, lines);
    QFETCH(bool, refusedAtOpen);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TextLoader::Steps steps;
    QString path = dir.filePath(what);
    if (what == u"empty name"_s) {
        path.clear();
    } else if (what == u"dangling link"_s) {
        QVERIFY(QFile::link(dir.filePath(u"nowhere"_s), path));
    } else if (what == u"folder"_s) {
        QVERIFY(QDir(dir.path()).mkdir(what));
    } else if (what == u"pipe"_s) {
        // Opening a pipe without a writer would wait for ever.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (what == u"device"_s) {
        path = u"/dev/zero"_s;
    } else if (what == u"too large"_s || what == u"largest"_s) {
        // A sparse file: its size is what counts, and only the accepted one is read (its zeros are left out).
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(TextLoader::MaxFileBytes - 1 + (what == u"too large"_s ? 1 : 0)));
        file.close();
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
    } else if (what == u"grows"_s) {
        // Files of the process table claim a size of 0 and still have content.
        path = u"/proc/self/status"_s;
        steps.maxBytes = 100;
    } else if (what == u"too many lines"_s || what == u"most lines"_s) {
        // CR LF, CR and LF each end one line; the last line needs no end.
        QVERIFY(writeFile(path, what == u"too many lines"_s ? "1\r\n2\r3\n4\n\r6\r\n\r\n8\r9\n10\r\n11"
                                                             : "1\r\n2\r3\n4\n\r6\r\n\r\n8\r9\n10\r\n"));
        steps.maxLines = 10;
    } else if (what == u"read error"_s) {
        // Reading at address 0 of one's own memory fails.
        path = u"/proc/self/mem"_s;
    }

    TextLoader loader(steps);
    const Error opened = loader.open(path);
    const Run run = runLoader(loader, 1000);
    QCOMPARE(run.error, error);
    QCOMPARE(run.lines.size(), lines);
    QVERIFY(loader.atEnd());
    QCOMPARE(opened, refusedAtOpen ? error : Error::None);
    if (what == u"largest"_s)
        QCOMPARE(run.lines.first(), u"x"_s);
    if (what == u"most lines"_s)
        QCOMPARE(run.lines.last(), u"10"_s);
}

void TestTextLoader::unreadableFile()
{
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"secret.txt"_s);
    QVERIFY(writeFile(path, "geheim\r\n"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    TextLoader loader;
    QCOMPARE(loader.open(path), Error::Unreadable);
    QStringList lines;
    QVERIFY(!loader.readLines(lines, 10));
    QVERIFY(lines.isEmpty());
}

void TestTextLoader::largeFileAcrossChunks()
{
    // Several read chunks and decode shares, lines of every length up to one far longer than a share, and
    // multi-byte characters at every offset, so that chunk borders fall inside them.
    QStringList expected;
    QString line;
    const QString pieces[] = {u"ä"_s, u"€"_s, u"😀"_s, u"x"_s, u"Ж"_s};
    for (int i = 0; i < 80'000; ++i) {
        line = QString();
        for (int j = 0; j < i % 37; ++j)
            line += pieces[(i + j) % 5];
        expected.append(line);
    }
    expected.append(QString(300'000, u'ß') + u"Ende"_s);
    expected.append(u"Schluss"_s);

    QByteArray raw;
    for (qsizetype i = 0; i < expected.size(); ++i)
        raw += expected[i].toUtf8() + (i % 2 ? "\r\n" : "\n");
    QVERIFY(raw.size() > 3 * 1024 * 1024);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"large.txt"_s);
    QVERIFY(writeFile(path, raw));
    TextLoader loader;
    QCOMPARE(loader.open(path), Error::None);
    const Run run = runLoader(loader, 10);
    QCOMPARE(run.encoding, Encoding::Utf8);
    QCOMPARE(run.lines.size(), expected.size());
    QCOMPARE(run.lines, expected);
    QCOMPARE(run.mostLinesPerCall, 10);
    // The long line alone takes more than one call.
    QVERIFY(run.calls > 4 + expected.size() / 10);
}

void TestTextLoader::loadTextFileAtOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"text.txt"_s);
    QVERIFY(writeFile(path, "Gr\xFC\xDF"
                            "e\r\nzwei"));
    const LoadedText text = loadTextFile(path);
    QCOMPARE(text.lines, (QStringList{u"Grüße"_s, u"zwei"_s}));
    QCOMPARE(text.encoding, Encoding::Windows1252);
    QCOMPARE(text.error, Error::None);
    QCOMPARE(loadTextFile(dir.filePath(u"missing.txt"_s)).error, Error::Missing);
}

QTEST_GUILESS_MAIN(TestTextLoader)
#include "tst_textloader.moc"
