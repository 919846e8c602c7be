#include "core/session/SentTextLog.h"

#include <QTest>

using namespace piltrane;

namespace {

/// Logs `n` letters: one byte each, no line break (no space among them).
void fill(SentTextLog& log, int n, char letter = 'x')
{
    for (int i = 0; i < n; ++i)
        log.logChar(std::uint8_t(letter), false);
}

void logText(SentTextLog& log, const QByteArray& text, bool english = false)
{
    for (char ch : text)
        log.logChar(std::uint8_t(ch), english);
}

QByteArray bytesAt(const SentTextLog& log, int index, int count)
{
    QByteArray bytes;
    for (int i = index; i < index + count; ++i)
        bytes.append(char(log.byteAt(i)));
    return bytes;
}

QByteArray text(const SentTextLog& log)
{
    return log.text();
}

} // namespace

class TestSentTextLog : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void logsNotations_data();
    void logsNotations();
    void lineBreaks_data();
    void lineBreaks();
    void wrap_data();
    void wrap();
    void wrappedTextShowsNewestFirst();
    void separateRun_data();
    void separateRun();
    void clearKeepsLineLength();
    void markEndForDisplay_data();
    void markEndForDisplay();
};

void TestSentTextLog::startsEmpty()
{
    const SentTextLog log;
    QCOMPARE(log.position(), 0);
    QCOMPARE(log.LogLineLength(), 0);
    QVERIFY(log.text().isEmpty());
    QCOMPARE(log.byteAt(SentTextLog::Size - 1), std::uint8_t(0));
}

void TestSentTextLog::logsNotations_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("callsign keeps its case") << QByteArray("DL1ABC/p ") << false << QByteArray("DL1ABC/p ");
    QTest::newRow("German: = and KA") << QByteArray("a=b>") << false << QByteArray("a=b[KA]");
    QTest::newRow("English: BT and CT") << QByteArray("a=b>") << true << QByteArray("a[BT]b[CT]");
    QTest::newRow("other prosigns") << QByteArray("%&*+") << false << QByteArray("[VE][AS][SK][AR]");
    QTest::newRow("other characters as they are") << QByteArray("~#(\xE4") << false << QByteArray("~#(\xE4");
}

void TestSentTextLog::logsNotations()
{
    QFETCH(QByteArray, sent);
    QFETCH(bool, english);
    QFETCH(QByteArray, expected);
    SentTextLog log;
    logText(log, sent, english);
    QCOMPARE(text(log), expected);
    QCOMPARE(log.position(), expected.size());
    QCOMPARE(log.LogLineLength(), expected.size());
}

void TestSentTextLog::lineBreaks_data()
{
    QTest::addColumn<int>("letters");
    QTest::addColumn<int>("notations"); // "+" each, four characters
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<bool>("breaks");

    QTest::newRow("799 letters and a space: 800, no break") << 799 << 0 << QByteArray(" ") << false;
    QTest::newRow("800 letters and a space: 801, break") << 800 << 0 << QByteArray(" ") << true;
    QTest::newRow("a long line breaks only at a space") << 900 << 0 << QByteArray("a") << false;
    QTest::newRow("200 notations count 800, the space breaks") << 0 << 200 << QByteArray(" ") << true;
    QTest::newRow("199 notations and 3 letters: 800 with the space") << 3 << 199 << QByteArray(" ") << false;
    QTest::newRow("a notation crossing 800, then a space") << 799 << 1 << QByteArray(" ") << true;
}

void TestSentTextLog::lineBreaks()
{
    QFETCH(int, letters);
    QFETCH(int, notations);
    QFETCH(QByteArray, last);
    QFETCH(bool, breaks);

    SentTextLog log;
    fill(log, letters);
    fill(log, notations, '+');
    logText(log, last);
    const int lineLength = letters + 4 * notations + 1;
    QCOMPARE(log.LogLineLength(), breaks ? 0 : lineLength);
    QCOMPARE(log.position(), lineLength + (breaks ? 2 : 0));
    QCOMPARE(text(log).endsWith(last + "\r\n"), breaks);

    // The next line counts from the break.
    logText(log, "ab");
    QCOMPARE(log.LogLineLength(), breaks ? 2 : lineLength + 2);
}

