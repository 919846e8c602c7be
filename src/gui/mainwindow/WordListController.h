#pragma once

#include "core/material/EditorWordList.h"

#include <QObject>

class QPlainTextEdit;

namespace Ui {
class TfrmCW;
}

namespace piltrane {

class PoolPageController;
struct MainWindowState;

/// The editor word list of the plain-text modes and its controls on the main page: the filter `ckbFilter`,
/// the sort option `ckbFilterSort`, the word count `lblWort` and the start word `scrWort` with its number
/// `lblWortNummer`. UI thread only.
class WordListController : public QObject
{
    Q_OBJECT

public:
    WordListController(Ui::TfrmCW& form, MainWindowState& state, PoolPageController& pools, QObject* parent = nullptr);

    /// The words plain-text practice sends; current as of the last BuildWordList.
    EditorWordList& wordList() { return m_list; }
    const EditorWordList& wordList() const { return m_list; }
    /// The start word number, 1-based (the position of `scrWort`); 0 while the list is empty.
    int startWord() const;

    /// Rebuilds the list from the editor text, the pools (rebuilt first) and the filter options, and shows its
    /// count and the start word 1.
    void BuildWordList();

public slots:
    void ckbFilterClick();
    void ckbFilterSortClick();
    void scrWortChange();

private:
    Ui::TfrmCW& m_ui;
    MainWindowState& m_state;
    PoolPageController& m_pools;
    EditorWordList m_list;
};

/// The lines of a memo as Windows-1252 bytes: its text lines, each split further where the memo wraps it.
QList<QByteArray> memoLines(QPlainTextEdit* memo);

} // namespace piltrane
