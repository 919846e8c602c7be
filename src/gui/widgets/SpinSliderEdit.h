#pragma once

#include <QAbstractSpinBox>

namespace piltrane {

/// Integer field with up and down buttons that double as a vertical slider.
///
/// The text is the state: value() parses it and setValue() writes it. While the learner types, the text may
/// hold a number outside minValue..maxValue (value() returns it as typed); leaving the field clamps it.
///
/// Mouse: pressing a button steps once and auto-repeats while held, like any spin box. Dragging vertically
/// from a button (once the pointer has moved |sliderSpeed| pixels, and at least a few) turns the press into
/// a slider: every |sliderSpeed| pixels up adds one increment, every |sliderSpeed| pixels down subtracts one.
/// Keys: Up/Down step by one increment, PageUp/PageDown by ten; the wheel steps too.
///
/// Signals:
/// - changed() is emitted synchronously, before the call that caused it returns, whenever the text changes:
///   typing, setValue(), a button, a key, the wheel, a drag, the clamp on leaving the field, or a range
///   change that clamps the shown number. It is not emitted when the text stays the same.
/// - doubleClicked() is emitted when the text area is double-clicked with the left button. A double click on
///   a button is a second press (it steps), not a double click of the field.
///
/// In .ui forms set minValue and maxValue before value: uic applies properties in file order, and value is
/// clamped to the range known at that moment. The defaults are 0..100, increment 1, sliderSpeed 5, no digit
/// limit, editor enabled, value 0.
///
/// All methods: UI thread only.
class SpinSliderEdit : public QAbstractSpinBox
{
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int increment READ increment WRITE setIncrement)
    Q_PROPERTY(int sliderSpeed READ sliderSpeed WRITE setSliderSpeed)
    Q_PROPERTY(int maxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(bool editorEnabled READ editorEnabled WRITE setEditorEnabled)
    // Last, so that Designer writes it after the range.
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY changed USER true)

public:
    explicit SpinSliderEdit(QWidget* parent = nullptr);

    /// The text as an integer, not clamped. Text that is no integer (empty, a lone sign, a number beyond the
    /// range of int) reads as minValue.
    int value() const;

    int minValue() const { return m_minValue; }
    /// Raises maxValue to it if needed. Clamps a shown number below it (emits changed()).
    void setMinValue(int minValue);
    int maxValue() const { return m_maxValue; }
    /// Lowers minValue to it if needed. Clamps a shown number above it (emits changed()).
    void setMaxValue(int maxValue);

    /// Added by the up button and the Up key, subtracted by the down button and the Down key.
    int increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }

    /// Pixels of vertical drag per increment; only the absolute value counts (up always increases).
    /// 0 turns the slider off.
    int sliderSpeed() const { return m_sliderSpeed; }
    void setSliderSpeed(int pixelsPerIncrement) { m_sliderSpeed = pixelsPerIncrement; }

    /// Most digits the learner can type (a sign is extra); 0 means no limit. Never shortens the text and
    /// does not limit setValue().
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int digits);

    /// False refuses typing, pasting, cutting and deleting; the buttons, keys, wheel and slider still work.
    bool editorEnabled() const { return m_editorEnabled; }
    void setEditorEnabled(bool enabled);

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    /// Clamps to minValue..maxValue and shows the result; emits changed() if that changes the text.
    void setValue(int value);
    /// Empties the text like the learner's Ctrl+U; refused while the editor is disabled.
    void clear() override;

signals:
    /// The text changed (see the class comment for every cause). value() already reads the new text.
    void changed();
    /// The learner double-clicked the text area.
    void doubleClicked();

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    StepEnabled stepEnabled() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class DragState
    {
        Idle,
        Pressed,
        Dragging
    };

    void onTextChanged();
    /// The text setValue(value) would show: value clamped to the range.
    QString textFor(qint64 value) const;
    void showText(const QString& text);
    void clampShownNumber();
    bool isOnButton(const QPoint& pos) const;
    QSize hintFor(int editHeight) const;
    void endDrag();

    int m_minValue = 0;
    int m_maxValue = 100;
    int m_increment = 1;
    int m_sliderSpeed = 5;
    int m_maxLength = 0;
    bool m_editorEnabled = true;

    DragState m_drag = DragState::Idle;
    int m_pressY = 0;
    /// Where the last drag step was taken; the next step is |sliderSpeed| pixels away from it.
    int m_dragAnchorY = 0;
};

} // namespace piltrane