void TestSentTextLog::wrap_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<bool>("separated");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ending at 16380 stays") << 16379 << false << QByteArray("a") << 16380 << 16378 << QByteArray("xa");
    QTest::newRow("passing 16380 returns to 0")
        << 16380 << false << QByteArray("a") << 0 << 16379 << QByteArray("xa\0\0\0", 5);
    QTest::newRow("a notation ending at 16383 returns to 0")
        << 16379 << false << QByteArray("+") << 0 << 16379 << QByteArray("[AR]\0", 5);
    QTest::newRow("next text overwrites the oldest")
        << 16380 << false << QByteArray("ab") << 1 << 0 << QByteArray("bx");
    QTest::newRow("a notation that does not fit is written at the start whole")
        << 16377 << true << QByteArray("+") << 4 << 0 << QByteArray("[AR]x");
    QTest::newRow("after it the end of the buffer keeps the separator")
        << 16377 << true << QByteArray("+") << 4 << 16376 << QByteArray("x\r\n\r\n\0\0\0", 8);
    QTest::newRow("a letter fits at 16381, then the position returns")
        << 16377 << true << QByteArray("a") << 0 << 16380 << QByteArray("\na\0\0", 4);
    QTest::newRow("a line break behind the last space, then the position returns")
        << 16380 << false << QByteArray(" ") << 0 << 16380 << QByteArray(" \r\n\0", 4);
}

void TestSentTextLog::wrap()
{
    QFETCH(int, filled);
    QFETCH(bool, separated);
    QFETCH(QByteArray, sent);
    QFETCH(int, position);
    QFETCH(int, at);
    QFETCH(QByteArray, bytes);

    SentTextLog log;
    fill(log, filled);
    if (separated)
        log.separateRun();
    logText(log, sent);
    QCOMPARE(log.position(), position);
    QCOMPARE(bytesAt(log, at, int(bytes.size())), bytes);
}

void TestSentTextLog::wrappedTextShowsNewestFirst()
{
    SentTextLog log;
    fill(log, 16381, 'o');
    QCOMPARE(log.position(), 0);
    logText(log, "new");
    const QByteArray shown = text(log);
    QCOMPARE(shown.size(), 16381);
    QVERIFY(shown.startsWith("newooo"));
}

void TestSentTextLog::separateRun_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty log: no separator") << 0 << 0 << 0 << QByteArray("\0", 1);
    QTest::newRow("empty line after the last run") << 3 << 7 << 0 << QByteArray("xxx\r\n\r\n\0", 8);
    QTest::newRow("16377 still fits") << 16377 << 16381 << 16376 << QByteArray("x\r\n\r\n\0", 6);
    QTest::newRow("above 16377 the separator goes to the start") << 16378 << 4 << 0 << QByteArray("\r\n\r\nx");
}

void TestSentTextLog::separateRun()
{
    QFETCH(int, filled);
    QFETCH(int, position);
    QFETCH(int, at);
    QFETCH(QByteArray, bytes);

    SentTextLog log;
    fill(log, filled);
    log.separateRun();
    QCOMPARE(log.position(), position);
    QCOMPARE(bytesAt(log, at, int(bytes.size())), bytes);
    QCOMPARE(log.LogLineLength(), 0);
}

void TestSentTextLog::clearKeepsLineLength()
{
    SentTextLog log;
    logText(log, "abc+");
    log.clear();
    QCOMPARE(log.position(), 0);
    QVERIFY(log.text().isEmpty());
    for (int i = 0; i < 8; ++i)
        QCOMPARE(log.byteAt(i), std::uint8_t(0));
    QCOMPARE(log.LogLineLength(), 7);
    // After Clear the next run starts at the top, without the separator.
    log.separateRun();
    QCOMPARE(log.position(), 0);
}

void TestSentTextLog::markEndForDisplay_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<bool>("separated");
    QTest::addColumn<QByteArray>("tail"); // the bytes from position - 1 on
    QTest::addColumn<bool>("marked");

    QTest::newRow("empty log stays empty") << 0 << false << QByteArray() << false;
    QTest::newRow("text gets an empty line") << 5 << false << QByteArray("x\r\n\r\n") << true;
    QTest::newRow("a log ending with a line break gets none") << 5 << true << QByteArray("\n\0\0", 3) << false;
    QTest::newRow("16376 is the last position marked") << 16376 << false << QByteArray("x\r\n\r\n") << true;
    QTest::newRow("from 16377 on nothing is marked") << 16377 << false << QByteArray("x\0\0\0", 4) << false;
}

void TestSentTextLog::markEndForDisplay()
{
    QFETCH(int, filled);
    QFETCH(bool, separated);
    QFETCH(QByteArray, tail);
    QFETCH(bool, marked);

    SentTextLog log;
    fill(log, filled);
    if (separated)
        log.separateRun();
    const int position = log.position();
    const QByteArray before = text(log);
    log.markEndForDisplay();
    QCOMPARE(log.position(), position);
    if (position > 0)
        QCOMPARE(bytesAt(log, position - 1, int(tail.size())), tail);
    QCOMPARE(text(log), marked ? before + "\r\n\r\n" : before);

    if (marked) {
        // The next character overwrites the mark.
        logText(log, "y");
        QCOMPARE(log.byteAt(position), std::uint8_t('y'));
    }
}

QTEST_GUILESS_MAIN(TestSentTextLog)
#include "tst_senttextlog.moc"
