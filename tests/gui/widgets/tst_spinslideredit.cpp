/*
 * Drives a SpinSliderEdit through simulated keys, clicks, held buttons, drags and focus changes,
 * and checks the text it shows together with the sequence of changed() signals. Each test builds a
 * fresh window in init: a spin box with range 0 to 100, increment 2, slider speed 5 and value 50,
 * plus a line edit to take the focus. changed() is connected to a handler that records the text
 * into m_seen. retype puts a chosen text in place and empties m_seen, so each test compares only
 * the signals its own action caused. cleanup deletes the window.
 */
#include "gui/widgets/SpinSliderEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <climits>
#include <memory>

using namespace piltrane;

namespace {

// Which spin button buttonCentre locates; also a data column for the hold and drag tests.
enum class Button
{
    Up,
    Down
};

// How clampsWhenLeft moves the focus away: inside the window by Tab or a click, or by activating a
// second top-level window.
enum class Leave
{
    TabKey,
    ClickElsewhere,
    OtherWindow
};

// The single step taken in buttonsAndKeysStep, by a button click or a key.
enum class Step
{
    UpButton,
    DownButton,
    UpKey,
    DownKey,
    PageUpKey,
    PageDownKey
};

// Actions for editorDisabledBlocksOnlyEditing: the first five edit the text, the last three step
// the value.
enum class Act
{
    TypeDigit,
    Paste,
    Cut,
    Backspace,
    Delete,
    UpButton,
    DownKey,
    DragUp
};

// Where doubleClick sends its double click.
enum class Where
{
    Text,
    UpButton
};

} // namespace

// QTest::addColumn needs each column type known to the meta-type system, so the local enums are
// declared here.
Q_DECLARE_METATYPE(Button)
Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(Where)

class SpinSliderEditTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsTypedText_data();
    void readsTypedText();
    void typingAcceptsOnlyIntegers_data();
    void typingAcceptsOnlyIntegers();
    void setValueClamps_data();
    void setValueClamps();
    void changeSignalOnlyWhenTextChanges_data();
    void changeSignalOnlyWhenTextChanges();
    void clampsWhenLeft_data();
    void clampsWhenLeft();
    void buttonsAndKeysStep_data();
    void buttonsAndKeysStep();
    void holdingButtonRepeats_data();
    void holdingButtonRepeats();
    void dragOnButtons_data();
    void dragOnButtons();
    void editorDisabledBlocksOnlyEditing_data();
    void editorDisabledBlocksOnlyEditing();
    void doubleClick_data();
    void doubleClick();
    void propertiesByName_data();
    void propertiesByName();

private:
    // The line edit found among the spin box's children; clicks meant for the text go to it
    // directly.
    QLineEdit* textArea() const { return m_spin->findChild<QLineEdit*>(); }
    QPoint buttonCentre(Button button) const;
    /// Clicks into the text, selects all and types `text` as the learner would; forgets the changes it made.
    void retype(const QString& text);

    // Owns the whole widget tree; m_spin and m_other are its children and are deleted with it.
    std::unique_ptr<QWidget> m_window;
    SpinSliderEdit* m_spin = nullptr;
    // A second focusable widget in the same window, where the focus goes when the spin box is
    // left.
    QLineEdit* m_other = nullptr;
    /// The text at each changed(), read inside the handler as the program's handlers do.
    QStringList m_seen;
};

void SpinSliderEditTest::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 100);
    m_spin = new SpinSliderEdit(m_window.get());
    m_spin->setObjectName("spnTest");
    // The smallest size the forms use.
    m_spin->setGeometry(10, 10, 50, 22);
    m_spin->setMinValue(0);
    m_spin->setMaxValue(100);
    m_spin->setIncrement(2);
    m_spin->setSliderSpeed(5);
    m_spin->setValue(50);
    m_other = new QLineEdit(m_window.get());
    m_other->setGeometry(10, 50, 100, 22);
    m_window->show();
    // The focus tests depend on an active window, so each test waits for it before going on.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    m_seen.clear();
    // Connected after the setters above, so the setup's own changes are never recorded.
    connect(m_spin, &SpinSliderEdit::changed, this, [this] { m_seen << m_spin->text(); });
}

