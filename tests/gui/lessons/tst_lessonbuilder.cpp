/*
 * Drives the lesson builder dialog TfrmLessonEdit as a user would: it opens on a fresh temporary
 * folder whose Piltrane.INI is written or left absent per test, finds widgets by object name
 * (LabelN, ButtonN, StringGrid1, lblError, ckbScandinavian), clicks and types with QTest, and
 * reads the outcome back through gridTable(), selectedLesson(), label colours and the hint text.
 * init gives every test a new folder and the built-in texts, and cleanup destroys the dialog
 * before its folder. The helpers all dereference m_dialog, so each test calls open(), or builds
 * the dialog itself, before using them. Grid row n is lesson n and grid columns 1 to 3 are the
 * lesson's three character columns, which cell() maps onto the zero-based LessonTable.
 */
#include "gui/lessons/TfrmLessonEdit.h"

#include "core/lessons/LessonFile.h"
#include "core/text/TextResources.h"

#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace piltrane;
using piltrane::test::readAll;
using piltrane::test::writeAll;

namespace {

// Labels by the character they add.
constexpr int LabelA = 1;
// Each number is the N of the label named "LabelN", e.g. LabelColon 42 is Label42; the key rows
// below use the raw "label:42" form.
constexpr int LabelB = 2;
constexpr int LabelC = 3;
constexpr int LabelD = 4;
constexpr int LabelE = 5;
constexpr int LabelL = 12;
constexpr int LabelV = 22;
constexpr int LabelZero = 27;
constexpr int LabelEquals = 41;
constexpr int LabelColon = 42;
constexpr int LabelKa = 48;
constexpr int LabelVe = 52;
constexpr int LabelAUmlaut = 53;
constexpr int LabelBt = 61;

} // namespace

class TestLessonBuilder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noFileShowsTheDefaultTable();
    void aBlackLabelAddsNothing_data();
    void aBlackLabelAddsNothing();
    void refusedAdditionsSayWhy_data();
    void refusedAdditionsSayWhy();
    void anAcceptedAdditionTurnsTheLabelBlack();
    void rightClickOnEqualsAndUndo();
    void rightClickOnACellAndUndo();
    void undoButtonRestoresAClearedCell();
    void clicksOutsideTheLessonCellsDoNothing_data();
    void clicksOutsideTheLessonCellsDoNothing();
    void scandinavianFormsSwap();
    void loadDefaultsThenLeaveWithoutSaving();
    void escapeLeavesWithoutSaving();
    void saveWritesTheFileAndHandsOverTheWorkingCopy();
    void aFailedSaveKeepsTheDialogAndTheGrid();
    void aDamagedFileIsMendedAndTold();
    void clearingALessonLeavesTheOthers();
    void hintBoxShowsItsWholeHint_data();
    void hintBoxShowsItsWholeHint();
    void prosignLabelsNameAsTheCheckPage_data();
    void prosignLabelsNameAsTheCheckPage();
    void keysDoWhatTheMouseButtonsDo_data();
    void keysDoWhatTheMouseButtonsDo();
    void labelsAreNamedWithTheirState();

private:
    void open(Language language = Language::English);
    // Returns the label named "LabelN".
    QLabel* label(int n) const;
    // True when the label is drawn in the colour the test treats as black.
    bool black(const QLabel* label) const;
    // Returns the grid cell's rectangle in viewport coordinates, the space QTest clicks use.
    QRect cellRect(int row, int column) const;
    // Left-clicks the given label.
    void leftClick(int labelNumber);
    // Right-clicks the given label.
    void rightClick(int labelNumber);
    // Right-clicks the centre of the grid cell for that lesson and column.
    void rightClickCell(int lesson, int column);
    // Runs a list of focus moves and key presses; see its definition for the step names.
    void pressKeys(const QStringList& steps);
    // Left-clicks a cell of the lesson and checks the dialog selected it.
    void selectLesson(int lesson);
    QByteArray cell(int lesson, int column) const
    {
        // Lesson and column are both 1-based: cell(2, 3) reads gridTable()[1] through
        // LessonColumns[2].
        return lessonCell(m_dialog->gridTable()[lesson - 1], LessonColumns[column - 1]);
    }
    QString errorText() const { return m_dialog->findChild<QLabel*>("lblError")->text(); }
    // Buttons are found by the name "ButtonN".
    QPushButton* button(int n) const { return m_dialog->findChild<QPushButton*>(QStringLiteral("Button%1").arg(n)); }
    QTableWidget* grid() const { return m_dialog->findChild<QTableWidget*>("StringGrid1"); }
    // The lesson file the dialog reads and writes inside the test's temporary folder.
    QString lessonFile() const { return QDir(m_dir->path()).filePath(QStringLiteral("Piltrane.INI")); }

    // Owns the temporary folder for one test; reset in cleanup only after the dialog is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    TextResources m_texts;
    std::unique_ptr<TfrmLessonEdit> m_dialog;
};

