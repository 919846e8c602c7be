#include "gui/mainwindow/TextPrinter.h"

#include "core/files/AtomicFile.h"
#include "core/files/WriteFailure.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace piltrane {

namespace {

constexpr int TabWidth = 8;

QString expandTabs(const QString& line)
{
    if (!line.contains(QLatin1Char('\t')))
        return line;
    QString expanded;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t'))
            expanded.append(QString(TabWidth - expanded.size() % TabWidth, QLatin1Char(' ')));
        else
            expanded.append(c);
    }
    return expanded;
}

/// The pieces of `line` that fit `width` each; an empty line is one empty piece.
QStringList fitToWidth(const QString& line, const QFontMetricsF& metrics, qreal width)
{
    QStringList pieces;
    qsizetype start = 0;
    qreal used = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const qreal advance = metrics.horizontalAdvance(line.at(i));
        if (i > start && used + advance > width) {
            pieces.append(line.mid(start, i - start));
            start = i;
            used = 0;
        }
        used += advance;
    }
    pieces.append(line.mid(start));
    return pieces;
}

} // namespace

QFont printFont()
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

void preparePrinter(QPrinter& printer)
{
    printer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
}

namespace {

/// Paints `lines` onto `printer` page by page; false when it cannot be opened or a page not begun.
bool paintLines(QPagedPaintDevice& printer, const QStringList& lines)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The font is set on the painter, so its size follows the printer's resolution.
    painter.setFont(printFont());
    const QFontMetricsF metrics(painter.font(), &printer);
    // The painter's origin is the top left of the printable area; its units are the printer's pixels.
    const qreal width = printer.width();
    const qreal height = printer.height();
    const qreal lineHeight = metrics.lineSpacing();
    qreal y = 0;
    for (const QString& line : lines) {
        for (const QString& piece : fitToWidth(expandTabs(line), metrics, width)) {
            if (y > 0 && y + lineHeight > height) {
                if (!printer.newPage()) {
                    painter.end();
                    return false;
                }
                y = 0;
            }
            painter.drawText(QPointF(0, y + metrics.ascent()), piece);
            y += lineHeight;
        }
    }
    return painter.end();
}

} // namespace

bool printTextLines(QPrinter& printer, const QStringList& lines, const QString& title)
{
    printer.setDocName(title);
    return paintLines(printer, lines);
}

FilePrintResult printTextLinesToFile(const QPrinter& printer, const QStringList& lines, const QString& title)
{
    FilePrintResult result;
    // The document is made in memory first, so that nothing touches the file until it is complete.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&document);
        writer.setPdfVersion(printer.pdfVersion());
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setTitle(title);
        writer.setCreator(printer.creator());
        if (!paintLines(writer, lines)) {
            result.error = QStringLiteral("The document could not be made");
            return result;
        }
    }
    WriteFailure failure;
    result.ok = writeFileAtomically(printer.outputFileName(), document.data(), &result.error, &failure);
    result.systemError = failure.systemError;
    return result;
}

} // namespace piltrane