void SpinSliderEditTest::cleanup()
{
    // Deleting the window deletes both children, so the raw pointers are reset rather than left
    // pointing at freed widgets.
    m_window.reset();
    m_spin = nullptr;
    m_other = nullptr;
}

QPoint SpinSliderEditTest::buttonCentre(Button button) const
{
    // Where the style draws the button, so the test follows the look of the platform.
    QStyleOptionSpinBox option;
    option.initFrom(m_spin);
    // The sub-controls and frame are set as a framed spin box has them, because the style places
    // the buttons relative to them; the rectangle is in m_spin's coordinates, where the mouse
    // helpers deliver their events.
    option.subControls =
        QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.frame = true;
    const auto control = button == Button::Up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
    return m_spin->style()->subControlRect(QStyle::CC_SpinBox, &option, control, m_spin).center();
}

void SpinSliderEditTest::retype(const QString& text)
{
    // The click puts the focus in the text; Ctrl+A then Backspace empty it, so the typed text
    // replaces the old value instead of being appended.
    QTest::mouseClick(textArea(), Qt::LeftButton);
    QTest::keyClick(m_spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_spin, Qt::Key_Backspace);
    QTest::keyClicks(m_spin, text);
    // Confirms every character was accepted, so callers can rely on the exact text.
    QCOMPARE(m_spin->text(), text);
    m_seen.clear();
}

void SpinSliderEditTest::readsTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");

    // value() returns the typed integer even outside the range; text holding no number, or one too
    // large for int, reads as the minimum.
    QTest::newRow("in range") << "42" << 42;
    QTest::newRow("negative") << "-7" << -7;
    QTest::newRow("below range, as typed") << "-50" << -50;
    QTest::newRow("above range, as typed") << "150" << 150;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("empty reads as min") << "" << -10;
    QTest::newRow("lone minus reads as min") << "-" << -10;
    QTest::newRow("lone plus reads as min") << "+" << -10;
    QTest::newRow("beyond int reads as min") << "99999999999" << -10;
}

void SpinSliderEditTest::readsTypedText()
{
    QFETCH(QString, typed);
    QFETCH(int, expected);
    // The minimum is -10 rather than 0, so falling back to it cannot be mistaken for a parsed
    // zero.
    m_spin->setMinValue(-10);

    retype(typed);

    QCOMPARE(m_spin->value(), expected);
    QCOMPARE(m_spin->text(), typed);
}

// Each accepted key adds one entry to seen, so a refused key leaves no trace. With a limit of 3,
// maxLength counts digits only: "-123" is accepted whole, while "12345" stops at "123". A limit of
// 0 means no limit.
void SpinSliderEditTest::typingAcceptsOnlyIntegers_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("seen");

    QTest::newRow("digits") << 0 << "123" << QStringList{"1", "12", "123"};
    QTest::newRow("letter refused") << 0 << "4a2" << QStringList{"4", "42"};
    QTest::newRow("space refused") << 0 << "4 2" << QStringList{"4", "42"};
    QTest::newRow("decimal point refused") << 0 << "4.5" << QStringList{"4", "45"};
    QTest::newRow("sign only in front") << 0 << "-4-2" << QStringList{"-", "-4", "-42"};
    QTest::newRow("max length stops digits") << 3 << "12345" << QStringList{"1", "12", "123"};
    QTest::newRow("sign beyond max length") << 3 << "-123" << QStringList{"-", "-1", "-12", "-123"};
    QTest::newRow("no limit") << 0 << "1234567" << QStringList{"1", "12", "123", "1234", "12345", "123456", "1234567"};
}