void TestLessonBuilder::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Texts are rebuilt for each test because open() and several tests change their language.
    m_texts = TextResources::builtIn();
}

void TestLessonBuilder::cleanup()
{
    m_dialog.reset();
    m_dir.reset();
}

void TestLessonBuilder::open(Language language)
{
    m_texts.setLanguage(language);
    m_dialog = std::make_unique<TfrmLessonEdit>(m_texts, m_dir->path(), false);
    m_dialog->show();
    // Clicks and key presses only reach the dialog once its window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

QLabel* TestLessonBuilder::label(int n) const
{
    auto* found = m_dialog->findChild<QLabel*>(QStringLiteral("Label%1").arg(n));
    // qFatal ends the whole test run, not only the current test, when a label name is not found.
    if (!found)
        qFatal("no label %d", n);
    return found;
}

bool TestLessonBuilder::black(const QLabel* label) const
{
    // Black means the label's WindowText equals the dialog's ButtonText colour; any other colour,
    // such as the disabled grey checked below, counts as not black.
    return label->palette().color(QPalette::WindowText) == m_dialog->palette().color(QPalette::ButtonText);
}

QRect TestLessonBuilder::cellRect(int row, int column) const
{
    return grid()->visualItemRect(grid()->item(row, column));
}

void TestLessonBuilder::leftClick(int labelNumber)
{
    QTest::mouseClick(label(labelNumber), Qt::LeftButton);
}

void TestLessonBuilder::rightClick(int labelNumber)
{
    QTest::mouseClick(label(labelNumber), Qt::RightButton);
}

void TestLessonBuilder::rightClickCell(int lesson, int column)
{
    // Clicks go to the viewport at the cell centre, where the table view receives mouse events.
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellRect(lesson, column).center());
}

void TestLessonBuilder::selectLesson(int lesson)
{
    // Column 2 is clicked, a lesson cell rather than the number column, which would not select.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellRect(lesson, 2).center());
    QCOMPARE(m_dialog->selectedLesson(), lesson);
}

void TestLessonBuilder::noFileShowsTheDefaultTable()
{
    open();
    // With no file the grid shows the default table, and buttons 1 and 5 stay disabled while
    // nothing has changed.
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());
    QVERIFY(!m_dialog->findChild<QCheckBox*>("ckbScandinavian")->isChecked());
    QVERIFY(!button(1)->isEnabled());
    QVERIFY(!button(5)->isEnabled());
    // Row 0 is the header and column 0 the lesson number, so row 18 is lesson 18.
    QCOMPARE(grid()->item(0, 1)->text(), QStringLiteral("a..z"));
    QCOMPARE(grid()->item(18, 0)->text(), QStringLiteral("18"));
    QCOMPARE(label(LabelColon)->text(), QStringLiteral(": ---..."));
    QCOMPARE(label(LabelAUmlaut)->text(), QStringLiteral(u"ä .-.-  æ"));
    // Grey and black must look different for the colour checks below to mean anything.
    QVERIFY(m_dialog->palette().color(QPalette::ButtonText) !=
            m_dialog->palette().color(QPalette::Disabled, QPalette::WindowText));
    QVERIFY(black(label(LabelZero)));
    QVERIFY(black(label(LabelBt)));
    QVERIFY(!black(label(LabelColon)));
    QVERIFY(!black(label(LabelAUmlaut)));
    // Text 6080 is the hint shown while no error is reported.
    QCOMPARE(errorText(), m_texts.LoadText(6080));
    // Opening alone writes no file.
    QVERIFY(!QFileInfo::exists(lessonFile()));
}

void TestLessonBuilder::aBlackLabelAddsNothing_data()
{
    QTest::addColumn<int>("lesson");
    QTest::newRow("lesson 1") << 1;
    QTest::newRow("lesson 2") << 2;
    QTest::newRow("lesson 18") << 18;
}

