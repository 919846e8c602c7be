#include "core/editor/TextLoader.h"
#include "core/editor/TextSaver.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace piltrane;
using piltrane::test::FileSizeLimit;
using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestTextSaver : public QObject
{
    Q_OBJECT

private slots:
    void savesAndReadsBack_data();
    void savesAndReadsBack();
    void replacesTheOldFile();
    void failureKeepsWhatWasThere_data();
    void failureKeepsWhatWasThere();
};

void TestTextSaver::savesAndReadsBack_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    using L = QStringList;
    QTest::newRow("two lines") << L{"eins", "zwei"} << QByteArray("eins\r\nzwei\r\n");
    QTest::newRow("umlauts and beyond Windows-1252")
        << L{u"Grüße"_s, u"→ Ж 😀 €"_s}
        << QByteArray("Gr\xC3\xBC\xC3\x9F"
                      "e\r\n\xE2\x86\x92 \xD0\x96 \xF0\x9F\x98\x80 \xE2\x82\xAC\r\n");
    QTest::newRow("empty lines") << L{"", "a", ""} << QByteArray("\r\na\r\n\r\n");
    QTest::newRow("one empty line") << L{""} << QByteArray("\r\n");
    QTest::newRow("no lines") << L{} << QByteArray();
    QTest::newRow("tabs and spaces") << L{"\ta  b ", "  "} << QByteArray("\ta  b \r\n  \r\n");
}

void TestTextSaver::savesAndReadsBack()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"saved.txt"_s);
    QVERIFY(saveTextLines(path, lines));
    QCOMPARE(readAll(path), bytes);
    const LoadedText back = loadTextFile(path);
    QCOMPARE(back.error, TextLoader::Error::None);
    QCOMPARE(back.lines, lines);
}

void TestTextSaver::replacesTheOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"saved.txt"_s);
    QVERIFY(writeFile(path, QByteArray(10'000, 'o')));

    // Many lines, so that the content is written in several pieces.
    QStringList lines;
    QByteArray bytes;
    for (int i = 0; i < 50'000; ++i) {
        lines.append(u"Zeile %1 äöü"_s.arg(i));
        bytes += lines.last().toUtf8() + "\r\n";
    }
    QVERIFY(saveTextLines(path, lines));
    QCOMPARE(readAll(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"saved.txt"_s});

    QVERIFY(saveTextLines(path, {u"kurz"_s}));
    QCOMPARE(readAll(path), QByteArray("kurz\r\n"));
}

void TestTextSaver::failureKeepsWhatWasThere_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("folder missing") << u"folder missing"_s;
    QTest::newRow("parent is a file") << u"parent is a file"_s;
    QTest::newRow("target is a folder") << u"target is a folder"_s;
    QTest::newRow("target is a pipe") << u"target is a pipe"_s;
    QTest::newRow("disk full while writing") << u"disk full"_s;
    QTest::newRow("disk full at a short text's end") << u"disk full, short text"_s;
    QTest::newRow("empty name") << u"empty name"_s;
}

void TestTextSaver::failureKeepsWhatWasThere()
{
    QFETCH(QString, what);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray old("alter Text\r\n\xC3\xA4\r\n");
    const QString oldPath = dir.filePath(u"old.txt"_s);
    QVERIFY(writeFile(oldPath, old));

    QStringList lines;
    for (int i = 0; i < 20'000; ++i)
        lines.append(u"neue Zeile %1"_s.arg(i));

    bool saved = true;
    if (what == u"folder missing"_s) {
        saved = saveTextLines(dir.filePath(u"nowhere/new.txt"_s), lines);
    } else if (what == u"parent is a file"_s) {
        // Root may write anywhere, but no one can make a folder of a file.
        saved = saveTextLines(oldPath + u"/new.txt"_s, lines);
    } else if (what == u"target is a folder"_s) {
        QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
        saved = saveTextLines(dir.filePath(u"folder"_s), lines);
        QVERIFY(QFileInfo(dir.filePath(u"folder"_s)).isDir());
    } else if (what == u"target is a pipe"_s) {
        const QString pipe = dir.filePath(u"pipe"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        saved = saveTextLines(pipe, lines);
        struct stat info
        {};
        QCOMPARE(::stat(QFile::encodeName(pipe).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    } else if (what == u"disk full"_s) {
        FileSizeLimit limit(4096);
        QVERIFY(limit.active());
        saved = saveTextLines(oldPath, lines);
    } else if (what == u"disk full, short text"_s) {
        // A text this short is written in one piece at the end; that piece must fail too.
        FileSizeLimit limit(1000);
        QVERIFY(limit.active());
        saved = saveTextLines(oldPath, lines.mid(0, 200));
    } else if (what == u"empty name"_s) {
        saved = saveTextLines(QString(), lines);
    }

    QVERIFY(!saved);
    QCOMPARE(readAll(oldPath), old);
    // No temporary file is left behind.
    QStringList expected{u"old.txt"_s};
    if (what == u"target is a folder"_s)
        expected.append(u"folder"_s);
    if (what == u"target is a pipe"_s)
        expected.append(u"pipe"_s);
    expected.sort();
    QCOMPARE(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        expected);
}

QTEST_GUILESS_MAIN(TestTextSaver)
#include "tst_textsaver.moc"
