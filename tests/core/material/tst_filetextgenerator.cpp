/*
 * Tests the file path of the text generator. Reading converts every line end to one CR, stops at
 * code 26, turns UTF-8 into Windows-1252 and counts the signs it cannot map, and keeps other bytes
 * as they are. FileTextGenerator then hands the result out one byte per unit. Each test writes its
 * input into a fresh temporary directory, and more tests cover paths that cannot be read and the
 * byte limit on reading.
 */
#include "core/material/FileTextGenerator.h"

#include "GeneratorDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace piltrane;

class TestFileTextGenerator : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void bytes_data();
    void bytes();
    void oneByteAUnit();
    void weightlessRunsShrinkInTheSessionLoop();
    void unreadable_data();
    void unreadable();
    void readLimit_data();
    void readLimit();
    void hugeFileStopsAtTheDefaultLimit();

private:
    QString write(const QByteArray& content);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileTextGenerator::init()
{
    // QtTest calls init before every test function, so each test gets an empty directory, and
    // replacing the old one deletes it.
    m_dir = std::make_unique<QTemporaryDir>();
}

QString TestFileTextGenerator::write(const QByteArray& content)
{
    // Every call writes the same file name, so a later call overwrites an earlier file.
    const QString path = m_dir->filePath(QStringLiteral("direct.txt"));
    QFile file(path);
    // A write failure aborts the whole test program rather than failing one check.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test file");
    return path;
}

void TestFileTextGenerator::bytes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("dropped");

    QTest::newRow("plain") << QByteArray("CQ DE DL1ABC") << QByteArray("CQ DE DL1ABC") << 0;
    QTest::newRow("CR LF: one CR") << QByteArray("a\r\nb") << QByteArray("a\rb") << 0;
    QTest::newRow("LF: one CR") << QByteArray("a\nb\n") << QByteArray("a\rb\r") << 0;
    QTest::newRow("CR stays") << QByteArray("a\rb") << QByteArray("a\rb") << 0;
    // CR LF, LF and a lone CR each become one CR. LF CR counts as two line ends and gives two CRs.
    QTest::newRow("each line end one CR")
        << QByteArray("a\r\n\r\nb\nc\rd\n\re") << QByteArray("a\r\rb\rc\rd\r\re") << 0;
    QTest::newRow("code 26 ends the text") << QByteArray("AB\x1A"
                                                         "CD")
                                           << QByteArray("AB") << 0;
    QTest::newRow("code 26 first: empty") << QByteArray("\x1A"
                                                        "CD")
                                          << QByteArray() << 0;
    // Code 26 ends the text between CR and LF, so the CR stays and the LF is never read.
    QTest::newRow("CR LF split by code 26") << QByteArray("A\r\x1A\n") << QByteArray("A\r") << 0;
    QTest::newRow("UTF-8 becomes Windows-1252")
        << QByteArray("Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC") << QByteArray("Gr\xFC\xDF\x80") << 0;
    // This three-byte UTF-8 sequence has no Windows-1252 sign, so it is left out and counted once
    // in dropped.
    QTest::newRow("UTF-8 without a Windows-1252 sign: left out") << QByteArray("a\xE2\x86\x92"
                                                                               "b")
                                                                 << QByteArray("ab") << 1;
    // Only the bytes before code 26 decide the encoding: the invalid bytes after the mark do not
    // turn the valid UTF-8 before it into Windows-1252.
    QTest::newRow("UTF-8 before the mark decides, not what follows")
        << QByteArray("\xC3\xA4\x1A\xFF\xFE") << QByteArray("\xE4") << 0;
    // These bytes are not valid UTF-8, so they are taken as Windows-1252 unchanged.
    QTest::newRow("Windows-1252 bytes kept") << QByteArray("\xE4\xF6\xFC") << QByteArray("\xE4\xF6\xFC") << 0;
    // Explicit lengths are needed because of the embedded zero bytes, which a plain C string would
    // stop at.
    QTest::newRow("binary kept byte by byte")
        << QByteArray("\x00\x01\xFF\r\n\x80\x00", 7) << QByteArray("\x00\x01\xFF\r\x80\x00", 6) << 0;
    QTest::newRow("empty") << QByteArray() << QByteArray() << 0;
    QTest::newRow("spaces and line ends are sent as they are")
        << QByteArray("  AB  C\r\n\r\nD") << QByteArray("  AB  C\r\rD") << 0;
}

void TestFileTextGenerator::bytes()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, bytes);
    QFETCH(int, dropped);
    const DirectFileText text = ReadDirectFile(write(content));
    QVERIFY(text.readable);
    QVERIFY(!text.truncated);
    QCOMPARE(text.bytes, bytes);
    QCOMPARE(text.dropped, dropped);
    // Converting the bytes directly must give the same result as reading them from the file.
    QCOMPARE(DirectTextFromBytes(content).bytes, bytes);
}