void SpinSliderEditTest::typingAcceptsOnlyIntegers()
{
    QFETCH(int, maxLength);
    QFETCH(QString, keys);
    QFETCH(QStringList, seen);
    m_spin->setMaxLength(maxLength);
    // An empty retype leaves the focus in an empty field with nothing recorded.
    retype("");

    QTest::keyClicks(m_spin, keys);

    QCOMPARE(m_seen, seen);
    // The last accepted text is also what is shown, so the refused keys did not alter it.
    QCOMPARE(m_spin->text(), seen.last());
}

void SpinSliderEditTest::setValueClamps_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("shown");

    // With the range set to 10..600, the extremes of int must clamp like any other value outside
    // the range.
    QTest::newRow("lowest int") << INT_MIN << "10";
    QTest::newRow("below min") << 9 << "10";
    QTest::newRow("min") << 10 << "10";
    QTest::newRow("inside") << 300 << "300";
    QTest::newRow("max") << 600 << "600";
    QTest::newRow("above max") << 601 << "600";
    QTest::newRow("highest int") << INT_MAX << "600";
}

void SpinSliderEditTest::setValueClamps()
{
    QFETCH(int, set);
    QFETCH(QString, shown);
    m_spin->setMinValue(10);
    m_spin->setMaxValue(600);
    m_spin->setValue(45);
    m_seen.clear();

    m_spin->setValue(set);

    // The handler ran before setValue returned and already saw the clamped text.
    QCOMPARE(m_seen, QStringList{shown});
    QCOMPARE(m_spin->text(), shown);
    // value() agrees with the clamped text once it is shown.
    QCOMPARE(m_spin->value(), shown.toInt());
}

void SpinSliderEditTest::changeSignalOnlyWhenTextChanges_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("setter");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QStringList>("seen");

    // changed() follows the shown text, not the call. Setting 150 while 100 already shows at the
    // maximum of 100 clamps to the same text and emits nothing. Moving a bound past the value
    // drags the value along and emits once. Widening the range or changing the increment leaves
    // the text alone.
    QTest::newRow("value changes") << 50 << "value" << 60 << QStringList{"60"};
    QTest::newRow("same value") << 50 << "value" << 50 << QStringList{};
    QTest::newRow("clamped to the shown value") << 100 << "value" << 150 << QStringList{};
    QTest::newRow("min raised above value") << 50 << "minValue" << 70 << QStringList{"70"};
    QTest::newRow("max lowered below value") << 50 << "maxValue" << 30 << QStringList{"30"};
    QTest::newRow("range widened") << 50 << "maxValue" << 200 << QStringList{};
    QTest::newRow("increment") << 50 << "increment" << 7 << QStringList{};
}

void SpinSliderEditTest::changeSignalOnlyWhenTextChanges()
{
    QFETCH(int, start);
    QFETCH(QString, setter);
    QFETCH(int, argument);
    QFETCH(QStringList, seen);
    m_spin->setValue(start);
    m_seen.clear();

    if (setter == "value")
        m_spin->setValue(argument);
    else if (setter == "minValue")
        m_spin->setMinValue(argument);
    else if (setter == "maxValue")
        m_spin->setMaxValue(argument);
    else
        m_spin->setIncrement(argument);

    QCOMPARE(m_seen, seen);
    // With no signal, the text must still be the starting value.
    QCOMPARE(m_spin->text(), seen.isEmpty() ? QString::number(start) : seen.last());
}

void SpinSliderEditTest::clampsWhenLeft_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Leave>("leave");
    QTest::addColumn<QString>("shown");

    // Leaving the field inside the window clamps the typed text into 10..600 and rewrites it in
    // plain form, so "0070" becomes "70". Empty text and a lone minus become the minimum.
    // Activating another window does not count as leaving, so "700" stays as typed.
    QTest::newRow("above max, tab") << "700" << Leave::TabKey << "600";
    QTest::newRow("above max, click") << "700" << Leave::ClickElsewhere << "600";
    QTest::newRow("below min") << "5" << Leave::TabKey << "10";
    QTest::newRow("negative") << "-20" << Leave::TabKey << "10";
    QTest::newRow("empty becomes min") << "" << Leave::TabKey << "10";
    QTest::newRow("lone minus becomes min") << "-" << Leave::ClickElsewhere << "10";
    QTest::newRow("leading zeros tidied") << "0070" << Leave::TabKey << "70";
    QTest::newRow("in range untouched") << "300" << Leave::TabKey << "300";
    QTest::newRow("other window is no leaving") << "700" << Leave::OtherWindow << "700";
}

