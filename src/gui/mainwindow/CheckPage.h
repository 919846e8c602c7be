#pragma once

#include "gui/mainwindow/WindowArea.h"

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
};

/// The check page: what the runs sent, from the sent-text log, to compare with what the learner copied.
class CheckPage : public WindowArea
{
    Q_OBJECT

public:
    CheckPage(const CheckPageWidgets& widgets, QObject* parent = nullptr);

    void applySessionState(const SessionView& view) override;

    /// Loads the sent-text log into the memo, caret after the last character.
    void ShowCheckLog(SentTextLog& log);
    /// The page is shown: the last characters sent are selected; save and print need text.
    void enterPage(const SentTextLog& log);

private:
    CheckPageWidgets m_w;
};

} // namespace piltrane
