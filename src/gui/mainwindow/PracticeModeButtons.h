#pragma once

#include "gui/mainwindow/MainWindowState.h"

#include <QObject>

namespace Ui {
class TfrmCW;
}

namespace piltrane {

/// The checked states of the mode radio buttons of the main page (one group) and of the word order buttons.
struct ModeButtons
{
    bool datei = false;            ///< rbtDatei
    bool klartext = false;         ///< rbtKlartext
    bool gruppen = false;          ///< rbtGruppen
    bool grpEinfach = false;       ///< rbtGrpEinfach
    bool pseudorufzeichen = false; ///< rbtPseudorufzeichen
    bool normal = false;           ///< rbtNormal: words in order, else at random

    /// The buttons as the form shows them now.
    static ModeButtons fromForm(const Ui::TfrmCW& form);
};

/// The practice mode a run takes from the mode buttons: the editor text in order or at random after the word
/// order buttons. With no mode button checked the mode stays `current`.
PracticeMode practiceModeFromButtons(const ModeButtons& buttons, PracticeMode current);

/// The click handlers of the mode radio buttons, which keep `PracticeMode` in step with the learner's choice.
/// UI thread only.
class PracticeModeButtons : public QObject
{
    Q_OBJECT

public:
    PracticeModeButtons(Ui::TfrmCW& form, MainWindowState& state, QObject* parent = nullptr);

public slots:
    void rbtDateiClick();
    void rbtKlartextClick();
    /// Also the handler of rbtNormal: at Start the mode is taken from the buttons anyway.
    void rbtZufallsKlartextClick();
    void rbtGruppenClick();
    void rbtGrpEinfachClick();
    void rbtPseudorufzeichenClick();

private:
    MainWindowState& m_state;
};

} // namespace piltrane