void TestLessonBuilder::aBlackLabelAddsNothing()
{
    QFETCH(int, lesson);
    open();
    selectLesson(lesson);
    // The 0 label is black in the default table, so the click changes neither table, hint nor
    // buttons.
    leftClick(LabelZero);
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());
    QCOMPARE(errorText(), m_texts.LoadText(6080));
    QVERIFY(!button(1)->isEnabled());
}

void TestLessonBuilder::refusedAdditionsSayWhy_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<QList<int>>("added"); // labels clicked into the lesson before the refused one
    QTest::addColumn<int>("lesson");
    QTest::addColumn<int>("refused");
    QTest::addColumn<QList<int>>("messages");
    QTest::addColumn<Language>("language");

    // The expected hint is text 6500 followed by one text per code in list order, e.g. 6500, 6530,
    // 6540 for the rebuilt lesson 1.
    QTest::newRow("lesson 1 holds five: code 8")
        << QByteArray() << false << QList<int>{} << 1 << LabelColon << QList<int>{6540} << Language::English;
    QTest::newRow("code 8 in German") << QByteArray() << false << QList<int>{} << 1 << LabelColon << QList<int>{6540}
                                      << Language::German;
    // Button 6 empties the table first; then e, l, v, 0 and KA fill lesson 1 before a is refused.
    QTest::newRow("rebuilt lesson 1, then a: codes 4 and 8")
        << QByteArray() << true << QList<int>{LabelE, LabelL, LabelV, LabelZero, LabelKa} << 1 << LabelA
        << QList<int>{6530, 6540} << Language::English;
    QTest::newRow("three letters, a fourth: code 4") << QByteArray() << true << QList<int>{LabelA, LabelB, LabelC} << 2
                                                     << LabelD << QList<int>{6530} << Language::English;
    // A damaged file is mended on reading; the Scandinavian forms can still put one character into two lessons:
    // the \xE4 of lesson 3 becomes the \xE6 that lesson 5 holds already.
    QTest::newRow("the Scandinavian ae twice: codes 2, 4 and 8")
        << QByteArray("[CharacterSet]\r\nLesson3Spc=\xE4\r\nLesson5Spc=\xE6:;\r\n[Settings]\r\nScandinavian=1\r\n")
        << false << QList<int>{} << 5 << LabelAUmlaut << QList<int>{6520, 6530, 6540} << Language::German;
}

void TestLessonBuilder::refusedAdditionsSayWhy()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, clearFirst);
    QFETCH(QList<int>, added);
    QFETCH(int, lesson);
    QFETCH(int, refused);
    QFETCH(QList<int>, messages);
    QFETCH(Language, language);

    // Rows without a file open on the default table.
    if (!file.isEmpty())
        QVERIFY(writeAll(lessonFile(), file));
    open(language);
    if (clearFirst)
        QTest::mouseClick(button(6), Qt::LeftButton);
    // A character in two lessons: the first right click frees its label, though lesson 5 still holds it.
    if (!file.isEmpty())
        rightClick(refused);
    selectLesson(lesson);
    for (int n : added)
        leftClick(n);
    // A snapshot taken before the refused click proves the click changes nothing.
    const LessonTable before = m_dialog->gridTable();
    QVERIFY(!black(label(refused)));
    leftClick(refused);

    QString expected = m_texts.LoadText(6500);
    for (int id : messages)
        expected += m_texts.LoadText(id);
    QCOMPARE(errorText(), expected);
    QCOMPARE(m_dialog->gridTable(), before);
    QVERIFY(!black(label(refused)));
    // Button 1 is enabled after a refused click, unlike after a click on a black label.
    QVERIFY(button(1)->isEnabled());
    // A click on the hint box brings the hint back.
    QTest::mouseClick(m_dialog->findChild<QLabel*>("lblError"), Qt::LeftButton);
    QCOMPARE(errorText(), m_texts.LoadText(6080));
}

void TestLessonBuilder::anAcceptedAdditionTurnsTheLabelBlack()
{
    open();
    selectLesson(2);
    // The colon is unused in the default table, so it lands in lesson 2's third column.
    leftClick(LabelColon);
    QCOMPARE(cell(2, 3), QByteArray(":"));
    QVERIFY(black(label(LabelColon)));
    QVERIFY(button(1)->isEnabled());
    // An addition leaves button 5 disabled; only removals enable it.
    QVERIFY(!button(5)->isEnabled());
}

