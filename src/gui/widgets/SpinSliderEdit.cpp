#include "gui/widgets/SpinSliderEdit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <cstdlib>

namespace piltrane {

namespace {

// A press on a button stays a click until the pointer has moved this far, so that a shaky hand does not
// cancel the auto-repeat even with a very sensitive slider.
constexpr int kDragStartPixels = 3;

} // namespace

SpinSliderEdit::SpinSliderEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    lineEdit()->setText(QString::number(m_minValue));
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinSliderEdit::onTextChanged);
}

int SpinSliderEdit::value() const
{
    bool ok = false;
    const int parsed = lineEdit()->text().toInt(&ok);
    return ok ? parsed : m_minValue;
}

void SpinSliderEdit::setValue(int value)
{
    showText(textFor(value));
}

void SpinSliderEdit::setMinValue(int minValue)
{
    m_minValue = minValue;
    m_maxValue = std::max(m_maxValue, minValue);
    clampShownNumber();
}

void SpinSliderEdit::setMaxValue(int maxValue)
{
    m_maxValue = maxValue;
    m_minValue = std::min(m_minValue, maxValue);
    clampShownNumber();
}

void SpinSliderEdit::setMaxLength(int digits)
{
    m_maxLength = std::max(0, digits);
}

void SpinSliderEdit::setEditorEnabled(bool enabled)
{
    m_editorEnabled = enabled;
    // A read-only line edit refuses every edit by the learner (keys, paste, cut, undo, input methods) but
    // still takes setText(), which the buttons, keys and slider use.
    lineEdit()->setReadOnly(!enabled);
}

void SpinSliderEdit::clear()
{
    if (m_editorEnabled)
        QAbstractSpinBox::clear();
}

void SpinSliderEdit::stepBy(int steps)
{
    showText(textFor(qint64(value()) + qint64(steps) * m_increment));
    // As in any spin box, the next keystroke replaces the stepped value.
    selectAll();
}

QSize SpinSliderEdit::sizeHint() const
{
    return hintFor(lineEdit()->sizeHint().height());
}

QSize SpinSliderEdit::minimumSizeHint() const
{
    return hintFor(lineEdit()->minimumSizeHint().height());
}

QValidator::State SpinSliderEdit::validate(QString& input, int& /*pos*/) const
{
    // Digits with an optional leading sign. "", "-" and "+" are the states on the way to a number.
    qsizetype digitsFrom = 0;
    if (input.startsWith(QLatin1Char('-')) || input.startsWith(QLatin1Char('+')))
        digitsFrom = 1;
    const qsizetype digits = input.size() - digitsFrom;
    for (qsizetype i = digitsFrom; i < input.size(); ++i) {
        if (input[i] < QLatin1Char('0') || input[i] > QLatin1Char('9'))
            return QValidator::Invalid;
    }
    if (m_maxLength > 0 && digits > m_maxLength)
        return QValidator::Invalid;
    return digits > 0 ? QValidator::Acceptable : QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled SpinSliderEdit::stepEnabled() const
{
    // A direction is enabled while stepping that way would change the text: at a bound the style greys the
    // arrow and the auto-repeat stops, but an empty or out-of-range text can still be stepped into range.
    const QString shown = lineEdit()->text();
    StepEnabled enabled = StepNone;
    if (textFor(qint64(value()) + m_increment) != shown)
        enabled |= StepUpEnabled;
    if (textFor(qint64(value()) - m_increment) != shown)
        enabled |= StepDownEnabled;
    return enabled;
}

bool SpinSliderEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The text area is a child line edit, so its double clicks never reach this widget's handlers.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit doubleClicked();
    return QAbstractSpinBox::eventFilter(watched, event);
}

void SpinSliderEdit::focusOutEvent(QFocusEvent* event)
{
    // Opening a context menu or switching to another window does not leave the field.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        setValue(value());
    QAbstractSpinBox::focusOutEvent(event);
}

void SpinSliderEdit::hideEvent(QHideEvent* event)
{
    endDrag();
    QAbstractSpinBox::hideEvent(event);
}

void SpinSliderEdit::mousePressEvent(QMouseEvent* event)
{
    // The base class steps once and starts its click auto-repeat (only when the step would change the text).
    QAbstractSpinBox::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isOnButton(event->position().toPoint())) {
        m_drag = DragState::Pressed;
        m_pressY = m_dragAnchorY = event->position().toPoint().y();
        event->accept();
    }
}

void SpinSliderEdit::mouseMoveEvent(QMouseEvent* event)
{
    const qint64 pixelsPerStep = std::abs(qint64(m_sliderSpeed));
    if (m_drag == DragState::Idle || pixelsPerStep == 0) {
        QAbstractSpinBox::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const int y = event->position().toPoint().y();
    if (m_drag == DragState::Pressed) {
        if (std::abs(m_pressY - y) < std::max<qint64>(pixelsPerStep, kDragStartPixels))
            return;
        // The base class ends its click auto-repeat on a release; hand it one so that the drag takes over.
        QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(), Qt::LeftButton,
                            Qt::NoButton, event->modifiers());
        QAbstractSpinBox::mouseReleaseEvent(&release);
        m_drag = DragState::Dragging;
        setCursor(Qt::SizeVerCursor);
    }
    // Up is positive. Truncation keeps a partial step for the next move.
    const qint64 steps = (m_dragAnchorY - y) / pixelsPerStep;
    if (steps != 0) {
        m_dragAnchorY -= int(steps * pixelsPerStep);
        stepBy(int(steps));
    }
}

void SpinSliderEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        endDrag();
    QAbstractSpinBox::mouseReleaseEvent(event);
}

void SpinSliderEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !isOnButton(event->position().toPoint())) {
        emit doubleClicked();
        event->accept();
        return;
    }
    // On a button: handled as a press, as in any spin box.
    QAbstractSpinBox::mouseDoubleClickEvent(event);
}

void SpinSliderEdit::onTextChanged()
{
    update(); // the arrows' enabled look follows the text
    emit changed();
}

QString SpinSliderEdit::textFor(qint64 value) const
{
    return QString::number(std::clamp<qint64>(value, m_minValue, m_maxValue));
}

void SpinSliderEdit::showText(const QString& text)
{
    // setText() with the same text would still move the cursor and drop the selection.
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void SpinSliderEdit::clampShownNumber()
{
    bool ok = false;
    const int shown = lineEdit()->text().toInt(&ok);
    if (ok && (shown < m_minValue || shown > m_maxValue))
        setValue(shown);
    updateGeometry();
    update();
}

bool SpinSliderEdit::isOnButton(const QPoint& pos) const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStyle::SubControl control = style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, pos, this);
    return control == QStyle::SC_SpinBoxUp || control == QStyle::SC_SpinBoxDown;
}

QSize SpinSliderEdit::hintFor(int editHeight) const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const int textWidth = std::max(metrics.horizontalAdvance(QString::number(m_minValue)),
                                   metrics.horizontalAdvance(QString::number(m_maxValue)));
    // A space and two pixels leave room for the cursor, as Qt's own spin boxes do.
    const QSize contents(textWidth + metrics.horizontalAdvance(QLatin1Char(' ')) + 2, editHeight);
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this);
}

void SpinSliderEdit::endDrag()
{
    if (m_drag == DragState::Dragging)
        unsetCursor();
    m_drag = DragState::Idle;
}

} // namespace piltrane
