/*
 * Turns the main page's mode radio buttons into a PracticeMode by two routes. The click handlers
 * write a mode into the shared MainWindowState as soon as a button fires. At Start,
 * ModeButtons::fromForm takes a snapshot of all checked states and practiceModeFromButtons maps it
 * again, so whenever a mode button is checked the run uses the mode the buttons show then,
 * whatever a handler set before.
 */
#include "gui/mainwindow/PracticeModeButtons.h"

#include "ui_TfrmCW.h"

#include "gui/mainwindow/ControlHelpers.h"

namespace piltrane {

ModeButtons ModeButtons::fromForm(const Ui::TfrmCW& form)
{
    ModeButtons buttons;
    buttons.datei = form.rbtDatei->isChecked();
    buttons.klartext = form.rbtKlartext->isChecked();
    buttons.gruppen = form.rbtGruppen->isChecked();
    buttons.grpEinfach = form.rbtGrpEinfach->isChecked();
    buttons.pseudorufzeichen = form.rbtPseudorufzeichen->isChecked();
    buttons.normal = form.rbtNormal->isChecked();
    return buttons;
}

// Buttons are tested in a fixed order and the first checked one wins; rbtZufallsKlartext is never
// read, only rbtNormal splits plain text, so klartext with normal unchecked gives RandomText.
PracticeMode practiceModeFromButtons(const ModeButtons& buttons, PracticeMode current)
{
    if (buttons.datei)
        return PracticeMode::File;
    if (buttons.klartext)
        return buttons.normal ? PracticeMode::PlainText : PracticeMode::RandomText;
    if (buttons.gruppen)
        return PracticeMode::Groups;
    if (buttons.grpEinfach)
        return PracticeMode::EasyGroups;
    if (buttons.pseudorufzeichen)
        return PracticeMode::SyntheticCalls;
    return current;
}

PracticeModeButtons::PracticeModeButtons(Ui::TfrmCW& form, MainWindowState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
    connectChecked(form.rbtDatei, this, &PracticeModeButtons::rbtDateiClick);
    connectChecked(form.rbtKlartext, this, &PracticeModeButtons::rbtKlartextClick);
    connectChecked(form.rbtZufallsKlartext, this, &PracticeModeButtons::rbtZufallsKlartextClick);
    // rbtNormal shares the RandomText handler, so clicking it sets RandomText until Start
    // recomputes the mode as PlainText.
    connectChecked(form.rbtNormal, this, &PracticeModeButtons::rbtZufallsKlartextClick);
    connectChecked(form.rbtGruppen, this, &PracticeModeButtons::rbtGruppenClick);
    connectChecked(form.rbtGrpEinfach, this, &PracticeModeButtons::rbtGrpEinfachClick);
    connectChecked(form.rbtPseudorufzeichen, this, &PracticeModeButtons::rbtPseudorufzeichenClick);
}

void PracticeModeButtons::rbtDateiClick()
{
    m_state.practiceMode = PracticeMode::File;
}

void PracticeModeButtons::rbtKlartextClick()
{
    m_state.practiceMode = PracticeMode::PlainText;
}

void PracticeModeButtons::rbtZufallsKlartextClick()
{
    m_state.practiceMode = PracticeMode::RandomText;
}

void PracticeModeButtons::rbtGruppenClick()
{
    m_state.practiceMode = PracticeMode::Groups;
}

void PracticeModeButtons::rbtGrpEinfachClick()
{
    m_state.practiceMode = PracticeMode::EasyGroups;
}

void PracticeModeButtons::rbtPseudorufzeichenClick()
{
    m_state.practiceMode = PracticeMode::SyntheticCalls;
}

} // namespace piltrane
