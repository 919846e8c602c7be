#pragma once

#include "gui/mainwindow/LinesOutput.h"
#include "gui/mainwindow/WindowArea.h"

#include <QStringList>

class QPlainTextEdit;
class QPushButton;

namespace piltrane {

class SentTextLog;

/// The check page's widgets.
struct CheckPageWidgets
{
    QPlainTextEdit* memKontrolle;
    QPushButton* btnAktual;
    QPushButton* btnKontrSpeich;
    QPushButton* btnKontrDruck;
    QPushButton* btnClearKontrolle;
    QPushButton* btnCopyCheck;
    QPushButton* btnKontrAudio;
};

/// The check page: what the runs sent, from the sent-text log, to compare with what the learner copied.
class CheckPage : public WindowArea, public LinesPage
{
    Q_OBJECT

public:
    CheckPage(const CheckPageWidgets& widgets, QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;

    /// Loads the sent-text log into the memo, caret after the last character.
    void ShowCheckLog(SentTextLog& log);
    /// The page is shown: the last characters sent are selected; save and print need text.
    void enterPage(const SentTextLog& log);
    /// Save and print are enabled exactly when the memo holds a line.
    void enableByLines();
    /// Empties the memo (the window clears the log).
    void clear();
    /// The memo's lines as a file holds them.
    QStringList textLines() const;
    /// Whether the last run can be saved as practice audio now (there is one, no run, no other export).
    void setAudioAvailable(bool available);
    /// Where the page's lines are saved and printed (it must outlive the page); `pageIndex` is the page's tab,
    /// whose name a printed job takes.
    void setLinesOutput(const LinesOutput& output, int pageIndex)
    {
        m_linesOutput = &output;
        m_pageIndex = pageIndex;
    }
    /// Saves what the memo shows into a file the learner names (btnKontrSpeich).
    void saveLines() override;
    /// Prints what the memo shows (btnKontrDruck).
    void printLines() override;

signals:
    void refreshClicked();
    void clearClicked();
    /// The copy-check window is asked for.
    void copyCheckClicked();
    /// Saving the last run as practice audio is asked for.
    void audioClicked();

private:
    CheckPageWidgets m_w;
    const LinesOutput* m_linesOutput = nullptr;
    int m_pageIndex = 0;
};

} // namespace piltrane