void SpinSliderEditTest::clampsWhenLeft()
{
    QFETCH(QString, typed);
    QFETCH(Leave, leave);
    QFETCH(QString, shown);
    m_spin->setMinValue(10);
    m_spin->setMaxValue(600);
    retype(typed);
    // The focus must be in the spin box, or moving it away would prove nothing.
    QVERIFY(m_spin->hasFocus());

    // Declared before the switch so it outlives the checks; it is shown only in the OtherWindow
    // row.
    QWidget otherWindow;
    switch (leave) {
    case Leave::TabKey:
        QTest::keyClick(m_spin, Qt::Key_Tab);
        QVERIFY(m_other->hasFocus());
        break;
    case Leave::ClickElsewhere:
        QTest::mouseClick(m_other, Qt::LeftButton);
        QVERIFY(m_other->hasFocus());
        break;
    case Leave::OtherWindow:
        otherWindow.show();
        otherWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
        break;
    }

    QCOMPARE(m_spin->text(), shown);
    // Exactly one changed() when clamping altered the text, none when the text was already tidy.
    QCOMPARE(m_seen, shown == typed ? QStringList{} : QStringList{shown});
}

void SpinSliderEditTest::buttonsAndKeysStep_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("shown");

    // Each step moves by the increment of 2; Page Up and Page Down move by ten increments, 20. The
    // step starts from the typed value and the result is then clamped: 150 down gives 148, clamped
    // to 100; -9 up gives -7, clamped to 0. Empty text counts as the minimum 0, so up gives 2 and
    // down gives -2, clamped to 0.
    QTest::newRow("up button") << "50" << Step::UpButton << "52";
    QTest::newRow("down button") << "50" << Step::DownButton << "48";
    QTest::newRow("up key") << "50" << Step::UpKey << "52";
    QTest::newRow("down key") << "50" << Step::DownKey << "48";
    QTest::newRow("page up, ten increments") << "50" << Step::PageUpKey << "70";
    QTest::newRow("page down, ten increments") << "50" << Step::PageDownKey << "30";
    QTest::newRow("up button clamps to max") << "99" << Step::UpButton << "100";
    QTest::newRow("up button at max") << "100" << Step::UpButton << "100";
    QTest::newRow("up key at max") << "100" << Step::UpKey << "100";
    QTest::newRow("down key clamps to min") << "1" << Step::DownKey << "0";
    QTest::newRow("down button at min") << "0" << Step::DownButton << "0";
    QTest::newRow("up from typed above max") << "150" << Step::UpKey << "100";
    QTest::newRow("down from typed above max") << "150" << Step::DownButton << "100";
    QTest::newRow("up from typed below min") << "-9" << Step::UpButton << "0";
    QTest::newRow("up from empty: min plus increment") << "" << Step::UpButton << "2";
    QTest::newRow("down from empty: min") << "" << Step::DownKey << "0";
}

void SpinSliderEditTest::buttonsAndKeysStep()
{
    QFETCH(QString, typed);
    QFETCH(Step, step);
    QFETCH(QString, shown);
    retype(typed);

    switch (step) {
    case Step::UpButton:
        // The click goes to m_spin itself at the button's position, not to a child widget.
        QTest::mouseClick(m_spin, Qt::LeftButton, {}, buttonCentre(Button::Up));
        break;
    case Step::DownButton:
        QTest::mouseClick(m_spin, Qt::LeftButton, {}, buttonCentre(Button::Down));
        break;
    case Step::UpKey:
        QTest::keyClick(m_spin, Qt::Key_Up);
        break;
    case Step::DownKey:
        QTest::keyClick(m_spin, Qt::Key_Down);
        break;
    case Step::PageUpKey:
        QTest::keyClick(m_spin, Qt::Key_PageUp);
        break;
    case Step::PageDownKey:
        QTest::keyClick(m_spin, Qt::Key_PageDown);
        break;
    }

    QCOMPARE(m_spin->text(), shown);
    QCOMPARE(m_seen, shown == typed ? QStringList{} : QStringList{shown});
}

