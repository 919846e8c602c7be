/*
 * Tests how the engine's word list is built from the editor text. Each test sets the filter, sort
 * and umlaut boxes with real clicks, puts text into the editor and leaves its page. It then
 * compares the engine's words, the count label and the start-word scroll bar. Leaving the editor
 * page after a change rebuilds the list, and a click on the filter box rebuilds it at once, while
 * a click on the sort box only marks the list stale. softWrappedLinesCountAsLines instead calls
 * memoLines and BuildWordList directly on a standalone memo.
 */
#include "gui/mainwindow/EditorPage.h"

#include "core/keying/Clock.h"
#include "gui/mainwindow/MainPage.h"
#include "gui/mainwindow/TfrmCW.h"
#include "support/MainWindowTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace piltrane;

class TestWordList : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wordsFromEditor_data();
    void wordsFromEditor();
    void filterFollowsPools();
    void countAndStartWord();
    void emptyList_data();
    void emptyList();
    void filterClickRebuildsSortClickOnlyMarks();
    void filterIgnoredWhileProgramWritesControls();
    void typedTextReachesList();
    void softWrappedLinesCountAsLines();

private:
    void click(const QString& name);
    void setChecked(const QString& name, bool checked);
    /// Puts `text` into the editor and leaves the page, which rebuilds the list of a changed editor text.
    void editAndLeave(const QString& text);
    // The engine's list as built, in the order it trains from.
    QList<QByteArray> words() const { return m_engine->wordList().words(); }
};

// Runs before each test and data row, so every row starts with a fresh window and the default box
// states.
void TestWordList::init()
{
    openWindow();
}

void TestWordList::cleanup()
{
    closeWindow();
}

void TestWordList::click(const QString& name)
{
    auto* button = control<QAbstractButton>(name);
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
}

/// Clicks a check box on whichever page shows it until it has the state wanted.
void TestWordList::setChecked(const QString& name, bool checked)
{
    auto* box = control<QCheckBox>(name);
    // Already in the wanted state: there is no click, so no rebuild or stale mark is caused.
    if (box->isChecked() == checked)
        return;
    const QStringList preferences{"ckbFilterSort"};
    const QStringList characterSet{"ckbUmlaute"};
    // ckbFilterSort is looked for on the preferences page and ckbUmlaute on the character-set
    // page, and every other box on the main page.
    clickTab(preferences.contains(name)    ? PreferencesPageIndex
             : characterSet.contains(name) ? CharacterSetPageIndex
                                           : MainPageIndex);
    click(name);
    // A single click must give the wanted state.
    QCOMPARE(box->isChecked(), checked);
}

void TestWordList::editAndLeave(const QString& text)
{
    clickTab(EditorPageIndex);
    // Uses setPlainText rather than typing, since typedTextReachesList covers key input.
    control<QPlainTextEdit>("memEdit")->setPlainText(text);
    // The editor's change handler records the change.
    QVERIFY(m_window->editorPage().EditorChanged());
    clickTab(MainPageIndex);
    // Leaving the page builds the list and clears the change mark.
    QVERIFY(!m_window->editorPage().EditorChanged());
}

void TestWordList::wordsFromEditor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("sort");
    QTest::addColumn<bool>("umlauts"); // ckbUmlaute: umlauts keyed as two letters
    QTest::addColumn<QList<QByteArray>>("expected");

    using L = QList<QByteArray>;
    // Words come out in small letters, and a run of spaces splits them without leaving an empty
    // word.
    QTest::newRow("two spaces make no empty word") << "Der  Hund" << false << true << false << L{"der", "hund"};
    QTest::newRow("repeat, filtered and sorted") << "zwei eins zwei" << true << true << false << L{"eins", "zwei"};
    QTest::newRow("repeat, filtered unsorted")
        << "zwei eins zwei" << true << false << false << L{"zwei", "eins", "zwei"};
    QTest::newRow("repeat, unfiltered") << "zwei eins zwei" << false << true << false << L{"zwei", "eins", "zwei"};
    // Sorted ignoring case, with the duplicate cd dropped: ab, bc, cd.
    QTest::newRow("sorted ignoring case") << "Cd ab cD bc" << true << true << false << L{"ab", "bc", "cd"};
    QTest::newRow("capital letter admitted") << "Hund" << true << true << false << L{"hund"};
    // The literal is split after the escape so that the following e is not read as another hex
    // digit of it.
    QTest::newRow("sharp s admitted with s") << "Straße" << true << true << false
                                             << L{"stra\xDF"
                                                  "e"};
    QTest::newRow("exclamation mark admitted with full stop") << "halt!" << true << true << false << L{"halt!"};
    // Without ckbUmlaute the word with the umlaut is refused and only zu remains. With the box
    // ticked, both words are kept.
    QTest::newRow("umlaut refused without transcription") << "Tür zu" << true << true << false << L{"zu"};
    QTest::newRow("umlaut admitted with transcription") << "Tür zu" << true << true << true << L{"t\xFCr", "zu"};
    QTest::newRow("hyphen refused") << "ab-cd ef" << true << true << false << L{"ef"};
    QTest::newRow("unfiltered keeps every character") << "ab-cd é" << false << true << false << L{"ab-cd", "\xE9"};
    // A tab drops the rest of its line, which here is the whole first line.
    QTest::newRow("tab swallows its line") << "\tder hund\nkatze" << false << true << false << L{"katze"};
    QTest::newRow("empty line contributes nothing") << "eins\n\nzwei" << false << true << false << L{"eins", "zwei"};
    QTest::newRow("trailing spaces and line ends") << "  a  \n b " << false << true << false << L{"a", "b"};
}

