/*
 * Checks how text files become Windows-1252 bytes. decodeText strips a UTF-8 byte-order mark,
 * converts valid UTF-8 to 1252 and counts characters that have no 1252 code; input that is not
 * valid UTF-8 is kept byte for byte. Cp1252 maps all 256 byte values to Unicode and back.
 * unifyLineEnds replaces each line end with one given byte. readTextFile reads and decodes a file
 * and returns an empty optional when there is nothing to read.
 */
#include "core/text/Cp1252.h"
#include "core/text/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace piltrane;

class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void cp1252RoundTripsEveryByte();
    void unifyLineEnds_data();
    void unifyLineEnds();
    void readsRealFiles();
};

void TestTextFile::decode_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("dropped");
    QTest::newRow("ascii") << QByteArray("CQ DE") << QByteArray("CQ DE") << 0;
    QTest::newRow("utf-8 umlauts") << QByteArray("\xC3\xA4\xC3\x9F") << QByteArray("\xE4\xDF") << 0;
    QTest::newRow("utf-8 euro") << QByteArray("\xE2\x82\xAC") << QByteArray("\x80") << 0;
    // The literal is split because a hex escape takes every following hex digit, and "b" would
    // otherwise become part of "\x92".
    QTest::newRow("utf-8 without a 1252 code is dropped") << QByteArray("a\xE2\x86\x92"
                                                                        "b")
                                                          << QByteArray("ab") << 1;
    QTest::newRow("utf-8 byte-order mark") << QByteArray("\xEF\xBB\xBFok") << QByteArray("ok") << 0;
    QTest::newRow("not utf-8: taken as 1252") << QByteArray("\xE4\xF6\xFC") << QByteArray("\xE4\xF6\xFC") << 0;
    // The explicit length keeps the embedded zero byte, which would otherwise end the array.
    QTest::newRow("binary stays bytes") << QByteArray("\x00\xFF\x81", 3) << QByteArray("\x00\xFF\x81", 3) << 0;
}

void TestTextFile::decode()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, bytes);
    QFETCH(int, dropped);
    const DecodedText text = decodeText(raw);
    QCOMPARE(text.bytes, bytes);
    QCOMPARE(text.dropped, dropped);
}

void TestTextFile::cp1252RoundTripsEveryByte()
{
    QByteArray all;
    // Every byte value 0–255 must survive toUnicode then fromUnicode with nothing dropped.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const Cp1252::Encoded back = Cp1252::fromUnicode(Cp1252::toUnicode(all));
    QCOMPARE(back.bytes, all);
    QCOMPARE(back.dropped, 0);
    // Pins two bytes of the 0x80–0x9F range to specific Unicode characters.
    QCOMPARE(Cp1252::toUnicode("\x80\x9F"), QString::fromUtf8("\u20AC\u0178"));
}

void TestTextFile::unifyLineEnds_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("crlf") << QByteArray("a\r\nb") << QByteArray("a b");
    QTest::newRow("lf") << QByteArray("a\nb\n") << QByteArray("a b ");
    QTest::newRow("cr") << QByteArray("a\rb") << QByteArray("a b");
    // LF followed by CR is two line ends, each giving a space, while CR followed by LF is one.
    QTest::newRow("lf cr is two") << QByteArray("a\n\rb") << QByteArray("a  b");
    // An empty line gives two replacement bytes: one for each CRLF.
    QTest::newRow("empty line") << QByteArray("a\r\n\r\nb") << QByteArray("a  b");
}

void TestTextFile::unifyLineEnds()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    // Qualified because the slot's own name would otherwise hide the free function.
    QCOMPARE(piltrane::unifyLineEnds(in, ' '), out);
}

void TestTextFile::readsRealFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("text.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Split again so the "e" after "\x9F" is not read as another hex digit.
    file.write("Gr\xC3\xBC\xC3\x9F"
               "e\r\n");
    file.close();
    const auto text = readTextFile(path);
    QVERIFY(text.has_value());
    QCOMPARE(text->bytes, QByteArray("Gr\xFC\xDF"
                                     "e\r\n"));
    // A missing file and a directory both give an empty optional rather than empty text.
    QVERIFY(!readTextFile(dir.filePath(QStringLiteral("missing.txt"))).has_value());
    QVERIFY(!readTextFile(dir.path()).has_value()); // a folder is no text file
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