void SpinSliderEditTest::holdingButtonRepeats_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<Button>("button");
    QTest::addColumn<QStringList>("seen");

    // Holding a button repeats the step up to the bound. At 100 or 0 the text stops changing, so
    // no further signals follow and the list ends there.
    QTest::newRow("up to max") << 92 << Button::Up << QStringList{"94", "96", "98", "100"};
    QTest::newRow("down to min") << 7 << Button::Down << QStringList{"5", "3", "1", "0"};
}

void SpinSliderEditTest::holdingButtonRepeats()
{
    QFETCH(int, start);
    QFETCH(Button, button);
    QFETCH(QStringList, seen);
    m_spin->setValue(start);
    m_seen.clear();

    QTest::mousePress(m_spin, Qt::LeftButton, {}, buttonCentre(button));
    // QTRY_COMPARE keeps the event loop running so the repeats can fire while the button stays
    // pressed.
    QTRY_COMPARE(m_seen, seen);
    QTest::mouseRelease(m_spin, Qt::LeftButton, {}, buttonCentre(button));

    QCOMPARE(m_spin->text(), seen.last());
}

void SpinSliderEditTest::dragOnButtons_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("start");
    QTest::addColumn<Button>("button");
    QTest::addColumn<QList<int>>("moves"); // y of each move from the press point; negative is up
    QTest::addColumn<QStringList>("seen"); // the press steps first, as a click does
    QTest::addColumn<bool>("dragging");

    // The press steps once, as a click does. Vertical motion then moves one increment per |speed|
    // pixels, and upward raises the value whichever button was pressed. Leftover pixels carry
    // over: at speed 5, moves to -7, -9 and -10 are 7, 2 and 1 pixels, so steps fall at 5 and 10
    // pixels in total, giving 52, 54 and 56. After clamping at 100, 5 pixels back down already
    // give 98.
    QTest::newRow("up three increments") << 5 << 50 << Button::Up << QList<int>{-15} << QStringList{"52", "58"} << true;
    QTest::newRow("negative speed, up") << -5 << 50 << Button::Up << QList<int>{-15} << QStringList{"52", "58"} << true;
    QTest::newRow("down three increments")
        << 5 << 50 << Button::Down << QList<int>{15} << QStringList{"48", "42"} << true;
    QTest::newRow("negative speed, down")
        << -5 << 50 << Button::Down << QList<int>{15} << QStringList{"48", "42"} << true;
    QTest::newRow("up from the down button")
        << 5 << 50 << Button::Down << QList<int>{-10} << QStringList{"48", "52"} << true;
    QTest::newRow("partial increment waits")
        << 5 << 50 << Button::Up << QList<int>{-7, -9, -10} << QStringList{"52", "54", "56"} << true;
    QTest::newRow("step by step") << 5 << 50 << Button::Up << QList<int>{-5, -10, -15}
                                  << QStringList{"52", "54", "56", "58"} << true;
    QTest::newRow("slow slider") << 20 << 50 << Button::Up << QList<int>{-19, -40} << QStringList{"52", "56"} << true;
    QTest::newRow("clamps at max, turns back at once")
        << 5 << 94 << Button::Up << QList<int>{-20, -15} << QStringList{"96", "100", "98"} << true;
    QTest::newRow("clamps at min") << 5 << 4 << Button::Down << QList<int>{50} << QStringList{"2", "0"} << true;
    // Moves of 2 pixels at speed 1 stay a click, and speed 0 turns the slider off; in both cases
    // only the press step happens.
    QTest::newRow("a shaky click stays a click")
        << 1 << 50 << Button::Up << QList<int>{-2, 2} << QStringList{"52"} << false;
    QTest::newRow("zero speed: no slider") << 0 << 50 << Button::Up << QList<int>{-30} << QStringList{"52"} << false;
}

