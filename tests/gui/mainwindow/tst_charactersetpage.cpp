/*
 * Drives the main window through its real widgets (check boxes, radio buttons, combo boxes and
 * tabs) and checks what the engine ends up with: the character pool, the Morse table, the count
 * weights and the practice mode. Each test function and data row gets a fresh window from init,
 * with the ScriptedRandom member injected as the pool's random source, and cleanup closes it
 * again. The helpers click controls by object name, set the ten set boxes from two bit masks, type
 * into category boxes as a user would, and flatten a box's entries into one '|' joined byte array.
 * Many checks depend on tab order, because the pools are rebuilt when the character set page is
 * left. Tests therefore switch to the main page before they read the pool.
 */
#include "gui/mainwindow/CharacterSetPage.h"

#include "core/keying/Clock.h"
#include "core/keying/MorseTable.h"
#include "core/material/RandomSource.h"
#include "core/session/CountWeights.h"
#include "core/session/PracticeModeChoice.h"
#include "gui/mainwindow/EditorPage.h"
#include "gui/mainwindow/MainPage.h"
#include "gui/mainwindow/TfrmCW.h"
#include "gui/widgets/SpinSliderEdit.h"
#include "support/MainWindowTest.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace piltrane;

namespace {

// Object names of the set 1 category boxes, indexed by bit: index 0 is bit 0 of the masks
// setSetBoxes and the data rows use.
const QStringList SetBoxNames1{"ckbBu1", "ckbUml1", "ckbZi1", "ckbSatzZ1", "ckbSonder1"};
// Set 2 counterparts, in the same bit order as SetBoxNames1, so one index names the same category
// in both sets.
const QStringList SetBoxNames2{"ckbBu2", "ckbUml2", "ckbZi2", "ckbSatzZ2", "ckbSonder2"};
// Order of the "enabled" column in setBoxesBuildPools_data; index i of that list is compared with
// the button at index i here.
const QStringList DrawRadioNames{"rbtMenge1", "rbtMenge2", "rbtGetrennt", "rbtGemischt"};

/// Hands out the scripted numbers in turn, then the last one again.
class ScriptedRandom : public RandomSource
{
public:
    // Starts with one entry so uniform never reads an empty list. While more than one value
    // remains, each call consumes the first; the last value is kept for every later call. For
    // example, {3, 7} gives 3, 7, 7, 7.
    QList<int> values{0};
    // firstDrawOfBothSets compares this list to check both the number of draws and the n each draw
    // asked for.
    QList<int> asked; ///< the n of every call

    // The scripted value is returned as it stands, not reduced to the range of n, so a test
    // controls the outcome exactly.
    int uniform(int n) override
    {
        asked.append(n);
        const int value = values.size() > 1 ? values.takeFirst() : values.first();
        return value;
    }
};

} // namespace

// Needed so PracticeMode can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(piltrane::PracticeMode)

class TestPoolPage : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartState();
    void setBoxesBuildPools_data();
    void setBoxesBuildPools();
    void drawRadiosOutsideGroupsModeAreNeverEnabled();
    void firstDrawOfBothSets_data();
    void firstDrawOfBothSets();
    void shareTakenAtBuild_data();
    void shareTakenAtBuild();
    void shareDoubleClickRestoresStandard();
    void drawRadioClickSetsPool_data();
    void drawRadioClickSetsPool();
    void leavingPoolPageRebuildsPools();

    void commitOnLeavingOrOpening_data();
    void commitOnLeavingOrOpening();
    void commitOfUnchangedTextShowsNoMark();
    void historyComparesExactly();
    void commitByProgramHonoursQuietFlag();

    void btnVorgabeRestoresStandardPools_data();
    void btnVorgabeRestoresStandardPools();
    void btnVorgabeMark_data();
    void btnVorgabeMark();
    void restoreQuietlyKeepsMarkHidden();

    void umlautTranscription_data();
    void umlautTranscription();
    void setBoxesIgnoredWhileProgramWritesControls();

    void modeRadioSetsPracticeMode_data();
    void modeRadioSetsPracticeMode();
    void practiceModeFromButtons_data();
    void practiceModeFromButtons();

private:
    void click(const QString& name);
    void setSetBoxes(int mask1, int mask2);
    void typeInto(QComboBox* box, const QString& text);
    QByteArray history(const QString& box) const;

    // A member, so it lives as long as the test object and outlives every window init opens; tests
    // write values and read asked directly.
    ScriptedRandom m_random;
};

