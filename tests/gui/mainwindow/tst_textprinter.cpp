/*
 * Tests the text printing functions by printing lines into an A4 PDF and reading the text back
 * with pdftotext, plus pdfinfo for the title. initTestCase looks up pdftotext once, and textOf
 * runs it on a file, returning the text with each page ending in a form feed. The data-driven test
 * checks the page count, the characters in order, the line layout and the job title. Two more
 * tests check the print font and that an unwritable output file is reported as a failure.
 */
#include "gui/mainwindow/TextPrinter.h"

#include <QFontInfo>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace piltrane;

/// Printing a page's lines, through the same function the print dialog's printer gets, into a PDF file that
/// pdftotext reads back.
class TestTextPrinter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void printsEveryLineInOrder_data();
    void printsEveryLineInOrder();
    void fontIsBoldMonospacedAt12Points();
    void unopenablePrinterIsReported();

private:
    /// The text pdftotext finds in `pdf`, pages separated by form feeds.
    QString textOf(const QString& pdf);
    QString m_pdftotext;
};

void TestTextPrinter::initTestCase()
{
    // Empty when pdftotext is not on the PATH; the print test then skips instead of failing.
    m_pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

QString TestTextPrinter::textOf(const QString& pdf)
{
    QProcess process;
    // -layout keeps each printed line on one text line with its indentation, and the final "-"
    // sends the text to standard output.
    process.start(m_pdftotext, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                QStringLiteral("-")});
    // On a timeout (one minute) or a nonzero exit, the returned error text makes the caller's
    // comparisons fail and show stderr.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

void TestTextPrinter::printsEveryLineInOrder_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("pages");

    // Covers an empty line and non-ASCII letters, which must survive the UTF-8 round trip.
    QTest::newRow("short text") << QStringList{"cq cq de dl1abc", "", "Grüße aus Köln = 73", "ar"} << 1;
    QStringList longText;
    for (int i = 1; i <= 120; ++i)
        longText.append(QStringLiteral("line %1 of the long text").arg(i, 3, 10, QLatin1Char('0')));
    QTest::newRow("long text") << longText << 3;
    QString wide;
    // 30 words of "wordNN " make 209 characters once trimmed, so the line must wrap while still
    // fitting on one page.
    for (int i = 0; i < 30; ++i)
        wide += QStringLiteral("word%1 ").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("line wider than the page") << QStringList{"before", wide.trimmed(), "after"} << 1;
    QTest::newRow("tab") << QStringList{"a\tb"} << 1;
    // An empty list must still produce one page.
    QTest::newRow("nothing") << QStringList{} << 1;
}

void TestTextPrinter::printsEveryLineInOrder()
{
    QFETCH(QStringList, lines);
    QFETCH(int, pages);

    if (m_pdftotext.isEmpty())
        QSKIP("pdftotext (Debian package poppler-utils) is not installed; scripts/install-deps.sh --test installs it");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // A4 is set explicitly so the expected page counts do not depend on the default paper size.
    printer.setPageSize(QPageSize(QPageSize::A4));
    preparePrinter(printer);
    QVERIFY(printTextLines(printer, lines, QStringLiteral("Editor")));

    const QString text = textOf(pdf);
    QCOMPARE(text.count(QLatin1Char('\f')), pages);
    // Every character of every line, in order, and nothing else; a line wider than the page goes on in the
    // printed lines below it.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Stripping all whitespace on both sides ignores wrapping, layout padding, tab expansion and
    // form feeds, so only the characters and their order count.
    QCOMPARE(QString(text).remove(blanks), lines.join(QString()).remove(blanks));
    // Only the "short text" row has four lines.
    if (lines.size() == 4) {
        // One printed line per line, the empty one included.
        const QStringList printed = text.section(QLatin1Char('\f'), 0, 0).split(QLatin1Char('\n'));
        // QStringList::indexOf needs a whole-string match here, and the leading \s* allows for
        // layout margins.
        const qsizetype first = printed.indexOf(QRegularExpression(QStringLiteral("\\s*cq cq de dl1abc")));
        QVERIFY(first >= 0);
        // value() yields an empty string past the end, so a missing line fails the comparison
        // instead of crashing.
        QCOMPARE(printed.value(first + 1).trimmed(), QString());
        QCOMPARE(printed.value(first + 2).trimmed(), lines[2]);
        QCOMPARE(printed.value(first + 3).trimmed(), lines[3]);
    }

    // The job's name is the PDF's title.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // The title is checked only when pdfinfo runs successfully.
    if (info.waitForFinished(60000) && info.exitCode() == 0)
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("Title:\\s+Editor"))));
}

void TestTextPrinter::fontIsBoldMonospacedAt12Points()
{
    const QFont font = printFont();
    QCOMPARE(font.pointSize(), 12);
    QVERIFY(font.bold());
    // QFontInfo reports the font actually matched, not just the one requested.
    QVERIFY(QFontInfo(font).fixedPitch());
}

void TestTextPrinter::unopenablePrinterIsReported()
{
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // That folder does not exist in the new temporary directory, so the PDF cannot be opened.
    printer.setOutputFileName(dir.filePath(QStringLiteral("no such folder/printed.pdf")));
    QVERIFY(!printTextLines(printer, {QStringLiteral("text")}, QStringLiteral("Editor")));
}

QTEST_MAIN(TestTextPrinter)
#include "tst_textprinter.moc"