void TestFileTextGenerator::oneByteAUnit()
{
    FileTextGenerator generator(write("ab\r\nc"));
    const DrivenText run = driveGenerator(generator, 100);
    // The CR LF was reduced to one CR before the units were handed out, so four units come from
    // five bytes.
    QCOMPARE(run.units, (QList<QByteArray>{"a", "b", "\r", "c"}));
    // exhausted means the generator ran out of units before the 100 that were asked for.
    QVERIFY(run.exhausted);
    QVERIFY(!generator.hasNextChar());
}

void TestFileTextGenerator::weightlessRunsShrinkInTheSessionLoop()
{
    // The session's file loop with letters weighing 1 and spaces and CR nothing: what is keyed is each
    // character with weight, and of each run of weightless ones the first.
    FileTextGenerator generator(write("  AB  C\r\n\r\nD"));
    const auto weight = [](char c) { return (c >= 'A' && c <= 'Z') ? 1 : 0; };
    QByteArray handedOver;
    char current = 0;
    // w starts at 1, so the zero placeholder in current is always handed over first. Its weight of
    // 0 then makes it the first of the leading run of spaces, so neither of those spaces is kept.
    int w = 1;
    while (generator.beginUnit()) {
        // A byte is kept if it has weight or if the byte before it had weight. Tracing the input
        // gives zero, A, B, one space, C, one CR, and then D.
        if (w > 0 || weight(current) > 0)
            handedOver.append(current);
        w = weight(current);
        current = generator.nextChar();
    }
    handedOver.append(current); // the end of the run hands over what is left
    // The explicit length of 7 keeps the leading zero byte in the expected value.
    QCOMPARE(handedOver, QByteArray("\0AB C\rD", 7));
}

void TestFileTextGenerator::unreadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << QStringLiteral("missing.txt");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("no name") << QString();
}

void TestFileTextGenerator::unreadable()
{
    QFETCH(QString, name);
    // Every row creates the folder, so the "a folder" row names a path that exists as a directory.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    // An empty name gives an empty path instead of the directory itself.
    const QString path = name.isEmpty() ? QString() : m_dir->filePath(name);
    FileTextGenerator generator(path);
    QVERIFY(!generator.text().readable);
    QVERIFY(generator.text().bytes.isEmpty());
    // An unreadable file yields no units at all.
    QVERIFY(!generator.beginUnit());
}

void TestFileTextGenerator::readLimit_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("truncated");
    QTest::newRow("cut at the limit") << QByteArray("abcdefghijkl") << qint64(8) << QByteArray("abcdefgh") << true;
    // A file exactly at the limit is not marked truncated.
    QTest::newRow("exactly the limit") << QByteArray("abcdefgh") << qint64(8) << QByteArray("abcdefgh") << false;
    // Limit 7 cuts the two-byte sign in half. The text is still decoded as UTF-8, and the partial
    // sign is left out rather than kept as Windows-1252 bytes.
    QTest::newRow("cut inside a UTF-8 sign: still UTF-8")
        << QByteArray("abcdef\xC3\xA4xyz") << qint64(7) << QByteArray("abcdef") << true;
    QTest::newRow("cut after a UTF-8 sign")
        << QByteArray("abcdef\xC3\xA4xyz") << qint64(8) << QByteArray("abcdef\xE4") << true;
    // Limit 7 keeps ab, one whole three-byte sign and two bytes of the next, so only the first
    // euro sign, 0x80, survives.
    QTest::newRow("cut inside a three-byte sign")
        << QByteArray("ab\xE2\x82\xAC\xE2\x82\xAC") << qint64(7) << QByteArray("ab\x80") << true;
    // Text that is not UTF-8 keeps every byte up to the limit, including the high ones.
    QTest::newRow("Windows-1252 keeps its last bytes")
        << QByteArray("abc\xE4\xF6\xFCxyz") << qint64(6) << QByteArray("abc\xE4\xF6\xFC") << true;
}

void TestFileTextGenerator::readLimit()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, limit);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, truncated);
    FileTextGenerator generator(write(content), limit);
    QCOMPARE(generator.text().bytes, bytes);
    QCOMPARE(generator.text().truncated, truncated);
}

void TestFileTextGenerator::hugeFileStopsAtTheDefaultLimit()
{
    const QString path = m_dir->filePath(QStringLiteral("huge.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray block(1024 * 1024, 'e');
    // Writing continues while the total is at most the limit, so the file ends at least one byte
    // past DirectFileReadLimit.
    for (qint64 written = 0; written <= DirectFileReadLimit; written += block.size())
        QCOMPARE(file.write(block), qint64(block.size()));
    file.close();

    FileTextGenerator generator(path);
    QVERIFY(generator.text().truncated);
    QCOMPARE(qint64(generator.text().bytes.size()), DirectFileReadLimit);
    // A truncated text still starts from the file's first byte.
    QVERIFY(generator.beginUnit());
    QCOMPARE(generator.nextChar(), 'e');
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestFileTextGenerator)
#include "tst_filetextgenerator.moc"