void TestPoolPage::init()
{
    // Resets the script to {0} and clears asked before the new window is opened, so no row sees
    // values left over from an earlier row.
    m_random = ScriptedRandom();
    openWindow([this](TfrmCW& window) { window.setPoolRandomSource(m_random); });
    m_window->activateWindow();
    // The window must be active for focus and key events in the tests to reach its widgets.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestPoolPage::cleanup()
{
    closeWindow();
}

void TestPoolPage::click(const QString& name)
{
    auto* button = control<QAbstractButton>(name);
    // Fails with the control's name when the control cannot take a click, since a mouse click on a
    // hidden or disabled widget would silently do nothing.
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
    // Check boxes and radio buttons react to a click on their indicator, at the left edge.
    const QPoint at = qobject_cast<QPushButton*>(button) ? button->rect().center() : QPoint(7, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

/// Clicks the set check boxes on the character set page until they show the two masks (bit 0 letters ..
/// bit 4 prosigns).
void TestPoolPage::setSetBoxes(int mask1, int mask2)
{
    // Switches tabs only when needed, so calling this while already on the page triggers no leave
    // or enter of a page.
    if (control<QTabBar>(QStringLiteral("tabTabSet"))->currentIndex() != CharacterSetPageIndex)
        clickTab(CharacterSetPageIndex);
    // Bits form the outer loop, so the set 1 and set 2 boxes of one category are handled before
    // the next category. Each click may rebuild the pools and move the draw choice. Example: mask2
    // = 12 ticks bits 2 and 3, that is ckbZi2 and ckbSatzZ2.
    for (int bit = 0; bit < 5; ++bit) {
        for (const auto& [names, mask] : {std::pair{SetBoxNames1, mask1}, std::pair{SetBoxNames2, mask2}}) {
            const bool wanted = (mask >> bit) & 1;
            if (control<QCheckBox>(names.at(bit))->isChecked() != wanted)
                click(names.at(bit));
            // Confirms after every box that it now matches its bit, whether or not it was clicked.
            QCOMPARE(control<QCheckBox>(names.at(bit))->isChecked(), wanted);
        }
    }
}

void TestPoolPage::typeInto(QComboBox* box, const QString& text)
{
    // The combo must hold focus first so the key clicks land in its line edit; QTRY_VERIFY waits
    // until focus has arrived.
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // Selecting all and pressing Delete clears the old text through key events, so the edit looks
    // like the learner's own typing.
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), text);
    // Guards against a completer or validator changing what was typed.
    QCOMPARE(box->currentText(), text);
}

/// The drop-down history of a category box, entries separated by '|'.
QByteArray TestPoolPage::history(const QString& name) const
{
    auto* box = control<QComboBox>(name);
    QStringList entries;
    // Every entry is taken, the current one included; a box with no entries gives an empty array.
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    // Encoded as UTF-8 so histories with non-ASCII texts compare against the byte literals in the
    // tests.
    return entries.join(QLatin1Char('|')).toUtf8();
}

// ---- the pools -------------------------------------------------------------------------------------------------

void TestPoolPage::firstStartState()
{
    // The texts and boxes a first start gives; each text is the first entry of its history.
    QCOMPARE(history("cmbBu"), QByteArray("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(history("cmbUml"), QByteArray("äöü"));
    QCOMPARE(history("cmbZi"), QByteArray("0123456789"));
    QCOMPARE(history("cmbSatzZ"), QByteArray(".,/=?"));
    QCOMPARE(history("cmbSonderZ"), QByteArray("~"));
    // The shown text of a first start is the first history entry.
    QCOMPARE(control<QComboBox>("cmbSatzZ")->currentText(), QStringLiteral(".,/=?"));
    for (int bit = 0; bit < 5; ++bit) {
        // First-start masks are 1 for set 1 (letters only) and 12 for set 2 (bits 2 and 3), the
        // same values other rows call the first-start boxes.
        QCOMPARE(control<QCheckBox>(SetBoxNames1.at(bit))->isChecked(), bit == 0);
        QCOMPARE(control<QCheckBox>(SetBoxNames2.at(bit))->isChecked(), bit == 2 || bit == 3);
    }
    QVERIFY(control<QRadioButton>("rbtGemischt")->isChecked());
    // A first start shows no edited mark, neither in the main page's state nor as the lblE label.
    QVERIFY(!m_window->mainPage().editedMarkShown());
    QVERIFY(control<QLabel>("lblE")->isHidden());

    // The session finds a usable pool before any page was visited.
    const CharacterPool& pool = m_engine->pool();
    // Each set is its ticked category texts joined in category order: set 2 is the cmbZi text
    // followed by the cmbSatzZ text.
    QCOMPARE(pool.set1, QByteArray("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(pool.set2, QByteArray("0123456789.,/=?"));
    // 20 is the same standard share that a double click on the spin restores.
    QCOMPARE(pool.set2Share, 20);
    QVERIFY(pool.mixedDraw);
    QVERIFY(!pool.separateDraw);
}

void TestPoolPage::setBoxesBuildPools_data()
{
    QTest::addColumn<int>("mask1");
    QTest::addColumn<int>("mask2");
    QTest::addColumn<QByteArray>("set1");
    QTest::addColumn<QByteArray>("set2");
    QTest::addColumn<QString>("chosen"); // the draw button the learner picks afterwards, if any
    QTest::addColumn<QString>("selected");
    // One flag per button, in DrawRadioNames order.
    QTest::addColumn<QList<bool>>("enabled"); // rbtMenge1, rbtMenge2, rbtGetrennt, rbtGemischt
    QTest::addColumn<bool>("drawFromSet1");

    const QList<bool> all{true, true, true, true};
    // The first-start masks, so setSetBoxes clicks nothing; that is why the word-list stale check
    // is skipped for exactly these masks.
    QTest::newRow("letters | numbers and punctuation")
        << 1 << 12 << QByteArray("abcdefghijklmnopqrstuvwxyz") << QByteArray("0123456789.,/=?") << "rbtGemischt"
        << "rbtGemischt" << all << true;
    // With nothing ticked, the pools fall back to sets that are not the joined texts: set 2 starts
    // its digits at 1 and orders the punctuation differently from cmbSatzZ.
    QTest::newRow("all unticked: fallback, buttons kept")
        << 0 << 0 << QByteArray("abcdefghijklmnopqrstuvwxyz") << QByteArray("1234567890.,?/=") << "rbtGetrennt"
        << "rbtGetrennt" << all << true;
    // Set 1 left empty: only rbtMenge2 stays enabled and ends selected without a click, and the
    // draw takes set 2.
    QTest::newRow("set 2 only") << 0 << 12 << QByteArray() << QByteArray("0123456789.,/=?") << QString() << "rbtMenge2"
                                << QList<bool>{false, true, false, false} << false;
    // Mask 3 is bits 0 and 1, so set 1 is the cmbBu text followed by the cmbUml text.
    QTest::newRow("set 1 only") << 3 << 0 << QByteArray("abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC") << QByteArray()
                                << QString() << "rbtMenge1" << QList<bool>{true, false, false, false} << true;
    // Mask 31 ticks all five bits, so both sets hold every category text in category order.
    QTest::newRow("every category in both, in category order") << 31 << 31
                                                               << QByteArray("abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC"
                                                                             "0123456789.,/=?~")
                                                               << QByteArray("abcdefghijklmnopqrstuvwxyz\xE4\xF6\xFC"
                                                                             "0123456789.,/=?~")
                                                               << "rbtGemischt"
                                                               << "rbtGemischt" << all << true;
    // Mask 16 is bit 4 alone (the cmbSonderZ text) and mask 2 is bit 1 alone (the cmbUml text).
    QTest::newRow("prosigns | diacritics, set 2 chosen")
        << 16 << 2 << QByteArray("~") << QByteArray("\xE4\xF6\xFC") << "rbtMenge2"
        << "rbtMenge2" << all << false;
}

void TestPoolPage::setBoxesBuildPools()
{
    QFETCH(int, mask1);
    QFETCH(int, mask2);
    QFETCH(QByteArray, set1);
    QFETCH(QByteArray, set2);
    QFETCH(QString, chosen);
    QFETCH(QString, selected);
    QFETCH(QList<bool>, enabled);
    QFETCH(bool, drawFromSet1);

    // 400 is at or above the boundary of 50 shown in firstDrawOfBothSets, so any draw of both sets
    // during these builds takes set 1.
    m_random.values = {400};
    // Clears the stale flag, so the check below sees only what the box clicks cause.
    m_window->editorPage().takeWordListStale();
    setSetBoxes(mask1, mask2);
    // With the first-start masks no box is clicked, so no stale word list is expected.
    if (mask1 != 1 || mask2 != 12)
        QVERIFY(m_window->editorPage().WordListStale());
    // A set emptied on the way may have forced the draw to the other one; the learner picks again, and the
    // rebuild on leaving the page keeps the pick while both sets have characters.
    clickTab(MainPageIndex);
    if (!chosen.isEmpty()) {
        click(chosen);
        // Entering and leaving again forces one more rebuild, proving the learner's pick survives
        // it.
        clickTab(CharacterSetPageIndex);
        clickTab(MainPageIndex);
    }

    const CharacterPool& pool = m_engine->pool();
    QCOMPARE(pool.set1, set1);
    QCOMPARE(pool.set2, set2);
    QCOMPARE(pool.drawFromSet1, drawFromSet1);
    QVERIFY(control<QRadioButton>(selected)->isChecked());
    // Enabled state of each draw button against its flag in the row.
    for (int i = 0; i < DrawRadioNames.size(); ++i)
        QCOMPARE(control<QRadioButton>(DrawRadioNames.at(i))->isEnabled(), enabled.at(i));
    // The fallback leaves the boxes as the learner set them.
    for (int bit = 0; bit < 5; ++bit) {
        // The boxes keep the row's masks, even in the fallback row where the pools ignore them.
        QCOMPARE(control<QCheckBox>(SetBoxNames1.at(bit))->isChecked(), bool((mask1 >> bit) & 1));
        QCOMPARE(control<QCheckBox>(SetBoxNames2.at(bit))->isChecked(), bool((mask2 >> bit) & 1));
    }
}

void TestPoolPage::drawRadiosOutsideGroupsModeAreNeverEnabled()
{
    // Leaves the groups mode before the boxes are changed.
    click("rbtKlartext");
    // An empty set 1 forces the draw to rbtMenge2 even outside the groups mode.
    setSetBoxes(0, 12);
    QVERIFY(control<QRadioButton>("rbtMenge2")->isChecked());
    QVERIFY(!control<QRadioButton>("rbtMenge1")->isEnabled());
    // Both sets again: outside the groups mode the buttons stay as they were.
    setSetBoxes(1, 12);
    QVERIFY(!control<QRadioButton>("rbtMenge1")->isEnabled());
    QVERIFY(!control<QRadioButton>("rbtGetrennt")->isEnabled());
    QVERIFY(!control<QRadioButton>("rbtGemischt")->isEnabled());
    QVERIFY(control<QRadioButton>("rbtMenge2")->isEnabled());
    // Back in the groups mode, the next build enables them.
    clickTab(MainPageIndex);
    click("rbtGruppen");
    // Mask 14 is bits 1 to 3, so this differs from the current boxes and causes a build in the
    // groups mode.
    setSetBoxes(1, 14);
    for (const QString& name : DrawRadioNames)
        QVERIFY2(control<QRadioButton>(name)->isEnabled(), qPrintable(name));
    // Re-enabling the buttons keeps the choice that was forced earlier.
    QVERIFY(control<QRadioButton>("rbtMenge2")->isChecked());
}

void TestPoolPage::firstDrawOfBothSets_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<bool>("drawFromSet1");
    QTest::addColumn<int>("randomCalls");

    // Each draw asks uniform(500). Scripted values 0 to 49 give set 2 and 50 to 499 give set 1, so
    // the rows sit on both sides of 50. The single-set buttons make no draw at all, whatever is
    // scripted.
    QTest::newRow("mixed 0") << "rbtGemischt" << 0 << false << 1;
    QTest::newRow("mixed 49") << "rbtGemischt" << 49 << false << 1;
    QTest::newRow("mixed 50") << "rbtGemischt" << 50 << true << 1;
    QTest::newRow("mixed 499") << "rbtGemischt" << 499 << true << 1;
    QTest::newRow("separate 49") << "rbtGetrennt" << 49 << false << 1;
    QTest::newRow("separate 50") << "rbtGetrennt" << 50 << true << 1;
    QTest::newRow("set 1, no draw") << "rbtMenge1" << 0 << true << 0;
    QTest::newRow("set 2, no draw") << "rbtMenge2" << 499 << false << 0;
}

void TestPoolPage::firstDrawOfBothSets()
{
    QFETCH(QString, radio);
    QFETCH(int, drawn);
    QFETCH(bool, drawFromSet1);
    QFETCH(int, randomCalls);

    // Clicks only when needed, so an already checked radio does not get a second click.
    if (!control<QRadioButton>(radio)->isChecked())
        click(radio);
    // Entering the page first makes the leave below trigger the build being measured.
    clickTab(CharacterSetPageIndex);
    m_random.values = {drawn};
    // Cleared after the radio click, so only the calls made by this build are counted.
    m_random.asked.clear();
    clickTab(MainPageIndex);
    QCOMPARE(m_engine->pool().drawFromSet1, drawFromSet1);
    // Expects exactly randomCalls calls, each of them asking for uniform(500).
    QCOMPARE(m_random.asked, QList<int>(randomCalls, 500));
}

void TestPoolPage::shareTakenAtBuild_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("share");

    QTest::newRow("minimum") << "0" << 0;
    QTest::newRow("typical") << "35" << 35;
    QTest::newRow("maximum") << "100" << 100;
    // 150 is clamped to the spin's maximum of 100 rather than rejected.
    QTest::newRow("above maximum is clamped") << "150" << 100;
}

void TestPoolPage::shareTakenAtBuild()
{
    QFETCH(QString, typed);
    QFETCH(int, share);

    auto* spin = control<SpinSliderEdit>("spnAnteil");
    // The spin's inner line edit, typed into as the learner would type.
    auto* edit = spin->findChild<QLineEdit*>();
    QVERIFY(edit);
    edit->setFocus();
    // Selecting all makes the typed digits replace the current value instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // Not taken until the pools are built.
    QCOMPARE(m_engine->pool().set2Share, 20);
    clickTab(CharacterSetPageIndex);
    clickTab(MainPageIndex);
    QCOMPARE(m_engine->pool().set2Share, share);
}

void TestPoolPage::shareDoubleClickRestoresStandard()
{
    auto* spin = control<SpinSliderEdit>("spnAnteil");
    // The double-click signal is emitted directly rather than by a mouse double click; the spin
    // goes back to 20 from any value.
    spin->setValue(70);
    emit spin->doubleClicked();
    QCOMPARE(spin->value(), 20);
}

void TestPoolPage::drawRadioClickSetsPool_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("drawFromSet1");
    QTest::addColumn<bool>("mixedDraw");
    QTest::addColumn<bool>("separateDraw");

    // Separate and mixed keep the set of the last draw.
    QTest::newRow("set 1") << "rbtMenge2"
                           << "rbtMenge1" << true << false << false;
    // Separate and mixed rows check that drawFromSet1 stays whatever the preceding single-set
    // button left.
    QTest::newRow("set 2") << "rbtMenge1"
                           << "rbtMenge2" << false << false << false;
    QTest::newRow("separate after set 2") << "rbtMenge2"
                                          << "rbtGetrennt" << false << false << true;
    QTest::newRow("separate after set 1") << "rbtMenge1"
                                          << "rbtGetrennt" << true << false << true;
    QTest::newRow("mixed after set 2") << "rbtMenge2"
                                       << "rbtGemischt" << false << true << false;
}

void TestPoolPage::drawRadioClickSetsPool()
{
    QFETCH(QString, first);
    QFETCH(QString, radio);
    QFETCH(bool, drawFromSet1);
    QFETCH(bool, mixedDraw);
    QFETCH(bool, separateDraw);

    // No tab switch follows, so these pool values come from the radio clicks alone, not from a
    // build.
    click(first);
    click(radio);
    const CharacterPool& pool = m_engine->pool();
    QCOMPARE(pool.drawFromSet1, drawFromSet1);
    QCOMPARE(pool.mixedDraw, mixedDraw);
    QCOMPARE(pool.separateDraw, separateDraw);
}

void TestPoolPage::leavingPoolPageRebuildsPools()
{
    clickTab(CharacterSetPageIndex);
    auto* letters = control<QComboBox>("cmbBu");
    // "aaab" repeats a letter on purpose; the built set keeps the repeats.
    typeInto(letters, QStringLiteral("aaab"));
    // Editing alone does not rebuild the sets.
    QCOMPARE(m_engine->pool().set1, QByteArray("abcdefghijklmnopqrstuvwxyz"));
    // Leaving the page is what turns the edited text into set 1.
    clickTab(MainPageIndex);
    // A character written three times is drawn three times as often.
    QCOMPARE(m_engine->pool().set1, QByteArray("aaab"));
}

// ---- category texts and their histories -------------------------------------------------------------------------

void TestPoolPage::commitOnLeavingOrOpening_data()
{
    // Key 0 stands for a mouse press on the box's arrow instead of a key.
    QTest::addColumn<int>("key"); // 0: a click on the box's arrow
    QTest::addColumn<int>("modifiers");

    QTest::newRow("open the list with the mouse") << 0 << int(Qt::NoModifier);
    QTest::newRow("leave with Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("open the list with F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    QTest::newRow("open the list with Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
}

namespace {

/// Leaves the box or opens its list; returns how many entries the list held as it opened (-1: not opened).
int commitByKeyOrArrow(QComboBox* box, int key, int modifiers)
{
    // A press 6 px from the right edge, halfway down, hits the drop-down arrow; a press alone
    // opens the list.
    if (key == 0)
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    else
        QTest::keyPress(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The row count is read while the list is open; -1 when the list stayed closed, as with Tab.
    const int listed = box->view()->isVisible() ? box->view()->model()->rowCount() : -1;
    // Closes the list so the next step starts with it shut.
    box->hidePopup();
    return listed;
}

} // namespace

void TestPoolPage::commitOnLeavingOrOpening()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    clickTab(CharacterSetPageIndex);
    // Clears the stale flag so the check below shows that the commit marked the word list stale.
    m_window->editorPage().takeWordListStale();
    auto* numbers = control<QComboBox>("cmbZi");
    typeInto(numbers, QStringLiteral("123"));
    // Typing alone neither commits nor shows the mark.
    QVERIFY(!m_window->mainPage().editedMarkShown());

    const int listed = commitByKeyOrArrow(numbers, key, modifiers);
    // The list opens with the new text in it.
    QCOMPARE(listed, key == Qt::Key_Tab ? -1 : 2);
    QVERIFY(m_window->mainPage().editedMarkShown());
    QVERIFY(m_window->editorPage().WordListStale());
    // New texts are appended after the existing entries.
    QCOMPARE(history("cmbZi"), QByteArray("0123456789|123"));
    QCOMPARE(numbers->currentText(), QStringLiteral("123"));
    // The mark shows on the main page.
    clickTab(MainPageIndex);
    QVERIFY(control<QLabel>("lblE")->isVisible());

    // A second commit of the same text adds nothing.
    clickTab(CharacterSetPageIndex);
    // Focus back in the box, so the same way of committing applies to an unchanged text.
    numbers->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(numbers->hasFocus());
    commitByKeyOrArrow(numbers, key, modifiers);
    QCOMPARE(history("cmbZi"), QByteArray("0123456789|123"));
}

void TestPoolPage::commitOfUnchangedTextShowsNoMark()
{
    clickTab(CharacterSetPageIndex);
    auto* numbers = control<QComboBox>("cmbZi");
    // Typing the standard text again changes nothing, so its commit by Tab shows no mark and adds
    // no entry.
    typeInto(numbers, QStringLiteral("0123456789"));
    QTest::keyClick(numbers, Qt::Key_Tab);
    QVERIFY(!m_window->mainPage().editedMarkShown());
    QCOMPARE(history("cmbZi"), QByteArray("0123456789"));

    // An edited text committed and kept: entering the page again makes it the snapshot.
    typeInto(numbers, QStringLiteral("42"));
    QTest::keyClick(numbers, Qt::Key_Tab);
    QVERIFY(m_window->mainPage().editedMarkShown());
    // The mark is cleared by hand so the next steps show only what re-entering the page causes.
    m_window->mainPage().setEditedMark(false);
    clickTab(MainPageIndex);
    clickTab(CharacterSetPageIndex);
    numbers->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(numbers->hasFocus());
    // "42" now equals the snapshot taken on entry, so committing it shows no mark.
    QTest::keyClick(numbers, Qt::Key_Tab);
    QVERIFY(!m_window->mainPage().editedMarkShown());
    // Choosing the earlier text from the list adds no entry either; it differs from the snapshot.
    numbers->setCurrentIndex(0);
    m_window->characterSetPage().CommitCategoryText(numbers);
    QCOMPARE(history("cmbZi"), QByteArray("0123456789|42"));
    QVERIFY(m_window->mainPage().editedMarkShown());
}

void TestPoolPage::historyComparesExactly()
{
    clickTab(CharacterSetPageIndex);
    auto* letters = control<QComboBox>("cmbBu");
    // Commits abc, ABC, abc again, "abc " with a trailing space, and ABC again. Case and trailing
    // spaces count as different texts; repeats add nothing and entries keep their first order.
    for (const QString& text : {QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("abc"),
                                QStringLiteral("abc "), QStringLiteral("ABC")}) {
        typeInto(letters, text);
        QTest::keyClick(letters, Qt::Key_Tab);
    }
    QCOMPARE(history("cmbBu"), QByteArray("abcdefghijklmnopqrstuvwxyz|abc|ABC|abc "));
}

void TestPoolPage::commitByProgramHonoursQuietFlag()
{
    clickTab(CharacterSetPageIndex);
    // setEditText changes the text without key events, as the program itself would.
    control<QComboBox>("cmbSonderZ")->setEditText(QStringLiteral("~+"));
    control<QComboBox>("cmbUml")->setEditText(QStringLiteral("ä"));
    // Passing true commits both texts into their histories but shows no mark.
    m_window->characterSetPage().CommitAllCategoryTexts(true);
    QVERIFY(!m_window->mainPage().editedMarkShown());
    QCOMPARE(history("cmbSonderZ"), QByteArray("~|~+"));
    QCOMPARE(history("cmbUml"), QByteArray("äöü|ä"));
    // The quiet flag ends with the call.
    control<QComboBox>("cmbSonderZ")->setEditText(QStringLiteral("*"));
    // Without the argument the commit is not quiet, and the edited text shows the mark.
    m_window->characterSetPage().CommitAllCategoryTexts();
    QVERIFY(m_window->mainPage().editedMarkShown());
}

// ---- the standard pools -------------------------------------------------------------------------------------------

void TestPoolPage::btnVorgabeRestoresStandardPools_data()
{
    QTest::addColumn<int>("mask1");
    QTest::addColumn<int>("mask2");

    QTest::newRow("first-start boxes") << 1 << 12;
    QTest::newRow("nothing ticked") << 0 << 0;
    QTest::newRow("everything ticked") << 31 << 31;
    // Mask 5 is bits 0 and 2 in set 2, with set 1 empty.
    QTest::newRow("set 2 only") << 0 << 5;
}

void TestPoolPage::btnVorgabeRestoresStandardPools()
{
    QFETCH(int, mask1);
    QFETCH(int, mask2);

    setSetBoxes(mask1, mask2);
    // Every category text is changed, so the restore must reset all five.
    for (const auto& [name, text] : {std::pair{"cmbBu", "xyz"}, std::pair{"cmbUml", "é"}, std::pair{"cmbZi", "7"},
                                     std::pair{"cmbSatzZ", "?"}, std::pair{"cmbSonderZ", "+"}})
        control<QComboBox>(name)->setEditText(QString::fromUtf8(text));
    // 100 is at or above 50, so any draw of both sets in the build takes set 1.
    m_random.values = {100};

    click("btnVorgabe");
    // The sets follow the standard texts at the latest when the page is left.
    clickTab(MainPageIndex);

    QCOMPARE(control<QComboBox>("cmbBu")->currentText(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(control<QComboBox>("cmbUml")->currentText(), QStringLiteral("äöü"));
    QCOMPARE(control<QComboBox>("cmbZi")->currentText(), QStringLiteral("0123456789"));
    // The restored punctuation text differs in order from the first-start text, so the restore
    // adds a second history entry.
    QCOMPARE(control<QComboBox>("cmbSatzZ")->currentText(), QStringLiteral(".,?/="));
    QCOMPARE(control<QComboBox>("cmbSonderZ")->currentText(), QStringLiteral("~"));
    for (int bit = 0; bit < 5; ++bit) {
        // The boxes go back to the first-start masks, whatever the row ticked.
        QCOMPARE(control<QCheckBox>(SetBoxNames1.at(bit))->isChecked(), bit == 0);
        QCOMPARE(control<QCheckBox>(SetBoxNames2.at(bit))->isChecked(), bit == 2 || bit == 3);
    }
    // The boxes' click handler rebuilt the sets from the standard texts.
    QCOMPARE(m_engine->pool().set1, QByteArray("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(m_engine->pool().set2, QByteArray("0123456789.,?/="));
    QVERIFY(m_window->editorPage().WordListStale());
    QCOMPARE(history("cmbSatzZ"), QByteArray(".,/=?|.,?/="));
}

void TestPoolPage::btnVorgabeMark_data()
{
    // Decides how the page was last entered, before the mark is set and btnVorgabe is clicked.
    QTest::addColumn<bool>("standardOnEntry"); // the page was last entered with the standard texts
    QTest::addColumn<bool>("markBefore");
    QTest::addColumn<bool>("markAfter");

    QTest::newRow("entered with edited texts") << false << false << true;
    QTest::newRow("entered with standard texts, mark shown") << true << true << false;
    QTest::newRow("entered with standard texts, no mark") << true << false << false;
}

void TestPoolPage::btnVorgabeMark()
{
    QFETCH(bool, standardOnEntry);
    QFETCH(bool, markBefore);
    QFETCH(bool, markAfter);

    // Either restore the standard texts and leave, or commit "123" and leave; either way the page
    // is then entered again.
    if (standardOnEntry) {
        clickTab(CharacterSetPageIndex);
        click("btnVorgabe");
        clickTab(MainPageIndex);
    } else {
        clickTab(CharacterSetPageIndex);
        typeInto(control<QComboBox>("cmbZi"), QStringLiteral("123"));
        QTest::keyClick(control<QComboBox>("cmbZi"), Qt::Key_Tab);
        clickTab(MainPageIndex);
    }
    clickTab(CharacterSetPageIndex);
    // Set after entering the page, so each row starts btnVorgabe from a known mark state.
    m_window->mainPage().setEditedMark(markBefore);

    // Entered with edited texts, the restore shows the mark; entered with standard texts, it hides
    // any mark already shown.
    click("btnVorgabe");
    QCOMPARE(m_window->mainPage().editedMarkShown(), markAfter);
}

void TestPoolPage::restoreQuietlyKeepsMarkHidden()
{
    clickTab(CharacterSetPageIndex);
    control<QComboBox>("cmbBu")->setEditText(QStringLiteral("eish"));
    m_window->mainPage().setEditedMark(true);
    // The quiet restore returns set 1 to the standard letters and hides the mark that was set just
    // before.
    m_window->characterSetPage().RestoreStandardPoolsQuietly();
    QVERIFY(!m_window->mainPage().editedMarkShown());
    QCOMPARE(m_engine->pool().set1, QByteArray("abcdefghijklmnopqrstuvwxyz"));
    // Not quiet any more afterwards.
    control<QComboBox>("cmbBu")->setEditText(QStringLiteral("eish"));
    // A later direct commit shows the mark again, so the quiet state ends with the restore call.
    m_window->characterSetPage().CommitCategoryText(control<QComboBox>("cmbBu"));
    QVERIFY(m_window->mainPage().editedMarkShown());
}

// ---- umlauts ------------------------------------------------------------------------------------------------------

void TestPoolPage::umlautTranscription_data()
{
    // Four codes that each umlaut row expects to share one pattern and one weight.
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("ownSign");
    QTest::addColumn<QString>("transcribed");

    QTest::newRow("ä") << QList<int>{0x84, 0x8E, 0xC4, 0xE4} << ".-.-"
                       << ".-+.";
    QTest::newRow("ö") << QList<int>{0x94, 0x99, 0xD6, 0xF6} << "---."
                       << "---+.";
    QTest::newRow("ü") << QList<int>{0x81, 0x9A, 0xDC, 0xFC} << "..--"
                       << "..-+.";
}

void TestPoolPage::umlautTranscription()
{
    QFETCH(QList<int>, codes);
    QFETCH(QString, ownSign);
    QFETCH(QString, transcribed);

    // Looks up the table entry for a byte code and turns its pattern view into a QString through
    // Latin-1.
    auto pattern = [this](int code) { return QString::fromLatin1(m_engine->morseTable()[std::uint8_t(code)].view()); };
    // Kept to confirm that toggling the transcription leaves the letter a untouched.
    const MorsePattern letterA = m_engine->morseTable()['a'];
    for (int code : codes) {
        QCOMPARE(pattern(code), ownSign);
        // With the umlauts' own signs every code weighs 1; transcribed, each weighs 2.
        QCOMPARE(m_engine->countWeights()[std::uint8_t(code)], 1);
    }
    clickTab(CharacterSetPageIndex);
    m_window->editorPage().takeWordListStale();
    // Switching the transcription also marks the word list stale.
    click("ckbUmlaute");
    QVERIFY(m_window->editorPage().WordListStale());
    for (int code : codes) {
        QCOMPARE(pattern(code), transcribed);
        QCOMPARE(m_engine->countWeights()[std::uint8_t(code)], 2);
    }
    QVERIFY(m_engine->morseTable()['a'] == letterA);
    // A second click returns every code to its own sign and weight 1.
    click("ckbUmlaute");
    for (int code : codes) {
        QCOMPARE(pattern(code), ownSign);
        QCOMPARE(m_engine->countWeights()[std::uint8_t(code)], 1);
    }
}

void TestPoolPage::setBoxesIgnoredWhileProgramWritesControls()
{
    // A copy, so the comparison below is not affected by later changes to the pool.
    const CharacterPool before = m_engine->pool();
    // The start-up marks the word list stale: the lesson number's handler does so every time it runs.
    m_window->editorPage().takeWordListStale();
    // With the flag set, box changes made by setChecked neither rebuild the pools nor mark the
    // word list stale.
    m_window->characterSetPage().setUpdatingControls(true);
    control<QCheckBox>("ckbZi1")->setChecked(true);
    control<QCheckBox>("ckbBu1")->setChecked(false);
    m_window->characterSetPage().setUpdatingControls(false);
    QCOMPARE(m_engine->pool().set1, before.set1);
    QVERIFY(!m_window->editorPage().WordListStale());
    // The next build reads the boxes as they are.
    m_window->BuildPools();
    QCOMPARE(m_engine->pool().set1, QByteArray("0123456789"));
}

// ---- practice mode ------------------------------------------------------------------------------------------------

void TestPoolPage::modeRadioSetsPracticeMode_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<PracticeMode>("mode");

    // Each row starts in Groups mode, so radios other than rbtGruppen can be clicked straight
    // away.
    QTest::newRow("file") << QString() << "rbtDatei" << PracticeMode::File;
    QTest::newRow("editor text") << QString() << "rbtKlartext" << PracticeMode::PlainText;
    QTest::newRow("letter groups") << QString() << "rbtGrpEinfach" << PracticeMode::EasyGroups;
    QTest::newRow("callsigns") << QString() << "rbtPseudorufzeichen" << PracticeMode::SyntheticCalls;
    // rbtGruppen is already checked at start, so rbtDatei is clicked first to make the click a
    // real change.
    QTest::newRow("groups") << "rbtDatei"
                            << "rbtGruppen" << PracticeMode::Groups;
    QTest::newRow("random words") << QString() << "rbtZufallsKlartext" << PracticeMode::RandomText;
    // rbtNormal shares the handler of the random order.
    QTest::newRow("words in order") << "rbtZufallsKlartext"
                                    << "rbtNormal" << PracticeMode::RandomText;
}

void TestPoolPage::modeRadioSetsPracticeMode()
{
    QFETCH(QString, first);
    QFETCH(QString, radio);
    QFETCH(PracticeMode, mode);

    // Every fresh window starts in Groups mode.
    QCOMPARE(m_engine->practiceMode(), PracticeMode::Groups);
    if (!first.isEmpty())
        click(first);
    click(radio);
    QVERIFY(control<QRadioButton>(radio)->isChecked());
    QCOMPARE(m_engine->practiceMode(), mode);
}

void TestPoolPage::practiceModeFromButtons_data()
{
    // Names the one mode flag set to true; empty sets none of them.
    QTest::addColumn<QString>("checked");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<PracticeMode>("current");
    QTest::addColumn<PracticeMode>("mode");

    // With klartext, normal chooses PlainText and its absence RandomText; with no flag set,
    // current is returned.
    QTest::newRow("file") << "datei" << true << PracticeMode::Groups << PracticeMode::File;
    QTest::newRow("editor in order") << "klartext" << true << PracticeMode::RandomText << PracticeMode::PlainText;
    QTest::newRow("editor at random") << "klartext" << false << PracticeMode::PlainText << PracticeMode::RandomText;
    QTest::newRow("groups") << "gruppen" << false << PracticeMode::File << PracticeMode::Groups;
    QTest::newRow("letter groups") << "grpEinfach" << true << PracticeMode::Groups << PracticeMode::EasyGroups;
    QTest::newRow("callsigns") << "pseudorufzeichen" << true << PracticeMode::Groups << PracticeMode::SyntheticCalls;
    QTest::newRow("none checked keeps the mode")
        << QString() << true << PracticeMode::EasyGroups << PracticeMode::EasyGroups;
}

void TestPoolPage::practiceModeFromButtons()
{
    QFETCH(QString, checked);
    QFETCH(bool, normal);
    QFETCH(PracticeMode, current);
    QFETCH(PracticeMode, mode);

    // Built directly, so the pure function is tested without touching the window.
    ModeButtons buttons;
    buttons.datei = checked == "datei";
    buttons.klartext = checked == "klartext";
    buttons.gruppen = checked == "gruppen";
    buttons.grpEinfach = checked == "grpEinfach";
    buttons.pseudorufzeichen = checked == "pseudorufzeichen";
    buttons.normal = normal;
    QCOMPARE(piltrane::practiceModeFromButtons(buttons, current), mode);
}

// QTEST_MAIN supplies main and the application object; the moc include is needed because this
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestPoolPage)
#include "tst_charactersetpage.moc"
