#include "gui/shell/AccessibleTexts.h"

#include "core/text/TextResources.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QAbstractItemView>
#include <QTextDocument>

#include <algorithm>

namespace piltrane {

namespace {

/// A control whose name is not its caption. `window` is the object name of its window, or null for any.
struct NamedControl
{
    const char* window;
    const char* control;
    int text;
};

// clang-format off
const NamedControl NamedControls[] = {
    {"TfrmCW", "spnLekt", 9410},        {"TfrmCW", "spnGrpMin", 9411},      {"TfrmCW", "spnGrpMax", 9412},
    {"TfrmCW", "spnAnteil", 9413},      {"TfrmCW", "scrWort", 9414},        {"TfrmCW", "spnRatio", 9415},
    {"TfrmCW", "spnStrLg", 9416},       {"TfrmCW", "spnZA", 9417},          {"TfrmCW", "spnWA", 9418},
    {"TfrmCW", "spnFarnswBpm", 9419},   {"TfrmCW", "spnFarnswWpm", 9420},   {"TfrmCW", "spnGruppenZahl", 9421},
    {"TfrmCW", "memKontrolle", 9422},   {"TfrmCW", "memEdit", 9423},
    // The character-set combo boxes show their characters; the reader says which set they are.
    {"TfrmCW", "cmbBu", 9424},          {"TfrmCW", "cmbUml", 9425},         {"TfrmCW", "cmbZi", 9426},
    {"TfrmCW", "cmbSatzZ", 9427},       {"TfrmCW", "cmbSonderZ", 9428},
    {"TfrmCW", "ckbBu1", 9430},         {"TfrmCW", "ckbUml1", 9431},        {"TfrmCW", "ckbZi1", 9432},
    {"TfrmCW", "ckbSatzZ1", 9433},      {"TfrmCW", "ckbSonder1", 9434},
    {"TfrmCW", "ckbBu2", 9435},         {"TfrmCW", "ckbUml2", 9436},        {"TfrmCW", "ckbZi2", 9437},
    {"TfrmCW", "ckbSatzZ2", 9438},      {"TfrmCW", "ckbSonder2", 9439},
    {"TfrmCW", "spnFrnStdBpM", 9440},   {"TfrmCW", "spnFrnStdWpM", 9441},   {"TfrmCW", "spnTon", 9442},
    {"TfrmCW", "spnBpm", 9443},         {"TfrmCW", "spnWPM", 9444},         {"TfrmCW", "spnDeltaBpm", 9445},
    {"TfrmCW", "spnDeltaWpM", 9446},    {"TfrmCW", "spnDeltaSek", 9447},
    // The timbres' captions are their short forms.
    {"TfrmCW", "rbtTon1", 9470},        {"TfrmCW", "rbtTon2", 9471},        {"TfrmCW", "rbtTon3", 9472},
    {"TfrmCW", "rbtTon4", 9473},
    {"TfrmCW", "Image2", 9450},         {"TfrmCwSplash", "Image2", 9451},
    {"frmCopyCheck", "txtResult", 9452}, {"frmCopyCheck", "tabPages", 9454},
    {"frmCopyCheck", "tblThisRun", 9455}, {"frmCopyCheck", "tblAllRuns", 9456},
    // The plots are named by their titles.
    {"frmCopyCheck", "chvRuns", 9640},  {"frmCopyCheck", "chvCharacters", 9641},
    {"frmLessonEdit", "StringGrid1", 9458},
};

/// Descriptions of controls that have no hint.
const NamedControl DescribedControls[] = {
    {"TfrmCW", "Image2", 9460},         {"TfrmCwSplash", "Image2", 9461},
};

/// Value labels and the label that says what they count.
struct ValueLabel
{
    const char* value;
    const char* caption;
};

const ValueLabel ValueLabels[] = {
    {"lblZeichenZahl", "lblZeichenCpt"}, {"lblGruppenZahl", "lblGruppenCpt"}, {"lblZeit", "lblBpmZeitCpt"},
    {"lblBpmSoll", "lblBpmSollCpt"},     {"lblBpmIst", "lblBpmIstCpt"},       {"lblZlZahl", "lblZlZl"},
};
// clang-format on

/// The copy check's accuracy says what it is itself; the reader adds that it is the result.
constexpr char AccuracyLabel[] = "lblAccuracy";
constexpr int ResultCaptionText = 9613;

QString withoutAccelerator(const QString& text)
{
    QString plain = text;
    plain.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return plain;
}

/// A caption as a name: without accelerator, line breaks and a closing colon.
QString captionAsName(const QString& caption)
{
    QString name = withoutAccelerator(caption).simplified();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

/// Whether the control shows a caption that Qt reads as its name.
bool hasOwnCaption(const QWidget* control)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return !button->text().trimmed().isEmpty();
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return !box->title().trimmed().isEmpty();
    return qobject_cast<const QLabel*>(control) != nullptr;
}

int tableText(const NamedControl* begin, const NamedControl* end, const QWidget* control)
{
    const QString windowName = control->window()->objectName();
    for (const NamedControl* entry = begin; entry != end; ++entry) {
        if (control->objectName() == QLatin1String(entry->control) &&
            (!entry->window || windowName == QLatin1String(entry->window)))
            return entry->text;
    }
    return 0;
}

QString plainText(const QLabel* label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::PlainText || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

/// The label that says what `value` counts, or null.
const QLabel* captionLabelOf(const QLabel* value)
{
    for (const ValueLabel& entry : ValueLabels) {
        if (value->objectName() == QLatin1String(entry.value))
            return value->window()->findChild<const QLabel*>(QLatin1String(entry.caption));
    }
    return nullptr;
}

/// A value label read with what it counts: "Characters: 42"; only the caption while it shows nothing. The
/// caption is read when the label is, so a caption changed with the speed unit is read as shown.
class ValueLabelAccessible : public QAccessibleWidget
{
public:
    explicit ValueLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* label = static_cast<const QLabel*>(widget());
        const QString value = plainText(label).simplified();
        if (t == QAccessible::Name) {
            const QLabel* captionLabel = captionLabelOf(label);
            const QString caption =
                captionLabel ? captionAsName(captionLabel->text()) : label->property(ValueCaptionProperty).toString();
            if (caption.isEmpty())
                return value;
            return value.isEmpty() ? caption : QStringLiteral("%1: %2").arg(caption, value);
        }
        if (t == QAccessible::Value)
            return value;
        return QAccessibleWidget::text(t);
    }
};

/// A combo box read by its name. Qt's own reading on Linux names a combo box by the text it shows and leaves the
/// name to a buddy label, which the character-set boxes do not have; their content says nothing about which set
/// they hold.
class NamedComboAccessible : public QAccessibleWidget
{
public:
    explicit NamedComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value || (t == QAccessible::Name && combo()->accessibleName().isEmpty()))
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        st.expanded = combo()->view() && combo()->view()->isVisible();
        st.editable = combo()->isEditable();
        return st;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& actionName) override
    {
        if (actionName != showMenuAction() && actionName != pressAction())
            return;
        if (combo()->view() && combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

bool isValueLabel(const QObject* object)
{
    if (!qobject_cast<const QLabel*>(object))
        return false;
    const QString name = object->objectName();
    if (name == QLatin1String(AccuracyLabel))
        return true;
    return std::any_of(std::begin(ValueLabels), std::end(ValueLabels),
                       [&name](const ValueLabel& entry) { return name == QLatin1String(entry.value); });
}

QAccessibleInterface* namingFactory(const QString& className, QObject* object)
{
    Q_UNUSED(className)
    if (isValueLabel(object))
        return new ValueLabelAccessible(static_cast<QLabel*>(object));
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return new NamedComboAccessible(combo);
    return nullptr;
}

/// Makes the reader take `control` through namingFactory even when Qt's own reading was made for it before the
/// factory was installed (an event sent while the window was built).
template <typename Accessible> void readThroughFactory(QWidget* control)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    if (iface && !dynamic_cast<Accessible*>(iface))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

} // namespace

void installValueLabelReading()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(namingFactory);
}

void applyAccessibleTexts(QWidget* window, const TextResources& texts)
{
    installValueLabelReading();
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    QHash<const QWidget*, const QLabel*> labelOf;
    for (QWidget* control : controls) {
        if (auto* label = qobject_cast<QLabel*>(control); label && label->buddy())
            labelOf.insert(label->buddy(), label);
    }
    for (QWidget* control : controls) {
        if (const int number = tableText(std::begin(NamedControls), std::end(NamedControls), control))
            control->setAccessibleName(texts.LoadText(number));
        else if (const QLabel* label = labelOf.value(control); label && !hasOwnCaption(control))
            control->setAccessibleName(captionAsName(label->text()));
        if (const int number = tableText(std::begin(DescribedControls), std::end(DescribedControls), control))
            control->setAccessibleDescription(texts.LoadText(number));
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            readThroughFactory<NamedComboAccessible>(combo);
            // The field of an editable combo box is what the keyboard reaches: it has the box's name.
            if (combo->lineEdit())
                combo->lineEdit()->setAccessibleName(combo->accessibleName());
        }
        // A plot's drawing area takes the keyboard for the plot.
        if (auto* view = qobject_cast<QGraphicsView*>(control); view && view->viewport()->accessibleName().isEmpty())
            view->viewport()->setAccessibleName(view->accessibleName());
        if (isValueLabel(control))
            readThroughFactory<ValueLabelAccessible>(control);
    }
    // A text field's scroll bars are read as part of it.
    for (auto* area : window->findChildren<QAbstractScrollArea*>()) {
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            if (bar && bar->accessibleName().isEmpty())
                bar->setAccessibleName(area->accessibleName());
        }
    }
    if (auto* accuracy = window->findChild<QLabel*>(QLatin1String(AccuracyLabel)))
        accuracy->setProperty(ValueCaptionProperty, texts.LoadText(ResultCaptionText));
}

