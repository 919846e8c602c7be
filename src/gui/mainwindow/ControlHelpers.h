#pragma once

#include "core/session/TriState.h"

#include <QAbstractButton>
#include <QColor>

class QCheckBox;

class QPlainTextEdit;
class QRadioButton;
class QWidget;

namespace piltrane {

class SpinSliderEdit;

/// Runs `slot` whenever `button` becomes checked, by the learner or by program: the click handler of a radio
/// button or check box that reacts only to being chosen.
template <typename Receiver> void connectChecked(QAbstractButton* button, Receiver* receiver, void (Receiver::*slot)())
{
    QObject::connect(button, &QAbstractButton::toggled, receiver, [receiver, slot](bool checked) {
        if (checked)
            (receiver->*slot)();
    });
}

/// Sets a radio button by program as a click would; unlike QAbstractButton::setChecked it can also uncheck the
/// checked button of an exclusive group, leaving none checked.
void setRadioChecked(QRadioButton* button, bool checked);

/// Lines of a memo as the learner counts them: none when it is empty.
int lineCount(const QPlainTextEdit* memo);

/// The state of a check box that may be greyed, in the program's terms; and back.
TriState triStateOf(const QCheckBox* box);
void setTriState(QCheckBox* box, TriState state);
/// A check box state as the settings file stores it: 0 unchecked, 1 checked, 2 greyed.
int storedCheckState(const QCheckBox* box);
/// Sets a check box to a state read from the settings file; any value but 0, 1 and 2 leaves it as it is.
void applyStoredCheckState(QCheckBox* box, int stored);

/// Sets the colour a control draws its text in.
void setTextColour(QWidget* control, const QColor& colour);
/// The text colours the window uses: grey for locked captions, the normal window and button texts.
QColor greyText();
QColor windowText();
QColor buttonText();

/// Enables or disables each control.
void setEnabled(std::initializer_list<QWidget*> controls, bool enabled);

/// Shows `value` in `field` without its change signal, unless `field` is the one the learner is typing in
/// (`editing`): a first digit may be below the range, and what is typed stays as typed.
void showQuietly(SpinSliderEdit* field, int value, const SpinSliderEdit* editing);

} // namespace piltrane