void TestWordList::wordsFromEditor()
{
    QFETCH(QString, text);
    QFETCH(bool, filter);
    QFETCH(bool, sort);
    QFETCH(bool, umlauts);
    QFETCH(QList<QByteArray>, expected);

    setChecked("ckbFilter", filter);
    setChecked("ckbFilterSort", sort);
    setChecked("ckbUmlaute", umlauts);
    editAndLeave(text);

    QCOMPARE(words(), expected);
    QCOMPARE(control<QLabel>("lblWort")->text(), QString::number(expected.size()));
    // The order is Sorted only when both filter and sort are on. Otherwise the list keeps text
    // order, as the unfiltered rows show even with sort ticked.
    const bool sorted = filter && sort;
    QCOMPARE(m_engine->wordList().order(), sorted ? EditorWordList::Order::Sorted : EditorWordList::Order::Text);
}

void TestWordList::filterFollowsPools()
{
    // Only the numbers in the sets, and the letter text cut down.
    clickTab(CharacterSetPageIndex);
    // After these clicks only the numbers in the sets pass the filter. 7.5 is refused along with
    // the letter words.
    click("ckbBu1");
    click("ckbSatzZ2");
    // The letter text shrinks to ab, which matters once the letters are back in set 1.
    control<QComboBox>("cmbBu")->setEditText(QStringLiteral("ab"));
    setChecked("ckbFilter", true);
    editAndLeave(QStringLiteral("ab 73 ba abc 7.5"));
    QCOMPARE(words(), (QList<QByteArray>{"73"}));

    // The letters back in set 1, their text still "ab": the list is built with the current pools.
    clickTab(CharacterSetPageIndex);
    click("ckbBu1");
    editAndLeave(QStringLiteral("ab 73 ba abc 7.5"));
    // abc is refused for its c, which is no longer in the letter text.
    QCOMPARE(words(), (QList<QByteArray>{"73", "ab", "ba"}));
}

void TestWordList::countAndStartWord()
{
    QStringList text;
    // 120 words, w1 to w120, more than the scroll bar's page step of 50.
    for (int i = 1; i <= 120; ++i)
        text.append(QStringLiteral("w%1").arg(i));
    setChecked("ckbFilter", false);
    editAndLeave(text.join(QLatin1Char(' ')));

    auto* bar = control<QScrollBar>("scrWort");
    QCOMPARE(control<QLabel>("lblWort")->text(), QStringLiteral("120"));
    QCOMPARE(bar->minimum(), 1);
    QCOMPARE(bar->maximum(), 120);
    QCOMPARE(bar->value(), 1);
    QCOMPARE(bar->pageStep(), 50);
    QCOMPARE(control<QLabel>("lblWortNummer")->text(), QStringLiteral("1"));

    // The learner moves the start word.
    bar->setValue(36);
    // One step from 36 gives 37, which becomes the start word. The list is zero-based, so word(36)
    // is w37.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(control<QLabel>("lblWortNummer")->text(), QStringLiteral("37"));
    QCOMPARE(m_window->mainPage().startWord(), 37);
    QCOMPARE(m_engine->wordList().word(37 - 1), QByteArray("w37"));

    // Every build starts at the first word again.
    editAndLeave(QStringLiteral("eins zwei"));
    QCOMPARE(bar->maximum(), 2);
    QCOMPARE(m_window->mainPage().startWord(), 1);
    QCOMPARE(control<QLabel>("lblWortNummer")->text(), QStringLiteral("1"));
}

void TestWordList::emptyList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("filter");

    // A null editor text, blank text, and text whose every word the filter refuses.
    QTest::newRow("empty editor") << QString() << false;
    QTest::newRow("only spaces and empty lines") << "   \n\n  " << false;
    // The filter refuses all three words, so the list ends up empty.
    QTest::newRow("filter admits no word") << QString::fromUtf8("a-b c;d €") << true;
}

