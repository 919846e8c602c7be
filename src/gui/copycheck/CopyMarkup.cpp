/*
 * Turns a copy check's marks into rich text, one piece per mark in the order of `result.marks`.
 * Each character is first named for the interface language and then HTML-escaped. It is wrapped in
 * a coloured span whose form differs by kind: underline and brackets, strike-through, or a raised
 * plus. The legend builds one sample of each kind with the same helpers, so it always matches the
 * marks.
 */
#include "gui/copycheck/CopyMarkup.h"

#include "core/copycheck/CopyComparison.h"
#include "core/session/ProsignNotation.h"
#include "gui/shell/MeaningColours.h"

namespace piltrane {

namespace {

QString escaped(std::uint8_t ch, bool englishActive)
{
    // Escaping comes after naming, so a character whose name holds "<" or "&" does not break the
    // markup.
    return shownNotation(ch, englishActive).toHtmlEscaped();
}

QString wrongHtml(const QString& sent, const QString& copied, const MeaningColours& colours)
{
    // The multi-argument arg() fills every placeholder in one pass. A "%1" inside a copied
    // character is therefore not replaced again.
    return QStringLiteral("<span style=\"color:%1\"><u><b>%2</b></u>[%3]</span>")
        .arg(colours.wrong.name(), sent, copied);
}

QString missedHtml(const QString& sent, const MeaningColours& colours)
{
    return QStringLiteral("<span style=\"color:%1\"><s>%2</s></span>").arg(colours.missed.name(), sent);
}

QString extraHtml(const QString& copied, const MeaningColours& colours)
{
    return QStringLiteral("<span style=\"color:%1\"><sup><b>+%2</b></sup></span>").arg(colours.extra.name(), copied);
}

} // namespace

QString markedCopyHtml(const CopyCheckResult& result, bool englishActive, const MeaningColours& colours)
{
    // A monospace font keeps the sent characters in their columns, and the raised line height
    // gives the superscript room.
    QString html = QStringLiteral("<p style=\"font-family:monospace; font-size:15pt; line-height:160%\">");
    for (const CopyMark& mark : result.marks) {
        switch (mark.kind) {
        case CopyMarkKind::Right:
            html += escaped(mark.sent, englishActive);
            break;
        case CopyMarkKind::Wrong:
            html += wrongHtml(escaped(mark.sent, englishActive), escaped(mark.copied, englishActive), colours);
            break;
        case CopyMarkKind::Missed:
            html += missedHtml(escaped(mark.sent, englishActive), colours);
            break;
        case CopyMarkKind::Extra:
            html += extraHtml(escaped(mark.copied, englishActive), colours);
            break;
        case CopyMarkKind::Separator:
            // A line end of the sent text separates like a blank; runs of blanks collapse in rich text anyway.
            html += QLatin1Char(' ');
            break;
        }
    }
    html += QStringLiteral("</p>");
    return html;
}

QString markLegendHtml(const QString& right, const QString& wrong, const QString& missed, const QString& extra,
                       const MeaningColours& colours)
{
    // The sample marks use the letters "a" and "e" as they stand. Only the names passed in are
    // escaped, because the samples are already markup.
    return QStringLiteral("a %1 &nbsp;·&nbsp; %2 %3 &nbsp;·&nbsp; %4 %5 &nbsp;·&nbsp; %6 %7")
        .arg(right.toHtmlEscaped(), wrongHtml(QStringLiteral("a"), QStringLiteral("e"), colours), wrong.toHtmlEscaped(),
             missedHtml(QStringLiteral("a"), colours), missed.toHtmlEscaped(), extraHtml(QStringLiteral("e"), colours),
             extra.toHtmlEscaped());
}

} // namespace piltrane