void SpinSliderEditTest::dragOnButtons()
{
    QFETCH(int, speed);
    QFETCH(int, start);
    QFETCH(Button, button);
    QFETCH(QList<int>, moves);
    QFETCH(QStringList, seen);
    QFETCH(bool, dragging);
    m_spin->setSliderSpeed(speed);
    m_spin->setValue(start);
    m_seen.clear();
    const QPoint press = buttonCentre(button);

    QTest::mousePress(m_spin, Qt::LeftButton, {}, press);
    for (int dy : moves)
        QTest::mouseMove(m_spin, press + QPoint(0, dy));
    // The vertical resize cursor shows only during a drag, so it is checked before the release,
    // which must bring back the arrow.
    QCOMPARE(m_spin->cursor().shape(), dragging ? Qt::SizeVerCursor : Qt::ArrowCursor);
    // Released at the last position so the release adds no motion of its own.
    QTest::mouseRelease(m_spin, Qt::LeftButton, {}, press + QPoint(0, moves.last()));

    QCOMPARE(m_seen, seen);
    QCOMPARE(m_spin->text(), seen.last());
    QCOMPARE(m_spin->cursor().shape(), Qt::ArrowCursor);
}

void SpinSliderEditTest::editorDisabledBlocksOnlyEditing_data()
{
    QTest::addColumn<bool>("editorEnabled");
    QTest::addColumn<Act>("act");
    QTest::addColumn<QString>("shown");

    // With the editor disabled, each key or clipboard action that edits the text is ignored, while
    // buttons, arrow keys and drags still step. From 50, the 10-pixel drag at speed 5 gives 52 on
    // the press plus two increments: 56.
    QTest::newRow("typing") << true << Act::TypeDigit << "501";
    QTest::newRow("typing, disabled") << false << Act::TypeDigit << "50";
    QTest::newRow("paste") << true << Act::Paste << "7";
    QTest::newRow("paste, disabled") << false << Act::Paste << "50";
    QTest::newRow("cut") << true << Act::Cut << "";
    QTest::newRow("cut, disabled") << false << Act::Cut << "50";
    QTest::newRow("backspace") << true << Act::Backspace << "5";
    QTest::newRow("backspace, disabled") << false << Act::Backspace << "50";
    QTest::newRow("delete") << true << Act::Delete << "0";
    QTest::newRow("delete, disabled") << false << Act::Delete << "50";
    QTest::newRow("up button, disabled") << false << Act::UpButton << "52";
    QTest::newRow("down key, disabled") << false << Act::DownKey << "48";
    QTest::newRow("drag, disabled") << false << Act::DragUp << "56";
}

void SpinSliderEditTest::editorDisabledBlocksOnlyEditing()
{
    QFETCH(bool, editorEnabled);
    QFETCH(Act, act);
    QFETCH(QString, shown);
    retype("50");
    // With the editor enabled, select-all and paste replace "50" by this "7".
    QGuiApplication::clipboard()->setText("7");
    // Disabled only after retype, which needs typing to work.
    m_spin->setEditorEnabled(editorEnabled);

    switch (act) {
    case Act::TypeDigit:
        QTest::keyClick(m_spin, Qt::Key_End);
        QTest::keyClicks(m_spin, "1");
        break;
    case Act::Paste:
        QTest::keyClick(m_spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_spin, Qt::Key_V, Qt::ControlModifier);
        break;
    case Act::Cut:
        QTest::keyClick(m_spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_spin, Qt::Key_X, Qt::ControlModifier);
        break;
    case Act::Backspace:
        QTest::keyClick(m_spin, Qt::Key_End);
        QTest::keyClick(m_spin, Qt::Key_Backspace);
        break;
    case Act::Delete:
        QTest::keyClick(m_spin, Qt::Key_Home);
        QTest::keyClick(m_spin, Qt::Key_Delete);
        break;
    case Act::UpButton:
        QTest::mouseClick(m_spin, Qt::LeftButton, {}, buttonCentre(Button::Up));
        break;
    case Act::DownKey:
        QTest::keyClick(m_spin, Qt::Key_Down);
        break;
    case Act::DragUp: {
        const QPoint press = buttonCentre(Button::Up);
        QTest::mousePress(m_spin, Qt::LeftButton, {}, press);
        QTest::mouseMove(m_spin, press + QPoint(0, -10));
        QTest::mouseRelease(m_spin, Qt::LeftButton, {}, press + QPoint(0, -10));
        break;
    }
    }

    QCOMPARE(m_spin->text(), shown);
    // A signal came exactly when the text moved away from "50".
    QCOMPARE(m_seen.isEmpty(), shown == "50");
}