void TestLessonBuilder::rightClickOnEqualsAndUndo()
{
    open();
    // The = label and the BT label stand for the same character, so removing = from lesson 3 greys
    // both.
    rightClick(LabelEquals);
    QCOMPARE(cell(3, 3), QByteArray());
    QVERIFY(!black(label(LabelEquals)));
    QVERIFY(!black(label(LabelBt)));
    QVERIFY(button(5)->isEnabled());
    QVERIFY(button(1)->isEnabled());

    // A second right click on the same label puts = back and disables button 5 again.
    rightClick(LabelEquals);
    QCOMPARE(cell(3, 3), QByteArray("="));
    QVERIFY(black(label(LabelEquals)));
    QVERIFY(black(label(LabelBt)));
    QVERIFY(!button(5)->isEnabled());
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());
}

void TestLessonBuilder::rightClickOnACellAndUndo()
{
    open();
    selectLesson(5);
    // A right click on a cell both selects its lesson and empties the cell.
    rightClickCell(1, 1);
    QCOMPARE(m_dialog->selectedLesson(), 1);
    QCOMPARE(cell(1, 1), QByteArray());
    for (int n : {LabelE, LabelL, LabelV})
        QVERIFY(!black(label(n)));
    QVERIFY(black(label(LabelZero)));

    rightClickCell(1, 1);
    QCOMPARE(cell(1, 1), QByteArray("elv"));
    for (int n : {LabelE, LabelL, LabelV})
        QVERIFY(black(label(n)));
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());

    // Once restored, a right click on another empty cell is no undo.
    rightClickCell(2, 2);
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());
}

void TestLessonBuilder::undoButtonRestoresAClearedCell()
{
    open();
    // Lesson 6's third column holds "/?" by default.
    rightClickCell(6, 3);
    QCOMPARE(cell(6, 3), QByteArray());
    QVERIFY(button(5)->isEnabled());
    QTest::mouseClick(button(5), Qt::LeftButton);
    QCOMPARE(cell(6, 3), QByteArray("/?"));
    // After the undo by button 5 the button stays enabled.
    QVERIFY(button(5)->isEnabled());
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());
}

void TestLessonBuilder::clicksOutsideTheLessonCellsDoNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::MouseButton>("mouseButton");
    // Row 0 is the header and column 0 the lesson number; neither is a lesson cell.
    QTest::newRow("header, right") << 0 << 1 << Qt::RightButton;
    QTest::newRow("lesson number, right") << 1 << 0 << Qt::RightButton;
    QTest::newRow("lesson number, left") << 4 << 0 << Qt::LeftButton;
    QTest::newRow("middle button on a cell") << 1 << 1 << Qt::MiddleButton;
}

void TestLessonBuilder::clicksOutsideTheLessonCellsDoNothing()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(Qt::MouseButton, mouseButton);
    open();
    selectLesson(7);
    QTest::mouseClick(grid()->viewport(), mouseButton, {}, cellRect(row, column).center());
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());
    QCOMPARE(m_dialog->selectedLesson(), 7);
    // Below the last row.
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, cellRect(18, 1).center() + QPoint(0, 40));
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());
}

void TestLessonBuilder::scandinavianFormsSwap()
{
    open();
    QSignalSpy flag(m_dialog.get(), &TfrmLessonEdit::scandinavianChanged);
    // Button 6 empties every cell, so lesson 1 starts empty.
    QTest::mouseClick(button(6), Qt::LeftButton);
    selectLesson(1);
    leftClick(LabelAUmlaut);
    leftClick(LabelVe);
    // The VE label adds %, so the cell holds the two characters in click order.
    QCOMPARE(cell(1, 3), QByteArray("\xE4%"));

    auto* box = m_dialog->findChild<QCheckBox*>("ckbScandinavian");
    // Ticking the box swaps ä for æ and the swapped character moves to the end of the cell:
    // "\xE4%" becomes "%\xE6".
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(cell(1, 3), QByteArray("%\xE6"));
    // The label caption swaps the order of its two forms.
    QCOMPARE(label(LabelAUmlaut)->text(), QStringLiteral(u"æ .-.-  ä"));
    QVERIFY(black(label(LabelAUmlaut)));
    // One scandinavianChanged signal per toggle.
    QCOMPARE(flag.count(), 1);
    QVERIFY(m_dialog->scandinavian());

    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(cell(1, 3), QByteArray("%\xE4"));
    QCOMPARE(label(LabelAUmlaut)->text(), QStringLiteral(u"ä .-.-  æ"));
    QVERIFY(!m_dialog->scandinavian());

    // The Scandinavian form is what a click adds while the box is ticked.
    QTest::mouseClick(box, Qt::LeftButton);
    // With the box ticked again, the right click removes the æ from lesson 1.
    rightClick(LabelAUmlaut);
    QCOMPARE(cell(1, 3), QByteArray("%"));
    selectLesson(2);
    leftClick(LabelAUmlaut);
    QCOMPARE(cell(2, 3), QByteArray("\xE6"));
}

