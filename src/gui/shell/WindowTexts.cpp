/*
 * Reads and writes the texts controls carry: captions, bubble hints and the Tag number kept in a
 * dynamic property. It also applies a whole text table to a window. applyTexts walks every child
 * widget, classifies it with controlKind and asks textAssignment whether its caption, its hint or
 * both come from the table. It then writes them through setCaption, setHint or the tab strip's own
 * texts. setCaption refits self-sizing labels through fitLabel. Hints live in a property as well
 * as in the tool tip, so showHints can switch tool tips off and on without losing the text.
 */
#include "gui/shell/WindowTexts.h"

#include "gui/shell/AccessibleTexts.h"
#include "gui/widgets/SpinSliderEdit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QVariant>

namespace piltrane {

int controlTag(const QObject* control)
{
    // A missing property gives an invalid QVariant, whose toInt is 0, the value for no Tag.
    return control->property(TagProperty).toInt();
}

ControlKind controlKind(const QWidget* control)
{
    // A top-level widget counts as a window whatever its class, so this test comes before the
    // class tests.
    if (control->isWindow())
        return ControlKind::Window;
    if (qobject_cast<const QTabBar*>(control))
        return ControlKind::TabStrip;
    if (qobject_cast<const SpinSliderEdit*>(control))
        return ControlKind::SpinEdit;
    if (qobject_cast<const QPlainTextEdit*>(control))
        return ControlKind::Memo;
    if (qobject_cast<const QScrollBar*>(control))
        return ControlKind::ScrollBar;
    if (qobject_cast<const QGroupBox*>(control))
        return ControlKind::GroupBox;
    if (qobject_cast<const QRadioButton*>(control))
        return ControlKind::RadioButton;
    if (qobject_cast<const QCheckBox*>(control))
        return ControlKind::CheckBox;
    if (qobject_cast<const QPushButton*>(control))
        return ControlKind::Button;
    // For example "pnlStatus" is a Panel, "lblName" a Label.
    if (qobject_cast<const QLabel*>(control))
        return control->objectName().startsWith(QLatin1String("pnl")) ? ControlKind::Panel : ControlKind::Label;
    return ControlKind::Other;
}

QString caption(const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    // QAbstractButton covers push buttons, radio buttons and check boxes in one branch.
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    return {};
}

void setCaption(QWidget* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
        fitLabel(label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        box->setTitle(text);
    }
}

void fitLabel(QLabel* label)
{
    if (!label->property(AutoSizeProperty).toBool())
        return;
    QRect geometry = label->geometry();
    if (label->wordWrap()) {
        // A word-wrapped label keeps its width; only its height follows the text at that width.
        geometry.setHeight(label->heightForWidth(geometry.width()));
    } else {
        const QSize size = label->sizeHint();
        // A right-aligned label keeps its right edge: at x 100 and width 50 (right edge 149), a
        // hint width of 80 moves the left edge to 149 + 1 - 80 = 70.
        if (label->alignment() & Qt::AlignRight)
            geometry.setLeft(geometry.right() + 1 - size.width());
        else
            geometry.setWidth(size.width());
        geometry.setHeight(size.height());
    }
    label->setGeometry(geometry);
}

QString hint(const QWidget* control)
{
    return control->property(HintProperty).toString();
}

void setHint(QWidget* control, const QString& text, bool shown)
{
    control->setProperty(HintProperty, text);
    // While hints are hidden the tool tip is empty, but the text stays in the property for
    // showHints and hint().
    control->setToolTip(shown ? text : QString());
    // The reader offers the hint also while bubble help is off.
    control->setAccessibleDescription(text);
}

void showHints(QWidget* window, bool shown)
{
    const auto apply = [shown](QWidget* control) {
        const QVariant text = control->property(HintProperty);
        // Controls that never had a hint set are skipped, so tool tips set some other way are left
        // alone.
        if (text.isValid())
            control->setToolTip(shown ? text.toString() : QString());
    };
    apply(window);
    for (QWidget* control : window->findChildren<QWidget*>())
        apply(control);
}

void applyTexts(QWidget* window, const TextResources& texts, bool hintsShown)
{
    // The window's own title is always loaded, even for Tag 0.
    window->setWindowTitle(texts.LoadText(controlTag(window)));
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const int tag = controlTag(control);
        const ControlKind kind = controlKind(control);
        const TextAssignment assignment = textAssignment(kind, tag);
        if (assignment.caption) {
            // A child that is itself a top-level window gets its title, not a caption.
            if (kind == ControlKind::Window) {
                control->setWindowTitle(texts.LoadText(tag));
            } else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
                // Tab i takes text number tag + i: Tag 500 with three tabs uses 500, 501 and 502.
                for (int i = 0; i < tabs->count(); ++i)
                    tabs->setTabText(i, texts.LoadText(tag + i));
            } else {
                setCaption(control, texts.LoadText(tag));
            }
        }
        if (assignment.hint)
            setHint(control, texts.hintFor(tag), hintsShown);
    }
    applyAccessibleTexts(window, texts);
}

} // namespace piltrane
