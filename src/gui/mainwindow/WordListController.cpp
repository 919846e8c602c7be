/*
 * Keeps the plain-text modes' word list and its controls on the main page in step with the editor
 * and the pools. The constructor wires the filter, sort and start-word controls and shows an empty
 * list. BuildWordList rebuilds the pools through the pool controller, builds the list from the
 * editor memo's screen lines and the three option boxes, then resets the count, the scroll bar's
 * range and position, and the number label. The filter box rebuilds at once unless the program is
 * writing controls. The sort box only marks the list stale in the shared window state, so a later
 * build picks it up.
 */
#include "gui/mainwindow/WordListController.h"

#include "ui_TfrmCW.h"

#include "core/text/Cp1252.h"
#include "gui/mainwindow/MainWindowState.h"
#include "gui/mainwindow/PoolPageController.h"

#include <QGuiApplication>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

namespace piltrane {

WordListController::WordListController(Ui::TfrmCW& form, MainWindowState& state, PoolPageController& pools,
                                       QObject* parent)
    : QObject(parent), m_ui(form), m_state(state), m_pools(pools)
{
    connect(m_ui.ckbFilter, &QCheckBox::toggled, this, &WordListController::ckbFilterClick);
    connect(m_ui.ckbFilterSort, &QCheckBox::toggled, this, &WordListController::ckbFilterSortClick);
    connect(m_ui.scrWort, &QScrollBar::valueChanged, this, &WordListController::scrWortChange);
    // The list is empty until the first build.
    m_ui.lblWort->setText(lblWortCaption(m_list));
    // A range of 0 to 0 pins the position at 0, which startWord reports while the list is empty.
    m_ui.scrWort->setRange(0, 0);
    scrWortChange();
}

int WordListController::startWord() const
{
    return m_ui.scrWort->value();
}

void WordListController::BuildWordList()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs first because set1 and set2, read below, come from the rebuilt pool.
    m_pools.BuildPools();
    WordListOptions options;
    options.filter = m_ui.ckbFilter->isChecked();
    options.sortFiltered = m_ui.ckbFilterSort->isChecked();
    options.umlautTranscription = m_ui.ckbUmlaute->isChecked();
    const CharacterPool& pool = m_pools.pool();
    m_list = piltrane::BuildWordList(memoLines(m_ui.memEdit), pool.set1, pool.set2, options);

    m_ui.lblWort->setText(lblWortCaption(m_list));
    const StartWordBar bar = scrWortRange(m_list);
    m_ui.scrWort->setRange(bar.minimum, bar.maximum);
    m_ui.scrWort->setValue(bar.position);
    // The number shows even when the position was already where the build puts it.
    scrWortChange();
    QGuiApplication::restoreOverrideCursor();
}

void WordListController::ckbFilterClick()
{
    // Set before the check, so a change made while the program writes controls still reaches
    // Start's rebuild.
    m_state.WordListStale = true;
    if (!m_state.UpdatingControls)
        BuildWordList();
}

void WordListController::ckbFilterSortClick()
{
    // Sorting takes effect only at the next build; nothing is rebuilt here.
    m_state.WordListStale = true;
}

void WordListController::scrWortChange()
{
    m_ui.lblWortNummer->setText(lblWortNummerCaption(m_ui.scrWort->value()));
}

QList<QByteArray> memoLines(QPlainTextEdit* memo)
{
    QList<QByteArray> lines;
    QTextDocument* document = memo->document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Lays out blocks not laid out yet, so lineCount reflects their wrapping.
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
            // A block wrapped into three screen lines yields three entries, each converted on its
            // own.
            lines.append(Cp1252::fromUnicode(text.mid(line.textStart(), line.textLength())).bytes);
        }
    }
    return lines;
}

} // namespace piltrane