void TestLessonBuilder::loadDefaultsThenLeaveWithoutSaving()
{
    // The file sets only lesson 3's letters; the other lessons show the default table.
    const QByteArray file("[CharacterSet]\r\nLesson3Ltr=xyz\r\n");
    QVERIFY(writeAll(lessonFile(), file));
    open();
    QCOMPARE(cell(3, 1), QByteArray("xyz"));
    QTest::mouseClick(button(6), Qt::LeftButton);
    selectLesson(4);
    leftClick(LabelEquals);
    rightClick(LabelEquals);
    QVERIFY(button(1)->isEnabled());
    QVERIFY(button(5)->isEnabled());

    // Button 4 loads the default table and disables buttons 1 and 5 again.
    QTest::mouseClick(button(4), Qt::LeftButton);
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());
    QVERIFY(!button(1)->isEnabled());
    QVERIFY(!button(5)->isEnabled());

    QSignalSpy saved(m_dialog.get(), &TfrmLessonEdit::lessonTableSaved);
    // Button 3 rejects the dialog: the file stays byte for byte as written and no save signal is
    // sent.
    QTest::mouseClick(button(3), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(readAll(lessonFile()), file);
    QCOMPARE(saved.count(), 0);
    // Leaving reloads the file: the next showing starts from it.
    QCOMPARE(cell(3, 1), QByteArray("xyz"));
}

void TestLessonBuilder::escapeLeavesWithoutSaving()
{
    open();
    QTest::mouseClick(button(6), Qt::LeftButton);
    QCOMPARE(cell(1, 1), QByteArray());
    // Escape rejects the dialog as button 3 does: no file appears and the grid is back to the
    // default table.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!QFileInfo::exists(lessonFile()));
    QCOMPARE(m_dialog->gridTable(), DefaultLessonTable());
}

void TestLessonBuilder::saveWritesTheFileAndHandsOverTheWorkingCopy()
{
    // A lesson of more than five characters is read as its first five that no earlier lesson holds (e stands in
    // lesson 1), and saved so.
    QVERIFY(writeAll(lessonFile(), "[CharacterSet]\r\nLesson2Ltr=abcdefg\r\n"));
    open();
    QSignalSpy saved(m_dialog.get(), &TfrmLessonEdit::lessonTableSaved);
    // Removing = from lesson 3 leaves that lesson as {"t", "2", ""}.
    rightClick(LabelEquals);
    selectLesson(1);
    // Button 2 saves and accepts the dialog.
    QTest::mouseClick(button(2), Qt::LeftButton);

    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(saved.count(), 1);
    // The signal's first argument is the LessonTable handed over.
    const auto table = saved.at(0).at(0).value<LessonTable>();
    // table[1] is lesson 2: "abcdefg" loses e, already in lesson 1, and g, the sixth that remains,
    // giving "abcdf".
    QCOMPARE(table[1].Ltr, QByteArray("abcdf"));
    QCOMPARE(table[2], (LessonRecord{"t", "2", ""}));
    const LessonFileContents written = loadLessonFile(lessonFile());
    QCOMPARE(written.table[1].Ltr, QByteArray("abcdf"));
    QCOMPARE(written.table[2].Spc, QByteArray());
    QVERIFY(!written.Scandinavian);
}