QString previewName(const QString& caption, const TextResources& texts)
{
    static const QHash<QString, int> prosigns{
        {QStringLiteral("[CT]"), PreviewStartSignalText},  {QStringLiteral("[KA]"), PreviewStartSignalText},
        {QStringLiteral("[AR]"), PreviewEndOfMessageText}, {QStringLiteral("[SK]"), PreviewEndOfWorkText},
        {QStringLiteral("[AS]"), PreviewWaitText},         {QStringLiteral("[VE]"), PreviewUnderstoodText},
    };
    const QString shown = caption.trimmed();
    if (shown.isEmpty())
        return {};
    QString bracketed = shown;
    if (bracketed.startsWith(QLatin1Char('<')) && bracketed.endsWith(QLatin1Char('>')))
        bracketed = QLatin1Char('[') + bracketed.mid(1, bracketed.size() - 2) + QLatin1Char(']');
    if (const int number = prosigns.value(bracketed.toUpper()))
        return texts.LoadText(number);
    if (shown.size() == 1 && shown.at(0).isLetter())
        return texts.LoadText(PreviewLetterText).arg(shown);
    if (shown.size() == 1 && shown.at(0).isDigit())
        return texts.LoadText(PreviewDigitText).arg(shown);
    return texts.LoadText(PreviewSignText).arg(shown);
}

} // namespace piltrane
