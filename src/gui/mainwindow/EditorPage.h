#pragma once

#include "gui/mainwindow/WindowArea.h"

#include <QByteArray>
#include <QList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace piltrane {

struct WordOrderChoice;

/// The editor page's widgets.
struct EditorPageWidgets
{
    QPlainTextEdit* memEdit;
    QPushButton* btnEdiLaden;
    QPushButton* btnEdiLoesch;
    QPushButton* btnEdiAnpass;
    QPushButton* btnEdiSpeich;
    QPushButton* btnEdiDruck;
    QPushButton* btnEdiAbbruch;
    QRadioButton* rbtEdiNormal;
    QRadioButton* rbtEdiZufall;
    QCheckBox* ckbEdiFilter;
    QLabel* lblQRX;
    QLabel* lblZlZahl;
    QLabel* lblZlZl;
};

/// The editor page: the plain text that plain-text practice sends, with its load, adjust, save and print
/// buttons and the repeated plain-text choices of the main page.
class EditorPage : public WindowArea
{
    Q_OBJECT

public:
    EditorPage(const EditorPageWidgets& widgets, QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;

    /// The page is shown: it repeats the main page's plain-text choices and takes the focus.
    void enterPage(const WordOrderChoice& choice);
    /// The editor's lines as Windows-1252 bytes, split where the memo wraps them.
    QList<QByteArray> lines() const;
    void focusEditor();
    /// Presses Stop if a load or adjust can be stopped; false if there is nothing to stop.
    bool clickStop();

private:
    EditorPageWidgets m_w;
};

/// The lines of a memo as Windows-1252 bytes: its text lines, each split further where the memo wraps it.
QList<QByteArray> memoLines(QPlainTextEdit* memo);

} // namespace piltrane
