/*
 * Small stateless widget helpers for the window's pages. They set radio buttons and tri-state
 * check boxes by program and map check states to and from the settings file's numbers. They also
 * count memo lines, take text colours from the application palette, and write spin fields without
 * firing their change signals.
 */
#include "gui/mainwindow/ControlHelpers.h"

#include "core/settings/PracticeSettingsMapping.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace piltrane {

void setRadioChecked(QRadioButton* button, bool checked)
{
    // An unchanged state returns early, so no toggled signal is emitted.
    if (button->isChecked() == checked)
        return;
    if (checked) {
        button->setChecked(true);
        return;
    }
    // Qt refuses to uncheck the checked button of an exclusive group; lift the exclusivity for this one step.
    if (QButtonGroup* group = button->group(); group && group->exclusive()) {
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
    } else {
        // A button outside a group may still be auto-exclusive among its parent's children. That
        // flag is saved, lifted and put back as it was.
        const bool autoExclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(autoExclusive);
    }
}

int lineCount(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    // Examples: "a\nb" gives 1 + 1 = 2, "a\nb\n" gives 2 + 0 = 2, "\n" gives 1, and an empty memo
    // gives 0.
    if (text.isEmpty())
        return 0;
    // A line break at the very end opens no further line.
    return static_cast<int>(text.count(QLatin1Char('\n'))) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1);
}

TriState triStateOf(const QCheckBox* box)
{
    // PartiallyChecked maps to Greyed. Unchecked leaves the switch and reaches the final return.
    switch (box->checkState()) {
    case Qt::Checked:
        return TriState::Checked;
    case Qt::PartiallyChecked:
        return TriState::Greyed;
    case Qt::Unchecked:
        break;
    }
    return TriState::Unchecked;
}

void setTriState(QCheckBox* box, TriState state)
{
    switch (state) {
    case TriState::Checked:
        box->setCheckState(Qt::Checked);
        return;
    case TriState::Greyed:
        box->setCheckState(Qt::PartiallyChecked);
        return;
    case TriState::Unchecked:
        box->setCheckState(Qt::Unchecked);
        return;
    }
}

int storedCheckState(const QCheckBox* box)
{
    return storedTriState(triStateOf(box));
}

void applyStoredCheckState(QCheckBox* box, int stored)
{
    // The numbers mirror storedCheckState: 0 unchecked, 1 checked, 2 greyed.
    switch (stored) {
    case 0:
        setTriState(box, TriState::Unchecked);
        return;
    case 1:
        setTriState(box, TriState::Checked);
        return;
    case 2:
        setTriState(box, TriState::Greyed);
        return;
    default:
        return;
    }
}

void setTextColour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    // foregroundRole picks the role the control draws its text with. Only the control's own
    // palette copy changes.
    palette.setColor(control->foregroundRole(), colour);
    control->setPalette(palette);
}

QColor greyText()
{
    // These colours come from the application palette, so a control recoloured with setTextColour
    // does not affect them.
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

QColor windowText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

QColor buttonText()
{
    return QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
}

void setEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

void showQuietly(SpinSliderEdit* field, int value, const SpinSliderEdit* editing)
{
    // The field being typed in keeps its text: typing 1 toward 120 is not replaced by the model's
    // value.
    if (field == editing)
        return;
    const QSignalBlocker quiet(field);
    field->setValue(value);
}

} // namespace piltrane