void SpinSliderEditTest::doubleClick_data()
{
    QTest::addColumn<Where>("where");
    QTest::addColumn<bool>("editorEnabled");
    QTest::addColumn<int>("doubleClicks");
    QTest::addColumn<QString>("shown");

    // A double click on the text emits doubleClicked even with the editor disabled, and the
    // handler then sets 60. On the up button no doubleClicked is emitted: the value steps once,
    // from 45 to 47.
    QTest::newRow("on the text") << Where::Text << true << 1 << "60";
    QTest::newRow("on the text, editor disabled") << Where::Text << false << 1 << "60";
    QTest::newRow("on the up button: a second press") << Where::UpButton << true << 0 << "47";
}

void SpinSliderEditTest::doubleClick()
{
    QFETCH(Where, where);
    QFETCH(bool, editorEnabled);
    QFETCH(int, doubleClicks);
    QFETCH(QString, shown);
    m_spin->setValue(45);
    m_spin->setEditorEnabled(editorEnabled);
    // The owner's typical handler: a double click restores the usual value.
    connect(m_spin, &SpinSliderEdit::doubleClicked, m_spin, [this] { m_spin->setValue(60); });
    // The spy counts emissions independently of the handler connected above.
    QSignalSpy doubleClicked(m_spin, &SpinSliderEdit::doubleClicked);

    // The text row clicks the line edit at its own centre; the button row clicks m_spin at the
    // button.
    QWidget* target = where == Where::Text ? static_cast<QWidget*>(textArea()) : m_spin;
    const QPoint pos = where == Where::Text ? textArea()->rect().center() : buttonCentre(Button::Up);
    QTest::mouseDClick(target, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(target, Qt::LeftButton, {}, pos);

    QCOMPARE(doubleClicked.count(), doubleClicks);
    QCOMPARE(m_spin->text(), shown);
}

void SpinSliderEditTest::propertiesByName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("written");

    // Each written value lies within the range init sets, so it must read back unchanged;
    // sliderSpeed keeps its minus sign.
    QTest::newRow("minValue") << QByteArray("minValue") << QVariant(5);
    QTest::newRow("maxValue") << QByteArray("maxValue") << QVariant(500);
    QTest::newRow("increment") << QByteArray("increment") << QVariant(3);
    QTest::newRow("sliderSpeed") << QByteArray("sliderSpeed") << QVariant(-4);
    QTest::newRow("maxLength") << QByteArray("maxLength") << QVariant(4);
    QTest::newRow("editorEnabled") << QByteArray("editorEnabled") << QVariant(false);
    QTest::newRow("value") << QByteArray("value") << QVariant(77);
}

void SpinSliderEditTest::propertiesByName()
{
    // Designer and uic reach the widget through these names.
    QFETCH(QByteArray, name);
    QFETCH(QVariant, written);

    // setProperty returns true only for a property the class declares with Q_PROPERTY; for an
    // undeclared name it creates a dynamic property and returns false.
    QVERIFY(m_spin->setProperty(name.constData(), written));

    QCOMPARE(m_spin->property(name.constData()), written);
}

QTEST_MAIN(SpinSliderEditTest)
#include "tst_spinslideredit.moc"
