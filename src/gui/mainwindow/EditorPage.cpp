#include "gui/mainwindow/EditorPage.h"

#include "core/text/Cp1252.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/MainPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextLayout>

namespace piltrane {

EditorPage::EditorPage(const EditorPageWidgets& widgets, QObject* parent) : WindowArea(parent), m_w(widgets) {}

void EditorPage::applySessionState(const SessionView& view)
{
    setEnabled({m_w.rbtEdiNormal, m_w.ckbEdiFilter, m_w.rbtEdiZufall}, view.state == SessionState::Idle);
}

void EditorPage::enterPage(const WordOrderChoice& choice)
{
    m_w.rbtEdiNormal->setEnabled(choice.inOrderEnabled);
    m_w.rbtEdiZufall->setEnabled(choice.atRandomEnabled);
    m_w.ckbEdiFilter->setEnabled(choice.filterEnabled);
    setRadioChecked(m_w.rbtEdiNormal, choice.inOrder);
    setRadioChecked(m_w.rbtEdiZufall, choice.atRandom);
    m_w.ckbEdiFilter->setChecked(choice.filter);
    m_w.memEdit->setFocus();
    const bool hasText = lineCount(m_w.memEdit) >= 1;
    setEnabled({m_w.btnEdiLoesch, m_w.btnEdiSpeich, m_w.btnEdiDruck, m_w.btnEdiAnpass}, hasText);
}

QList<QByteArray> EditorPage::lines() const
{
    return memoLines(m_w.memEdit);
}

void EditorPage::focusEditor()
{
    m_w.memEdit->setFocus();
}

bool EditorPage::clickStop()
{
    if (!m_w.btnEdiAbbruch->isEnabled() || !m_w.btnEdiAbbruch->isVisible())
        return false;
    m_w.btnEdiAbbruch->click();
    return true;
}

QList<QByteArray> memoLines(QPlainTextEdit* memo)
{
    QList<QByteArray> lines;
    QTextDocument* document = memo->document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (layout)
            layout->ensureBlockLayout(block);
        const QTextLayout* textLayout = block.layout();
        // Where the memo wraps a text line, each of its screen lines counts as a line of its own.
        if (!textLayout || textLayout->lineCount() <= 1) {
            lines.append(Cp1252::fromUnicode(text).bytes);
            continue;
        }
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            lines.append(Cp1252::fromUnicode(text.mid(line.textStart(), line.textLength())).bytes);
        }
    }
    return lines;
}

} // namespace piltrane
