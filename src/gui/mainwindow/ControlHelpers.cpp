#include "gui/mainwindow/ControlHelpers.h"

#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace piltrane {

void setRadioChecked(QRadioButton* button, bool checked)
{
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
        const bool autoExclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(autoExclusive);
    }
}

int lineCount(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return 0;
    // A line break at the very end opens no further line.
    return static_cast<int>(text.count(QLatin1Char('\n'))) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1);
}

} // namespace piltrane