void TestLessonBuilder::aFailedSaveKeepsTheDialogAndTheGrid()
{
    // The lesson file's folder is a file: nothing can be written there.
    const QString blocker = QDir(m_dir->path()).filePath(QStringLiteral("blocker"));
    QVERIFY(writeAll(blocker, "x"));
    m_texts.setLanguage(Language::English);
    // The dialog is built directly on the blocker path, since open() always uses the temporary
    // folder.
    m_dialog = std::make_unique<TfrmLessonEdit>(m_texts, blocker, false);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QSignalSpy saved(m_dialog.get(), &TfrmLessonEdit::lessonTableSaved);
    rightClick(LabelEquals);
    QTest::mouseClick(button(2), Qt::LeftButton);

    // After the failed save the dialog stays open, sends no signal, reports the error, keeps the
    // edit and leaves the blocker file untouched.
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(saved.count(), 0);
    QVERIFY(errorText().startsWith(QStringLiteral("The lesson file")));
    QCOMPARE(cell(3, 3), QByteArray());
    QCOMPARE(readAll(blocker), QByteArray("x"));
}

void TestLessonBuilder::aDamagedFileIsMendedAndTold()
{
    // Lesson 2 holds lesson 1's e, a control byte and more than five characters; so b, c, d and 1 stand only in
    // lesson 2, not in their later lessons.
    QVERIFY(writeAll(lessonFile(), "[CharacterSet]\r\nLesson2Ltr=e\x01"
                                   "abcd\r\nLesson2Num=1\r\nLesson2Spc=:\r\n"));
    open();
    QCOMPARE(cell(1, 1), QByteArray("elv"));
    // Lesson 2 keeps abcd and 1; together these are five characters, so the colon is dropped as a
    // sixth.
    QCOMPARE(m_dialog->gridTable()[1], (LessonRecord{"abcd", "1", ""}));
    const QString told = QStringLiteral("The lesson file was damaged. Characters left out (no Morse sign, already in "
                                        "an earlier lesson, or more than five in a lesson): 7");
    QCOMPARE(errorText(), told);

    // Clearing the damaged lesson's letters leaves lesson 1, which keeps e.
    rightClickCell(2, 1);
    QCOMPARE(cell(2, 1), QByteArray());
    QCOMPARE(cell(1, 1), QByteArray("elv"));
    QVERIFY(black(label(LabelE)));
    QVERIFY(!black(label(LabelA)));
    // A click on the hint box shows the hint again.
    QTest::mouseClick(m_dialog->findChild<QLabel*>("lblError"), Qt::LeftButton);
    QVERIFY(errorText().startsWith(QStringLiteral("Left-clicking")));

    // Reloading the file tells it again; saving writes the mended table.
    QTest::mouseClick(button(1), Qt::LeftButton);
    QCOMPARE(errorText(), told);
    // The saved file reads back with nothing dropped and the mended lesson 2.
    QTest::mouseClick(button(2), Qt::LeftButton);
    const CheckedLessonFile written = loadCheckedLessonFile(lessonFile());
    QCOMPARE(written.dropped, 0);
    QCOMPARE(written.contents.table[1], (LessonRecord{"abcd", "1", ""}));
}

void TestLessonBuilder::clearingALessonLeavesTheOthers()
{
    // The Scandinavian switch can put one character into two lessons: ä of lesson 3 becomes the æ of lesson 5.
    QVERIFY(writeAll(lessonFile(), "[CharacterSet]\r\nLesson3Spc=\xE4\r\nLesson5Spc=\xE6\r\n"));
    open();
    QVERIFY(errorText().startsWith(QStringLiteral("Left-clicking")));
    // Ticking the box turns lesson 3's ä into æ, so both lessons hold the same character.
    QTest::mouseClick(m_dialog->findChild<QCheckBox*>("ckbScandinavian"), Qt::LeftButton);
    QCOMPARE(cell(3, 3), QByteArray("\xE6"));
    QCOMPARE(cell(5, 3), QByteArray("\xE6"));

    // Emptying lesson 5's cell leaves lesson 3's æ, which keeps the label black.
    rightClickCell(5, 3);
    QCOMPARE(cell(5, 3), QByteArray());
    QCOMPARE(cell(3, 3), QByteArray("\xE6"));
    QVERIFY(black(label(LabelAUmlaut)));
    // The second right click on the emptied cell brings it back.
    rightClickCell(5, 3);
    QCOMPARE(cell(5, 3), QByteArray());
    QCOMPARE(cell(3, 3), QByteArray("\xE6"));
    // The table ends with lesson 3's special column holding \xE6 and lesson 5's empty.
    LessonTable expected = DefaultLessonTable();
    expected[2].Spc = "\xE6";
    expected[4].Spc = "";
    QCOMPARE(m_dialog->gridTable(), expected);
}