void TestWordList::emptyList()
{
    QFETCH(QString, text);
    QFETCH(bool, filter);

    setChecked("ckbFilter", filter);
    // Start from a list with words, so the empty one has to reset the bar.
    editAndLeave(QStringLiteral("eins zwei drei"));
    control<QScrollBar>("scrWort")->setValue(3);
    editAndLeave(text);

    auto* bar = control<QScrollBar>("scrWort");
    QVERIFY(m_engine->wordList().isEmpty());
    QCOMPARE(control<QLabel>("lblWort")->text(), QStringLiteral("0"));
    // An empty list puts the bar at 0..0 and the start word at 0, not 1.
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 0);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(control<QLabel>("lblWortNummer")->text(), QStringLiteral("0"));
    QCOMPARE(m_window->mainPage().startWord(), 0);
}

void TestWordList::filterClickRebuildsSortClickOnlyMarks()
{
    setChecked("ckbFilter", true);
    setChecked("ckbFilterSort", true);
    editAndLeave(QStringLiteral("zwei eins zwei"));
    QCOMPARE(words(), (QList<QByteArray>{"eins", "zwei"}));

    // takeWordListStale is called before each click so that the mark checked afterwards comes from
    // that click.
    m_window->editorPage().takeWordListStale();
    setChecked("ckbFilterSort", false);
    QVERIFY(m_window->editorPage().WordListStale());
    // The sort click marks the list stale but leaves the words as they were.
    QCOMPARE(words(), (QList<QByteArray>{"eins", "zwei"}));

    m_window->editorPage().takeWordListStale();
    setChecked("ckbFilter", false);
    QVERIFY(m_window->editorPage().WordListStale());
    // The filter click rebuilds at once: the duplicate is back in text order, and the count label
    // follows.
    QCOMPARE(words(), (QList<QByteArray>{"zwei", "eins", "zwei"}));
    QCOMPARE(control<QLabel>("lblWort")->text(), QStringLiteral("3"));
}

void TestWordList::filterIgnoredWhileProgramWritesControls()
{
    setChecked("ckbFilter", false);
    editAndLeave(QStringLiteral("ab-cd ef"));
    QCOMPARE(words().size(), 2);
    m_window->editorPage().takeWordListStale();
    // While the program writes controls, a change of the filter box must not rebuild the list; it
    // is only marked stale.
    m_window->mainPage().setUpdatingControls(true);
    control<QCheckBox>("ckbFilter")->setChecked(true);
    m_window->mainPage().setUpdatingControls(false);
    QVERIFY(m_window->editorPage().WordListStale());
    QCOMPARE(words().size(), 2);
    // Start rebuilds a stale list.
    m_window->BuildWordList();
    // Rebuilt with the filter now on, ab-cd is refused for its hyphen.
    QCOMPARE(words(), (QList<QByteArray>{"ef"}));
}

void TestWordList::typedTextReachesList()
{
    setChecked("ckbFilter", false);
    clickTab(EditorPageIndex);
    auto* memo = control<QPlainTextEdit>("memEdit");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Gute Reise"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("Gr"));
    // Keys beyond ASCII, as a German keyboard sends them.
    for (const QString& key : {QStringLiteral("ü"), QStringLiteral("ß")})
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, key, Qt::NoModifier);
    QTest::keyClicks(memo, QStringLiteral("e"));
    QVERIFY(m_window->editorPage().EditorChanged());
    clickTab(MainPageIndex);
    // Return splits the lines, and the non-ASCII letters reach the list as single bytes.
    QCOMPARE(words(), (QList<QByteArray>{"gute", "reise",
                                         "gr\xFC\xDF"
                                         "e"}));
}

void TestWordList::softWrappedLinesCountAsLines()
{
    // A standalone memo, narrow enough at 120 pixels that the first line wraps on screen.
    QPlainTextEdit memo;
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.resize(120, 200);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    const QString line = QStringLiteral("\tone two three four five six seven eight nine ten");
    memo.setPlainText(line + QStringLiteral("\nlast"));

    // memoLines returns screen lines, so the wrapped first line comes back as several pieces.
    const QList<QByteArray> lines = memoLines(&memo);
    QVERIFY2(lines.size() > 2, "the narrow memo wraps the first line");
    QCOMPARE(lines.last(), QByteArray("last"));
    QByteArray joined;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        joined += lines.at(i);
    // Joined, the pieces give back the first line exactly: wrapping neither adds nor drops a
    // character.
    QCOMPARE(joined, line.toLatin1());

    // The tab swallows only the rest of its screen line.
    const EditorWordList list = BuildWordList(lines, "", "", WordListOptions{});
    QVERIFY(!list.words().contains("one"));
    QVERIFY(list.words().contains("ten"));
    QCOMPARE(list.words().last(), QByteArray("last"));
}

QTEST_MAIN(TestWordList)
#include "tst_wordlistpage.moc"
