#include "gui/mainwindow/MemoText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace piltrane {

QStringList memoTextLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

int memoLineCount(const QPlainTextEdit* memo)
{
    const QTextDocument* document = memo->document();
    const int blocks = document->blockCount();
    // The document always holds one block; an empty last block is the line break before it, not a line.
    return document->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

} // namespace piltrane