void TestLessonBuilder::hintBoxShowsItsWholeHint_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("German") << Language::German;
    QTest::newRow("English") << Language::English;
}

void TestLessonBuilder::hintBoxShowsItsWholeHint()
{
    QFETCH(Language, language);
    open(language);
    auto* hint = m_dialog->findChild<QLabel*>("lblError");
    QVERIFY(hint);
    QVERIFY(!hint->text().isEmpty());
    // From its first line on: the text starts at the top and all of it fits the box.
    QVERIFY(hint->alignment() & Qt::AlignTop);
    // heightForWidth gives the height the wrapped text needs at the label's current width; it must
    // fit the contents rectangle.
    QVERIFY2(hint->heightForWidth(hint->contentsRect().width()) <= hint->contentsRect().height(),
             qPrintable(QStringLiteral("%1 > %2")
                            .arg(hint->heightForWidth(hint->contentsRect().width()))
                            .arg(hint->contentsRect().height())));
    // Below the box's title, inside the box.
    auto* box = qobject_cast<QWidget*>(hint->parent());
    QVERIFY(box);
    // The label lies wholly inside its parent box and starts no higher than the box's contents.
    QVERIFY(box->rect().contains(hint->geometry()));
    QVERIFY(hint->y() >= box->contentsRect().top());
}

void TestLessonBuilder::prosignLabelsNameAsTheCheckPage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<int>("labelNumber");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("inTheOtherLanguage");

    // KA and CT name one sign by language; AS and VE read the same in both; BT shows as a bare =
    // in German.
    QTest::newRow("KA in German") << Language::German << LabelKa << ">[KA]    -.-.-"
                                  << ">[CT]    -.-.-";
    QTest::newRow("CT in English") << Language::English << LabelKa << ">[CT]    -.-.-"
                                   << ">[KA]    -.-.-";
    QTest::newRow("AS in German") << Language::German << 51 << "&[AS]    .-..."
                                  << "&[AS]    .-...";
    QTest::newRow("VE in English") << Language::English << LabelVe << "%[VE]    ...-."
                                   << "%[VE]    ...-.";
    QTest::newRow("= in German") << Language::German << LabelBt << "=        -...-"
                                 << "=[BT]    -...-";
    QTest::newRow("BT in English") << Language::English << LabelBt << "=[BT]    -...-"
                                   << "=        -...-";
}

void TestLessonBuilder::prosignLabelsNameAsTheCheckPage()
{
    QFETCH(Language, language);
    QFETCH(int, labelNumber);
    QFETCH(QString, caption);
    QFETCH(QString, inTheOtherLanguage);

    open(language);
    QCOMPARE(label(labelNumber)->text(), caption);

    // Shown again after the language changed, it names the sign in the new language.
    m_dialog->hide();
    // The language changes on the test's TextResources while the dialog is hidden; the captions
    // follow it once shown again.
    m_texts.setLanguage(language == Language::German ? Language::English : Language::German);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QCOMPARE(label(labelNumber)->text(), inTheOtherLanguage);
}

void TestLessonBuilder::pressKeys(const QStringList& steps)
{
    // Names for the keys the steps can press.
    static const QHash<QString, Qt::Key> keys{
        {"Space", Qt::Key_Space}, {"Delete", Qt::Key_Delete}, {"Backspace", Qt::Key_Backspace},
        {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},     {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right}, {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
    };
    for (const QString& step : steps) {
        // "grid", "label:N" and "button:N" move the focus there, as Tab would; the rest are keys.
        if (step == QLatin1String("grid")) {
            grid()->setFocus(Qt::TabFocusReason);
        } else if (step.startsWith(QLatin1String("label:"))) {
            // "label:" is six characters, so mid(6) leaves the number; "button:" is seven.
            label(step.mid(6).toInt())->setFocus(Qt::TabFocusReason);
        } else if (step.startsWith(QLatin1String("button:"))) {
            button(step.mid(7).toInt())->setFocus(Qt::TabFocusReason);
        } else {
            // An unknown step name fails the test rather than being skipped.
            QVERIFY2(keys.contains(step), qPrintable(step));
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused, qPrintable(step));
            // Keys go to whatever widget holds focus, which is why the test activates the window
            // first.
            QTest::keyClick(focused, keys.value(step));
        }
    }
}

