#pragma once

#include <QAbstractButton>

class QPlainTextEdit;
class QRadioButton;

namespace piltrane {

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

} // namespace piltrane