void TestLessonBuilder::keysDoWhatTheMouseButtonsDo_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("lesson");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("expected");
    // Lesson 1 is selected when the builder opens; the default table leaves the colon unused.
    QTest::newRow("Space adds to the selected lesson")
        << QStringList{"grid", "Down", "label:42", "Space"} << 2 << 3 << QByteArray(":");
    QTest::newRow("End and Up choose a lesson")
        << QStringList{"grid", "End", "Up", "label:42", "Space"} << 17 << 3 << QByteArray(":");
    // Up from lesson 1 stays on lesson 1, so Delete empties its letters.
    QTest::newRow("Up stays below the headers") << QStringList{"grid", "Up", "Delete"} << 1 << 1 << QByteArray();
    // Label 5 is e, already in lesson 1, so lesson 2 keeps its default "asq".
    QTest::newRow("Space on a used character adds nothing")
        << QStringList{"grid", "Down", "label:5", "Space"} << 2 << 1 << QByteArray("asq");
    // Delete on the focused e label removes e from lesson 1, leaving "lv".
    QTest::newRow("Delete removes a character") << QStringList{"label:5", "Delete"} << 1 << 1 << QByteArray("lv");
    QTest::newRow("Backspace too") << QStringList{"label:5", "Backspace"} << 1 << 1 << QByteArray("lv");
    // The character comes back at the end, as after two right clicks.
    QTest::newRow("Delete again undoes") << QStringList{"label:5", "Delete", "Delete"} << 1 << 1 << QByteArray("lve");
    QTest::newRow("Undo button after Delete")
        << QStringList{"label:5", "Delete", "button:5", "Space"} << 1 << 1 << QByteArray("lve");
    QTest::newRow("Delete on a cell empties it") << QStringList{"grid", "Delete"} << 1 << 1 << QByteArray();
    QTest::newRow("Delete on the emptied cell restores it")
        << QStringList{"grid", "Delete", "Delete"} << 1 << 1 << QByteArray("elv");
    QTest::newRow("Undo button after clearing a cell")
        << QStringList{"grid", "Delete", "button:5", "Space"} << 1 << 1 << QByteArray("elv");
    QTest::newRow("Right moves to the next cell") << QStringList{"grid", "Right", "Delete"} << 1 << 2 << QByteArray();
    QTest::newRow("Down moves to the next character")
        << QStringList{"grid", "Down", "label:41", "Down", "Space"} << 2 << 3 << QByteArray(":");
    QTest::newRow("Up moves to the character above")
        << QStringList{"label:42", "Up", "Delete"} << 3 << 3 << QByteArray();
    QTest::newRow("Right moves into the next column of characters")
        << QStringList{"label:4", "Right", "Delete"} << 16 << 1 << QByteArray("y");
}

void TestLessonBuilder::keysDoWhatTheMouseButtonsDo()
{
    QFETCH(QStringList, steps);
    QFETCH(int, lesson);
    QFETCH(int, column);
    QFETCH(QByteArray, expected);
    open();
    m_dialog->activateWindow();
    // pressKeys sends keys to the focus widget, so the window must be active first.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    pressKeys(steps);
    QCOMPARE(cell(lesson, column), expected);
}

void TestLessonBuilder::labelsAreNamedWithTheirState()
{
    open(Language::German);
    // The accessible name gives the character class, the character and whether a lesson holds it;
    // the ä label names both forms.
    QCOMPARE(label(LabelColon)->accessibleName(), QStringLiteral("Zeichen :, in keiner Lektion"));
    QCOMPARE(label(LabelE)->accessibleName(), QStringLiteral("Buchstabe e, in einer Lektion"));
    QCOMPARE(label(LabelZero)->accessibleName(), QStringLiteral("Ziffer 0, in einer Lektion"));
    QCOMPARE(label(LabelKa)->accessibleName(), QStringLiteral("Zeichen >[KA], in einer Lektion"));
    QCOMPARE(label(LabelAUmlaut)->accessibleName(), QStringLiteral(u"Buchstabe ä æ, in keiner Lektion"));
    // Removing e from lesson 1 changes its accessible name to "in keiner Lektion".
    rightClick(LabelE);
    QCOMPARE(label(LabelE)->accessibleName(), QStringLiteral("Buchstabe e, in keiner Lektion"));
    // Tab focus is what lets the key steps reach each label.
    QVERIFY(label(LabelE)->focusPolicy() & Qt::TabFocus);
}

QTEST_MAIN(TestLessonBuilder)
#include "tst_lessonbuilder.moc"
