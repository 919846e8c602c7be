/*
 * Tests the copy-check window together with the main window and its engine. Before each test, init
 * opens the main window, turns the ckbDeltaTempo box off, sets ten groups, and builds a
 * HistoryStore on a path in a fresh temporary folder; the copy-check window is built on both, with
 * its message and CSV-name hooks captured in members. Tests start runs with the main window's
 * Start button, wait for the engine to go idle, paste a copy and press Compare. They then read the
 * window's labels, tables, chart data and the formatted fragments of its result document. Some
 * tests first file runs through a second HistoryStore on the same path, closed before the window
 * reads it; cleanup tears down in the reverse order of building.
 */
#include "gui/copycheck/TfrmCopyCheck.h"

#include "core/copycheck/CopyComparison.h"
#include "core/keying/KeyingSequencer.h"
#include "core/session/TrainerEngine.h"
#include "gui/copycheck/ProgressCharts.h"
#include "gui/mainwindow/MainPage.h"
#include "gui/mainwindow/PageIndex.h"
#include "gui/shell/TfrmCwSplash.h"
#include "gui/widgets/SpinSliderEdit.h"
#include "history/HistoryStore.h"
#include "support/EngineWaits.h"
#include "support/MainWindowTest.h"

#include <QChart>
#include <QChartView>
#include <QApplication>
#include <QCheckBox>
#include <QLineSeries>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextFragment>
#include <QTimer>

#include <memory>

using namespace piltrane;

namespace {

/// How one piece of the result looks.
struct Piece
{
    // The fragment's text; neighbouring characters with the same format come as one fragment, so a
    // marked character stands alone only where its format differs from its neighbours.
    QString text;
    // Set from the fragment's underline, which the tests expect on a character copied wrong.
    bool underlined = false;
    // Set from strike-out, which the tests expect on a missed character.
    bool struck = false;
    // True only for superscript alignment, which the tests expect on an extra character shown
    // after a plus.
    bool raised = false;
};

/// A filed run at `lesson` in up-to mode with `accuracy`, ten 'e' sent, started `minutesAgo` before now.
CheckedRun filedRun(int lesson, double accuracy, int minutesAgo, const QByteArray& wrongCharacters = {})
{
    // Each call builds a new run; accuracy and charactersSent are taken as given and are not
    // worked out from the tallies below.
    CheckedRun run;
    // Going back 60 seconds per minute keeps the ages apart: for example, 20 is older than 10, so
    // callers control which filed run counts as newest.
    run.record.started = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
    run.record.mode = PracticeMode::Groups;
    run.record.lesson = lesson;
    // A lesson of 0 or less files the run outside any lesson mode, as the weak-character and plot
    // tests use.
    run.record.lessonMode = lesson > 0 ? LessonMode::UpTo : LessonMode::None;
    run.record.setSpeed = 60;
    run.record.durationMs = 60'000;
    // Matches the ten 'e' tallied below.
    run.charactersSent = 10;
    run.accuracy = accuracy;
    // The pair reads as sent, then right, as the weak-character test's weights assume: ten 'e',
    // all ten right.
    run.characters.addTally('e', {10, 10});
    // Each listed character adds one sent and none right, so a character listed twice is tallied
    // twice.
    for (const char c : wrongCharacters)
        run.characters.addTally(static_cast<std::uint8_t>(c), {1, 0});
    return run;
}

} // namespace

// Uses the main window, the engine and the control and clickTab helpers that the test base
// provides; m_window and m_engine are opened again by openWindow in each init.
class TestCopyCheckWindow : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    // QtTest calls init before, and cleanup after, each test function and each data row, so every
    // row starts with a new folder, history and window.
    void init();
    void cleanup();

    void opensFromTheCheckPageAndTheKeyboard_data();
    void opensFromTheCheckPageAndTheKeyboard();
    void compareMarksTheSentTextAndFilesTheRunOnce();
    void copyCanBeTypedDuringARun();
    void compareWaitsForARun();
    void opensByItselfAtARunsEnd_data();
    void opensByItselfAtARunsEnd();
    void optionIsKeptAcrossARestart_data();
    void optionIsKeptAcrossARestart();
    void lessonAdvice_data();
    void lessonAdvice();
    void practiseWeakCharactersFillsSetOne();
    void plotsShowTheFiledRuns();
    void plotsFollowTheSpeedUnitAndLanguage();
    void figuresOverAllRunsShowOnOpening();
    void csvExport_data();
    void csvExport();
    void damagedHistoryIsMovedAsideAndTold();
    void unwritableHistoryIsToldOnceAndComparingGoesOn();
    void lockedHistoryKeepsTheRunAndFilesItLater();
    void leavingClosesEveryWindowAndEndsTheProgram_data();
    void leavingClosesEveryWindowAndEndsTheProgram();
    void leavingWithTheAboutBoxOpenEndsTheProgram();
    void followsTheInterfaceLanguage();
    void prosignsHaveOneNamePerLanguage_data();
    void prosignsHaveOneNamePerLanguage();

private:
    void createCopyCheckWindow();
    /// Closes both windows and opens them again on the settings in `folder`, as a new start of the program.
    void restartWith(const QString& folder);
    void click(QWidget* widget);
    void clickRadio(const QString& name);
    void runToEnd();
    void compare(const QString& copy);
    QList<Piece> resultPieces() const;
    // A missing control ends the whole test run through qFatal rather than failing one check, so
    // callers never get a null pointer back.
    template <typename T = QWidget> T* copyControl(const QString& name) const
    {
        T* found = m_copyCheck->findChild<T*>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }

    // One folder per test; the history's subfolder inside it does not exist until something makes
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The history lies in a "data" subfolder, so a test can block it by making a plain file with
    // that name.
    QString m_historyPath;
    // Built on the path above and handed to the copy-check window by reference, so it is reset
    // only after the window.
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<TfrmCopyCheck> m_copyCheck;
    // Texts the window passes to showMessage, collected here so tests can count them.
    QStringList m_messages;
    // What the chooseCsvName hook returns; it stays empty until csvExport sets it.
    QString m_csvName;
};

void TestCopyCheckWindow::init()
{
    // A new folder per test keeps runs filed by one test out of the next.
    m_dir = std::make_unique<QTemporaryDir>();
    m_historyPath = m_dir->filePath(QStringLiteral("data/history.sqlite"));
    m_messages.clear();
    openWindow();
    // The group count is set before the copy-check window exists; tests that need longer runs
    // raise it themselves, for example to 60.
    control<QCheckBox>(QStringLiteral("ckbDeltaTempo"))->setCheckState(Qt::Unchecked);
    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(10);
    // Built last, because createCopyCheck takes the main window that openWindow has just made.
    createCopyCheckWindow();
}

void TestCopyCheckWindow::cleanup()
{
    // The window goes first, since it was built on the history and the main window; the folder
    // goes last, after its files are closed.
    m_copyCheck.reset();
    m_history.reset();
    closeWindow();
    m_dir.reset();
}

// The history path is kept, so runs filed before the restart are still there after it.
void TestCopyCheckWindow::restartWith(const QString& folder)
{
    m_copyCheck.reset();
    m_history.reset();
    closeWindow();
    // Set before openWindow, so the new main window reads its settings from `folder`.
    useSettingsFolder(folder);
    openWindow();
    createCopyCheckWindow();
}

void TestCopyCheckWindow::createCopyCheckWindow()
{
    // A new store on the same path each time, so the window reads whatever is on disk at that
    // moment.
    m_history = std::make_unique<HistoryStore>(m_historyPath);
    m_copyCheck = createCopyCheck(*m_window, *m_history);
    // Messages are collected here instead of being shown, so a test can check how many appeared
    // and with what text.
    m_copyCheck->showMessage = [this](const QString& text) { m_messages.append(text); };
    // The suggested name is ignored; the export goes to whatever the test put in m_csvName.
    m_copyCheck->chooseCsvName = [this](const QString&) { return m_csvName; };
}

void TestCopyCheckWindow::click(QWidget* widget)
{
    // A hidden or disabled widget could not be clicked by a learner, so it fails the check.
    // QVERIFY only returns from this helper, and the caller goes on unless it checks for failure
    // itself.
    QVERIFY2(widget->isVisible() && widget->isEnabled(), qPrintable(widget->objectName()));
    // The click lands 8 pixels in from the left at mid-height, where a check box's or radio
    // button's box sits, rather than in the middle of a wide control.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

void TestCopyCheckWindow::clickRadio(const QString& name)
{
    auto* radio = control<QRadioButton>(name);
    click(radio);
    // Confirms the click took effect, since clicking an already checked radio button changes
    // nothing.
    QVERIFY(radio->isChecked());
}

void TestCopyCheckWindow::runToEnd()
{
    // Started through the main window's button, as a learner would start it.
    QTest::mouseClick(control(QStringLiteral("btnStart")), Qt::LeftButton);
    QVERIFY(test::waitUntilIdle(*m_engine));
    // Waiting may also end on a timeout, so the state is checked as well.
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
}

void TestCopyCheckWindow::compare(const QString& copy)
{
    // Opened only if hidden, so repeated compares keep the window's page and position.
    if (!m_copyCheck->isVisible())
        m_copyCheck->open();
    auto* field = copyControl<QPlainTextEdit>(QStringLiteral("memCopy"));
    // Clears the previous copy so that only `copy` is compared.
    field->clear();
    // Pasted, as a learner who copied on paper and typed it elsewhere would.
    field->insertPlainText(copy);
    // Goes through click, so a disabled Compare button fails the test instead of being skipped.
    click(copyControl(QStringLiteral("btnCompare")));
}

QList<Piece> TestCopyCheckWindow::resultPieces() const
{
    QList<Piece> pieces;
    const QTextDocument* document = copyControl<QTextBrowser>(QStringLiteral("txtResult"))->document();
    // Walks every block and every fragment in document order, so joining the texts gives the shown
    // result as plain text.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            pieces.append({fragment.text(), format.fontUnderline(), format.fontStrikeOut(),
                           format.verticalAlignment() == QTextCharFormat::AlignSuperScript});
        }
    }
    return pieces;
}

// ---- opening ----

void TestCopyCheckWindow::opensFromTheCheckPageAndTheKeyboard_data()
{
    // A key of 0 selects the button row; the other rows send the key with the given modifiers.
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("button") << 0 << Qt::KeyboardModifiers{};
    QTest::newRow("mnemonic Alt+C") << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("shortcut Ctrl+K") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestCopyCheckWindow::opensFromTheCheckPageAndTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    clickTab(CheckPageIndex);
    QVERIFY(!m_copyCheck->isVisible());
    auto* button = control<QPushButton>(QStringLiteral("btnCopyCheck"));
    QCOMPARE(button->text(), QStringLiteral("&Copy check…"));
    if (key == 0) {
        click(button);
    } else {
        // Key presses go to the active window, so the main window is made active before the
        // shortcut is sent.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(m_window.get(), Qt::Key(key), modifiers);
    }
    // QTRY waits for the window in case it shows only after the key or click has been handled.
    QTRY_VERIFY(m_copyCheck->isVisible());
    QCOMPARE(m_copyCheck->windowTitle(), QStringLiteral("Copy check"));
    // Not modal, so the main window stays usable while the copy is typed.
    QVERIFY(!m_copyCheck->isModal());
    // The learner types the copy at once.
    QTRY_COMPARE(QApplication::focusWidget(), copyControl(QStringLiteral("memCopy")));
}

// ---- comparing ----

void TestCopyCheckWindow::compareMarksTheSentTextAndFilesTheRunOnce()
{
    // Long enough for several groups.
    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(60);
    // With 60 groups there are surely more than three groups to damage.
    runToEnd();
    const QByteArray sent = m_engine->lastRun().units;
    // simplified trims the ends and folds each run of whitespace into one space, so the split
    // gives exactly the groups.
    const QList<QByteArray> groups = sent.simplified().split(' ');
    QVERIFY2(groups.size() >= 3, sent.constData());

    // Group 1: its first character copied wrong; group 2: its first character missed; group 3: one extra
    // character at its end. The copy is in capitals: case does not count.
    QList<QByteArray> copied = groups;
    // Chosen so that it always differs from the sent character: 'z' when that character is 'q',
    // otherwise 'q'.
    const char wrongFor = groups[0][0] == 'q' ? 'z' : 'q';
    copied[0][0] = wrongFor;
    copied[1].remove(0, 1);
    // The extra character is likewise chosen so that it never repeats the group's last one.
    copied[2].append(groups[2].endsWith('x') ? 'y' : 'x');
    // Upper case checks that comparing ignores case.
    const QByteArray copy = copied.join(' ').toUpper();
    compare(QString::fromLatin1(copy));

    int sentCount = 0;
    for (const QByteArray& g : groups)
        sentCount += int(g.size());
    // One wrong and one missed leave sentCount − 2 right, and the extra character adds one to the
    // total: with 20 sent, this gives 18 / 21 = 85.7 %.
    const double accuracy = 100.0 * (sentCount - 2) / (sentCount + 1);
    const QString shown = copyControl<QLabel>(QStringLiteral("lblAccuracy"))->text();
    // Formatted with one decimal to match the label's text.
    QVERIFY2(shown.contains(QStringLiteral("Accuracy: %1 %").arg(accuracy, 0, 'f', 1)), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("%1 right, 1 wrong, 1 missed, 1 extra").arg(sentCount - 2)),
             qPrintable(shown));

    // What the learner sees: the sent text, the wrong character underlined with the copy in brackets, the missed
    // one struck through, the extra one raised after a plus; the marks differ in form, not only in colour.
    const QList<Piece> pieces = resultPieces();
    QString plain;
    for (const Piece& p : pieces)
        plain += p.text;
    // The result shows the sent text, so it begins with the first sent character, not the wrong
    // copy.
    QVERIFY2(plain.startsWith(QString::fromLatin1(groups[0].left(1))), qPrintable(plain));
    // Returns the first piece with exactly this text, or a default Piece with every mark false, so
    // a missing piece fails the mark checks that follow.
    auto find = [&](const QString& text) {
        for (const Piece& p : pieces)
            if (p.text == text)
                return p;
        return Piece{};
    };
    // The wrong piece is the sent character underlined, with the copied one in brackets somewhere
    // after it.
    const Piece wrong = find(QString(QLatin1Char(groups[0][0])));
    QVERIFY2(wrong.underlined && !wrong.struck, qPrintable(plain));
    QVERIFY2(plain.contains(QStringLiteral("[%1]").arg(QLatin1Char(wrongFor))), qPrintable(plain));
    const Piece missed = find(QString(QLatin1Char(groups[1][0])));
    QVERIFY2(missed.struck && !missed.underlined, qPrintable(plain));
    // The extra piece carries its plus sign in the same fragment, raised.
    const Piece extra = find(QStringLiteral("+%1").arg(QLatin1Char(copied[2].back())));
    QVERIFY2(extra.raised, qPrintable(plain));

    // Filed once; the figures of this run list the wrong character first with its confusion.
    QCOMPARE(m_history->runCount(), 1);
    auto* table = copyControl<QTableWidget>(QStringLiteral("tblThisRun"));
    // There must be at least two rows: the wrong character, which comes first, and the others.
    QVERIFY(table->rowCount() >= 2);
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("0.0 %"));
    const QString confusions = copyControl<QLabel>(QStringLiteral("lblConfusionsThisRun"))->text();
    const QString confusion =
        QStringLiteral("%1 copied as %2: 1").arg(QString(QLatin1Char(groups[0][0])), QString(QLatin1Char(wrongFor)));
    QVERIFY2(confusions.contains(confusion), qPrintable(confusions));

    // Comparing the corrected copy shows the new result but files nothing more.
    compare(QString::fromLatin1(sent));
    // Pasting back exactly what was sent scores 100 %.
    QVERIFY(copyControl<QLabel>(QStringLiteral("lblAccuracy"))->text().contains(QStringLiteral("Accuracy: 100.0 %")));
    // The second comparison of the same run leaves the count at one.
    QCOMPARE(m_history->runCount(), 1);
    QCOMPARE(copyControl<QLabel>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("This run is already in the history; the new result is only shown."));

    // The next run is filed again.
    runToEnd();
    // A new run is filed again, even after the refusal above.
    compare(QString::fromLatin1(m_engine->lastRun().units));
    QCOMPARE(m_history->runCount(), 2);
    // None of the steps above went through showMessage.
    QVERIFY(m_messages.isEmpty());
}

void TestCopyCheckWindow::copyCanBeTypedDuringARun()
{
    m_copyCheck->open();
    bool typed = false;
    bool compareEnabledDuringRun = true;
    // Called on each sequencer tick; `typed` makes it act once, on the first tick after the engine
    // is Running.
    m_engine->sequencer().afterTick = [&] {
        if (typed || m_engine->sessionState() != SessionState::Running)
            return;
        typed = true;
        // The typing is deferred to the event loop instead of running inside the tick; with the
        // window as the timer's context, the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, m_copyCheck.get(), [&] {
            auto* field = copyControl<QPlainTextEdit>(QStringLiteral("memCopy"));
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral("abc de"));
            // Records whether Compare was enabled while the run was still going.
            compareEnabledDuringRun = copyControl(QStringLiteral("btnCompare"))->isEnabled();
        });
    };
    runToEnd();
    // The hook captures locals of this function by reference, so it is cleared before they go out
    // of scope.
    m_engine->sequencer().afterTick = nullptr;

    QVERIFY(typed);
    QVERIFY(!compareEnabledDuringRun);
    QCOMPARE(copyControl<QPlainTextEdit>(QStringLiteral("memCopy"))->toPlainText(), QStringLiteral("abc de"));
    // Compare is enabled again once the run is over, and the typed copy is kept.
    QVERIFY(copyControl(QStringLiteral("btnCompare"))->isEnabled());
}

void TestCopyCheckWindow::compareWaitsForARun()
{
    // There is no run yet: the status tells so, no accuracy shows, and nothing is filed.
    compare(QStringLiteral("abc"));
    QCOMPARE(copyControl<QLabel>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("No run to compare with yet: practise a run first."));
    QCOMPARE(copyControl<QLabel>(QStringLiteral("lblAccuracy"))->text(), QString());
    QCOMPARE(m_history->runCount(), 0);
}

// ---- opening by itself ----

void TestCopyCheckWindow::opensByItselfAtARunsEnd_data()
{
    QTest::addColumn<bool>("on");
    QTest::newRow("on (the default of a new settings file)") << true;
    QTest::newRow("turned off") << false;
}

void TestCopyCheckWindow::opensByItselfAtARunsEnd()
{
    QFETCH(bool, on);
    // The option is on with a fresh settings file.
    QVERIFY(m_copyCheck->opensAtRunEnd());
    if (!on) {
        m_copyCheck->open();
        // The box is clicked with the window open, since click refuses hidden widgets; one click
        // turns the option off.
        click(copyControl(QStringLiteral("ckbOpenAtRunEnd")));
        m_copyCheck->close();
    }
    QVERIFY(!m_copyCheck->isVisible());
    // The main window holds the keyboard, as during a run, so the focus check below shows that the
    // copy window took it.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    runToEnd();
    QCOMPARE(m_copyCheck->isVisible(), on);
    if (on) {
        // The next step is typing the copy: the copy field has the keyboard.
        QTRY_COMPARE(QApplication::focusWidget(), copyControl(QStringLiteral("memCopy")));
    }
}

void TestCopyCheckWindow::optionIsKeptAcrossARestart_data()
{
    // `clicks` toggles the box that many times; `line` holds the exact bytes expected in the
    // settings file, CRLF line ends included.
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("turned off") << 1 << false << QByteArray("[CopyCheck]\r\nOpenAtRunEnd=0\r\n");
    QTest::newRow("turned off and on again") << 2 << true << QByteArray("[CopyCheck]\r\nOpenAtRunEnd=1\r\n");
}

void TestCopyCheckWindow::optionIsKeptAcrossARestart()
{
    QFETCH(int, clicks);
    QFETCH(bool, on);
    QFETCH(QByteArray, line);

    // A folder of its own, so the test starts from default settings and the file read back holds
    // only this test's choice.
    QTemporaryDir settings;
    restartWith(settings.path());
    m_copyCheck->open();
    for (int i = 0; i < clicks; ++i)
        click(copyControl(QStringLiteral("ckbOpenAtRunEnd")));
    QCOMPARE(m_copyCheck->opensAtRunEnd(), on);
    m_window->close();

    restartWith(settings.path());
    QCOMPARE(m_copyCheck->opensAtRunEnd(), on);
    // The settings file that the program writes in the chosen folder.
    QFile file(settings.filePath(QStringLiteral("Piltrane2.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(line));
}

// ---- lesson advice ----

void TestCopyCheckWindow::lessonAdvice_data()
{
    // The two accuracies belong to runs filed before this test's own run, which is compared word
    // for word and so reaches 100 %.
    QTest::addColumn<QString>("level");
    QTest::addColumn<double>("secondNewest");
    QTest::addColumn<double>("oldest");
    QTest::addColumn<bool>("offered");

    // The newest run is the one compared here, copied without a fault.
    QTest::newRow("three at 90 % or more") << "rbtLektBis" << 90.0 << 97.0 << true;
    QTest::newRow("in new mode") << "rbtLektNeu" << 95.0 << 92.5 << true;
    // 89 is below 90, so one of the last three runs misses the mark and no advice is given.
    QTest::newRow("one at 89 %") << "rbtLektBis" << 89.0 << 99.0 << false;
    QTest::newRow("outside a lesson mode") << "rbtAlle" << 95.0 << 95.0 << false;
}

void TestCopyCheckWindow::lessonAdvice()
{
    QFETCH(QString, level);
    QFETCH(double, secondNewest);
    QFETCH(double, oldest);
    QFETCH(bool, offered);

    // Lesson 3 gives advice for lesson 4.
    constexpr int Lesson = 3;
    {
        // This store is closed at the end of the scope, before the window's own store reads the
        // runs.
        HistoryStore earlier(m_historyPath);
        QVERIFY(earlier.open());
        // Filed 20 and 10 minutes ago, so the run made below is the newest of the three.
        QVERIFY(earlier.addRuns({filedRun(Lesson, oldest, 20), filedRun(Lesson, secondNewest, 10)}));
    }
    clickRadio(QStringLiteral("rbtLektBis"));
    control<SpinSliderEdit>(QStringLiteral("spnLekt"))->setValue(Lesson);
    runToEnd();
    QCOMPARE(m_engine->lastRun().lesson, Lesson);
    // The mode is switched after the run and before comparing: with rbtAlle no advice shows,
    // although the run itself was made in rbtLektBis.
    if (level != QLatin1String("rbtLektBis"))
        clickRadio(level);
    compare(QString::fromLatin1(m_engine->lastRun().units));

    auto* advice = copyControl<QLabel>(QStringLiteral("lblAdvice"));
    auto* next = copyControl<QPushButton>(QStringLiteral("btnNextLesson"));
    QCOMPARE(advice->isVisible(), offered);
    QCOMPARE(next->isVisible(), offered);
    if (!offered)
        return;
    QCOMPARE(
        advice->text(),
        QStringLiteral("Your last three runs at lesson 3 each reached at least 90 %. You are ready for lesson 4."));
    QCOMPARE(next->text(), QStringLiteral("&Go on to lesson 4"));
    // Clicking the button moves the main window on to lesson 4 and hides the advice.
    click(next);
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnLekt"))->value(), Lesson + 1);
    // The main window's own handler ran: lesson 4's new characters show on its buttons.
    QVERIFY(!m_window->mainPage().newCharacterCaption(1).trimmed().isEmpty());
    QVERIFY(!advice->isVisible());
}

// ---- weak characters ----

void TestCopyCheckWindow::practiseWeakCharactersFillsSetOne()
{
    {
        HistoryStore earlier(m_historyPath);
        QVERIFY(earlier.open());
        // Over the last runs: h never right (weight 10), s half right (5), a, e and t always right.
        std::vector<CheckedRun> runs;
        // Ten runs, filed 100 to 91 minutes ago, so the run with i = 9 is the newest.
        for (int i = 0; i < 10; ++i) {
            CheckedRun run = filedRun(0, 50.0, 100 - i);
            run.characters = CharacterStatistics();
            run.characters.addTally('h', {1, 0});
            // Right only when i is odd: 5 of 10.
            run.characters.addTally('s', {1, i % 2});
            // Always right, so 'a' weighs no more than 'e' or 't'.
            run.characters.addTally('a', {2, 2});
            run.characters.addTally('e', {1, 1});
            run.characters.addTally('t', {1, 1});
            runs.push_back(run);
        }
        QVERIFY(earlier.addRuns(runs));
    }
    m_copyCheck->open();
    // The edited mark is off before the click and on after it.
    QVERIFY(!m_window->mainPage().editedMarkShown());
    click(copyControl(QStringLiteral("btnWeak")));

    // Each character is repeated by its weight, weakest first: h ten times, s five times, then a,
    // e and t once each.
    QCOMPARE(control<QComboBox>(QStringLiteral("cmbBu"))->currentText(), QStringLiteral("hhhhhhhhhhsssssaet"));
    QVERIFY(m_window->mainPage().editedMarkShown());
    // Set 1 is switched on and the other set boxes listed below stay off, so the next run draws
    // from the weak characters alone.
    QVERIFY(control<QCheckBox>(QStringLiteral("ckbBu1"))->isChecked());
    for (const char* other : {"ckbUml1", "ckbZi1", "ckbSatzZ1", "ckbSonder1"})
        QVERIFY2(!control<QCheckBox>(QString::fromLatin1(other))->isChecked(), other);
    QCOMPARE(copyControl<QLabel>(QStringLiteral("lblStatus"))->text(), QStringLiteral("Set 1 now drills: h s a e t"));

    // The next run draws set 1 from them.
    runToEnd();
    // The next run draws from the new set 1, so its units contain 'h'.
    QVERIFY(m_engine->lastRun().units.contains('h'));
}

// ---- plots and export ----

void TestCopyCheckWindow::plotsShowTheFiledRuns()
{
    // Two runs are compared and both are filed: one copied right, one as a lone "x".
    runToEnd();
    compare(QString::fromLatin1(m_engine->lastRun().units));
    runToEnd();
    compare(QStringLiteral("x"));
    auto* pages = copyControl<QTabWidget>(QStringLiteral("tabPages"));
    // The page at index 2 holds the charts.
    pages->setCurrentIndex(2);
    QCOMPARE(m_copyCheck->charts().plottedRuns(), 2);
    const QStringList characters = m_copyCheck->charts().plottedCharacters();
    QVERIFY(!characters.isEmpty());

    // A period before any run shows nothing filed earlier.
    {
        HistoryStore old(m_historyPath);
        QVERIFY(old.open());
        // 60 × 24 × 100 minutes is 100 days before now.
        QVERIFY(old.addRun(filedRun(0, 50.0, 60 * 24 * 100)).has_value());
    }
    auto* period = copyControl<QComboBox>(QStringLiteral("cmbPeriod"));
    // Period 0 leaves the old run out and period 3 takes it in: 2 runs, then 3, with no new
    // comparison in between.
    period->setCurrentIndex(0);
    QCOMPARE(m_copyCheck->charts().plottedRuns(), 2);
    period->setCurrentIndex(3);
    QCOMPARE(m_copyCheck->charts().plottedRuns(), 3);
}

void TestCopyCheckWindow::plotsFollowTheSpeedUnitAndLanguage()
{
    runToEnd();
    const RunRecord run = m_engine->lastRun();
    compare(QStringLiteral("x"));
    copyControl<QTabWidget>(QStringLiteral("tabPages"))->setCurrentIndex(2);
    QChart* chart = m_copyCheck->charts().runsView()->chart();
    // The second series of the runs chart is the speed line.
    auto speedLine = [chart] { return static_cast<QLineSeries*>(chart->series().value(1)); };
    auto timeCaption = [chart] { return chart->axes(Qt::Horizontal).value(0)->titleText(); };
    const QDate runDay = run.started.toLocalTime().date();

    clickTab(PreferencesPageIndex);
    clickRadio(QStringLiteral("rbtEnglisch"));
    clickRadio(QStringLiteral("rbtWpm"));
    QCOMPARE(speedLine()->name(), QStringLiteral("Set speed (WpM)"));
    // In WpM the set speed is divided by five: a set speed of 60 plots as 12.
    QCOMPARE(speedLine()->at(0).y(), run.setSpeed / 5.0);
    // The time axis caption is the run's local date in the interface language's own format.
    QCOMPARE(timeCaption(), QLocale(QLocale::English).toString(runDay, QStringLiteral("d MMMM yyyy")));

    clickRadio(QStringLiteral("rbtBpm"));
    QCOMPARE(speedLine()->name(), QStringLiteral("Set speed (LpM)"));
    // In LpM the set speed is plotted unchanged.
    QCOMPARE(speedLine()->at(0).y(), qreal(run.setSpeed));

    clickRadio(QStringLiteral("rbtDeutsch"));
    QCOMPARE(chart->title(), QStringLiteral("Genauigkeit je Übung"));
    clickRadio(QStringLiteral("rbtWpm"));
    QCOMPARE(speedLine()->name(), QStringLiteral("Tempo (WpM)"));
    QCOMPARE(timeCaption(), QLocale(QLocale::German).toString(runDay, QStringLiteral("d. MMMM yyyy")));
}

void TestCopyCheckWindow::figuresOverAllRunsShowOnOpening()
{
    // Runs filed in an earlier session: opening the window shows their figures before any comparison.
    {
        HistoryStore earlier(m_historyPath);
        QVERIFY(earlier.open());
        QVERIFY(earlier.addRun(filedRun(0, 50.0, 60)).has_value());
    }
    // The window and store are rebuilt, so the window reads the history as a new session would.
    m_copyCheck.reset();
    m_history.reset();
    createCopyCheckWindow();
    m_copyCheck->open();
    auto* allRuns = copyControl<QTableWidget>(QStringLiteral("tblAllRuns"));
    QVERIFY(allRuns->rowCount() > 0);
    // Nothing has been compared in this session yet, so the this-run table has no rows.
    QCOMPARE(copyControl<QTableWidget>(QStringLiteral("tblThisRun"))->rowCount(), 0);
}

void TestCopyCheckWindow::csvExport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    // Each row names where the CSV should go, relative to the test folder.
    QTest::newRow("into a folder") << "export/history.csv" << true;
    QTest::newRow("below a file, where no folder can be made") << "blocker/history.csv" << false;
}

void TestCopyCheckWindow::csvExport()
{
    QFETCH(QString, name);
    QFETCH(bool, written);

    // The blocker file is made in every row; only the second row names a path beneath it, where no
    // folder can be created.
    QFile blocker(m_dir->filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    runToEnd();
    compare(QString::fromLatin1(m_engine->lastRun().units));
    m_csvName = m_dir->filePath(name);
    copyControl<QTabWidget>(QStringLiteral("tabPages"))->setCurrentIndex(2);
    click(copyControl(QStringLiteral("btnExportCsv")));

    QFile file(m_csvName);
    QCOMPARE(file.exists(), written);
    if (written) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // A header, one run and the empty piece after the final newline give three parts.
        QCOMPARE(lines.size(), 3); // header, one run, the empty rest after the last line end
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(copyControl<QLabel>(QStringLiteral("lblStatus"))->text(),
                 QStringLiteral("History exported to \"%1\".").arg(m_csvName));
    } else {
        // The failure is told exactly once, naming the path.
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("The history could not be exported to \"%1\".").arg(m_csvName)});
    }
}

// ---- a history that cannot be used ----

void TestCopyCheckWindow::damagedHistoryIsMovedAsideAndTold()
{
    // The "data" folder is created first, since the history path's folder does not exist yet.
    QVERIFY(QDir().mkpath(QFileInfo(m_historyPath).absolutePath()));
    QFile damaged(m_historyPath);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // 8192 filler bytes that are not a database.
    damaged.write(QByteArray(8192, '\x5a'));
    damaged.close();

    runToEnd();
    compare(QString::fromLatin1(m_engine->lastRun().units));
    QCOMPARE(m_messages.size(), 1);
    const QString text = m_messages.front();
    QVERIFY2(text.startsWith(QStringLiteral("The history file was damaged. It is now at \"")), qPrintable(text));
    // The moved-to path is taken from between the first pair of quotes in the message.
    const QString movedTo = text.section(QLatin1Char('"'), 1, 1);
    QVERIFY2(movedTo.contains(QStringLiteral("history.sqlite.damaged-")), qPrintable(movedTo));
    QFile moved(movedTo);
    QVERIFY(moved.open(QIODevice::ReadOnly));
    // The damaged bytes are kept unchanged at the new place.
    QCOMPARE(moved.readAll(), QByteArray(8192, '\x5a'));
    // A new history was begun and holds this run.
    QCOMPARE(m_history->runCount(), 1);
}

void TestCopyCheckWindow::unwritableHistoryIsToldOnceAndComparingGoesOn()
{
    // The history's folder is a file: nothing can be made there.
    QFile blocker(m_dir->filePath(QStringLiteral("data")));
    // A plain file named "data" takes the place where the history's folder would be.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    runToEnd();
    compare(QString::fromLatin1(m_engine->lastRun().units));
    // The first failed filing is told once.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.front().startsWith(QStringLiteral("The history \"")), qPrintable(m_messages.front()));
    QVERIFY(m_messages.front().endsWith(
        QStringLiteral("cannot be written. Comparing goes on, but results are not filed.")));
    QVERIFY(copyControl<QLabel>(QStringLiteral("lblAccuracy"))->text().contains(QStringLiteral("Accuracy: 100.0 %")));

    runToEnd();
    // A second run and comparison add no second message.
    compare(QStringLiteral("e"));
    QCOMPARE(m_messages.size(), 1);
    // The all-runs table still fills, although the history file could not be made.
    QVERIFY(copyControl<QTableWidget>(QStringLiteral("tblAllRuns"))->rowCount() > 0);
}

void TestCopyCheckWindow::lockedHistoryKeepsTheRunAndFilesItLater()
{
    {
        // Opened and closed once, so the file exists before another connection locks it.
        HistoryStore earlier(m_historyPath);
        QVERIFY(earlier.open());
    }
    // Another program holds the history in a transaction of its own.
    {
        // A second, named connection; BEGIN EXCLUSIVE holds SQLite's exclusive lock until the
        // transaction ends.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(m_historyPath);
        QVERIFY(holder.open());
        // The handle goes out of scope here, but the connection stays registered under its name
        // and keeps the lock.
        QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    // Does nothing once the connection is gone, so the later call from the scope guard is
    // harmless.
    const auto releaseLock = [] {
        if (!QSqlDatabase::contains(QStringLiteral("holder")))
            return;
        {
            QSqlDatabase holder = QSqlDatabase::database(QStringLiteral("holder"), false);
            QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
            holder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    };
    // Releases the lock even when a check fails and returns early.
    const auto releasedAtTheEnd = qScopeGuard(releaseLock);

    runToEnd();
    compare(QString::fromLatin1(m_engine->lastRun().units));
    auto* status = copyControl<QLabel>(QStringLiteral("lblStatus"));
    QCOMPARE(status->text(), QStringLiteral("The history is in use by another program just now. This run is kept and "
                                            "will be filed as soon as it is free."));
    QVERIFY(m_messages.isEmpty());
    QVERIFY(copyControl<QLabel>(QStringLiteral("lblAccuracy"))->text().contains(QStringLiteral("Accuracy: 100.0 %")));
    // The run is kept apart in a file of its own until the history is free.
    QCOMPARE(m_history->keptRunCount(), 1);
    QVERIFY(QFileInfo::exists(m_history->keptFilePath()));
    // Compared again after a correction: still kept, not "filed already".
    compare(QString::fromLatin1(m_engine->lastRun().units));
    QCOMPARE(status->text(), QStringLiteral("The history is in use by another program just now. This run is kept and "
                                            "will be filed as soon as it is free."));
    QCOMPARE(m_history->keptRunCount(), 1);

    // Free again: the window files the run by itself, once, and says so.
    releaseLock();
    // No compare is called: the window files the kept run itself once the lock is gone, and the
    // test waits up to 15 seconds for it.
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("Kept runs now filed in the history: 1"), 15000);
    QCOMPARE(m_history->runCount(), 1);
    QCOMPARE(m_history->keptRunCount(), 0);
    // The kept file is removed once its run is filed.
    QVERIFY(!QFileInfo::exists(m_history->keptFilePath()));
    QVERIFY(copyControl<QTableWidget>(QStringLiteral("tblAllRuns"))->rowCount() > 0);
}

void TestCopyCheckWindow::leavingClosesEveryWindowAndEndsTheProgram_data()
{
    QTest::addColumn<bool>("duringRun");
    QTest::newRow("idle") << false;
    QTest::newRow("during a run") << true;
}

void TestCopyCheckWindow::leavingClosesEveryWindowAndEndsTheProgram()
{
    QFETCH(bool, duringRun);

    m_copyCheck->open();
    QVERIFY(m_copyCheck->isVisible());
    int asked = 0;
    // Stands in for the exit question; each call is counted and answers yes.
    m_window->confirmExit = [&] {
        ++asked;
        return true;
    };
    // The learner leaves from the program's own event loop, as in the program: Start first when a run is to
    // be going (it goes on on the ticks once the click has returned), then Exit and Yes.
    if (duringRun) {
        // 3600 groups keep the run going when Exit is clicked.
        control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(3600);
        // The clicks are queued, so they run inside exec below, where quitting ends the loop.
        QTimer::singleShot(0, this, [this] { QTest::mouseClick(control(QStringLiteral("btnStart")), Qt::LeftButton); });
    }
    // Queued after Start, so during a run Exit comes once the run is going.
    QTimer::singleShot(0, this, [this] { QTest::mouseClick(control(QStringLiteral("btnExit")), Qt::LeftButton); });
    // Should the program not end, the test ends its loop instead of waiting for ever.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    // After 20 seconds the loop ends with status 1, which fails the check below instead of
    // hanging.
    stuck.start(20000);

    // Returns the program's exit status; 0 means it ended on its own.
    const int status = QApplication::exec();

    QCOMPARE(status, 0);
    // The question is asked once, whether or not a run is going.
    QCOMPARE(asked, 1);
    // Every top-level window must be hidden once the program has ended.
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

void TestCopyCheckWindow::leavingWithTheAboutBoxOpenEndsTheProgram()
{
    // The desktop ends the program (a signal at logout) while the About box waits out its show time: the box
    // must not keep the program from ending.
    m_copyCheck->open();
    // The outer call runs inside exec; it queues the leave before showing the About box, so the
    // leave fires during the box's wait.
    QTimer::singleShot(0, this, [this] {
        // Runs inside the About box's wait.
        QTimer::singleShot(0, this, [this] { m_window->leaveWithoutAsking(); });
        showAboutBox(m_window.get(), m_window->texts(), {});
    });
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, this, [] { QCoreApplication::exit(1); });
    stuck.start(20000);

    const int status = QApplication::exec();

    QCOMPARE(status, 0);
    for (QWidget* window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

void TestCopyCheckWindow::followsTheInterfaceLanguage()
{
    runToEnd();
    compare(QStringLiteral("x"));
    m_copyCheck->open();
    clickTab(PreferencesPageIndex);
    // Switching the language on the preferences page relabels the open copy-check window, its
    // results included.
    clickRadio(QStringLiteral("rbtDeutsch"));

    QCOMPARE(m_copyCheck->windowTitle(), QStringLiteral("Mitschrift prüfen"));
    QCOMPARE(copyControl<QPushButton>(QStringLiteral("btnCompare"))->text(), QStringLiteral("&Vergleichen"));
    QCOMPARE(copyControl<QTabWidget>(QStringLiteral("tabPages"))->tabText(2), QStringLiteral("Fortschritt"));
    QVERIFY(copyControl<QLabel>(QStringLiteral("lblAccuracy"))->text().contains(QStringLiteral("Genauigkeit: ")));
    QCOMPARE(copyControl<QTableWidget>(QStringLiteral("tblThisRun"))->horizontalHeaderItem(1)->text(),
             QStringLiteral("Gesendet"));

    // Bubble help follows the preferences page too.
    auto* compareButton = copyControl(QStringLiteral("btnCompare"));
    QVERIFY(!compareButton->toolTip().isEmpty());
    // Tooltips show at first; one click on ckbHint empties them in the copy-check window as well.
    click(control(QStringLiteral("ckbHint")));
    QVERIFY(compareButton->toolTip().isEmpty());
}

void TestCopyCheckWindow::prosignsHaveOneNamePerLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("startSignal"); // the name of ">"
    QTest::addColumn<QString>("equals");      // the name of "="
    QTest::addColumn<QString>("otherStartSignal");

    // The columns give, per language, the name of ">", the name of "=", and the other language's
    // name for ">".
    QTest::newRow("German") << false << "[KA]"
                            << "="
                            << "[CT]";
    QTest::newRow("English") << true << "[CT]"
                             << "[BT]"
                             << "[KA]";
}

void TestCopyCheckWindow::prosignsHaveOneNamePerLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, startSignal);
    QFETCH(QString, equals);
    QFETCH(QString, otherStartSignal);

    const auto chooseLanguage = [this](bool inEnglish) {
        clickTab(PreferencesPageIndex);
        clickRadio(inEnglish ? QStringLiteral("rbtEnglisch") : QStringLiteral("rbtDeutsch"));
    };
    // Compared in the other language: switching names the result, tables and status anew.
    chooseLanguage(!english);
    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(60);
    clickTab(CharacterSetPageIndex);
    // Set 1 is typed in as ">=+", so the run uses only these three signs.
    control<QComboBox>(QStringLiteral("cmbBu"))->setEditText(QStringLiteral(">=+"));
    clickTab(MainPageIndex);
    QCOMPARE(m_engine->pool().set1, QByteArray(">=+"));
    runToEnd();
    const QByteArray sent = m_engine->lastRun().units;
    // The check fails, rather than skips, if a 60-group run happens to lack either sign.
    QVERIFY2(sent.contains('>') && sent.contains('='), sent.constData());
    // Every ">" copied as "[CT]" and every "=" as "[KA]": right and wrong marks both.
    QByteArray copy = sent;
    // Both [CT] and [KA] are read as ">" in either language, so each ">" is copied right and each
    // "=" is copied wrong as ">"; "+" stays as it is.
    copy.replace(">", "[CT]").replace("=", "[KA]");
    compare(QString::fromLatin1(copy));
    // Filling set 1 from the weak characters puts their names into the status before the language
    // changes.
    click(copyControl(QStringLiteral("btnWeak")));
    chooseLanguage(english);

    QString result;
    for (const Piece& p : resultPieces())
        result += p.text;
    // Only the current language's name for ">" appears, after the switch as well.
    QVERIFY2(result.contains(startSignal) && result.contains(QStringLiteral("[AR]")), qPrintable(result));
    QVERIFY2(!result.contains(otherStartSignal), qPrintable(result));
    // "=" copied as ">": the sent name underlined, the copied one in brackets after it.
    QVERIFY2(result.contains(equals + QLatin1Char('[') + startSignal + QLatin1Char(']')), qPrintable(result));

    QStringList rows;
    auto* table = copyControl<QTableWidget>(QStringLiteral("tblThisRun"));
    for (int r = 0; r < table->rowCount(); ++r)
        rows.append(table->item(r, 0)->text());
    // Both lists are sorted, so the order of the table rows does not matter.
    rows.sort();
    QStringList expectedRows{startSignal, equals, QStringLiteral("[AR]")};
    expectedRows.sort();
    QCOMPARE(rows, expectedRows);
    const QString confusions = copyControl<QLabel>(QStringLiteral("lblConfusionsThisRun"))->text();
    const QString confusion =
        (english ? QStringLiteral("%1 copied as %2: ") : QStringLiteral("%1 als %2 mitgeschrieben: "))
            .arg(equals, startSignal);
    QVERIFY2(confusions.contains(confusion), qPrintable(confusions));
    const QString status = copyControl<QLabel>(QStringLiteral("lblStatus"))->text();
    // The weak characters set 1 now drills, weakest first.
    QStringList drilled = status.section(QStringLiteral(": "), 1).split(QLatin1Char(' '));
    QVERIFY2(drilled.value(0) == equals, qPrintable(status));
    drilled.sort();
    QCOMPARE(drilled, expectedRows);

    // The per-character plot writes the same letters under one line, as on paper.
    copyControl<QTabWidget>(QStringLiteral("tabPages"))->setCurrentIndex(2);
    const QStringList bars = m_copyCheck->charts().plottedCharacters();
    // The two letters inside the brackets, for example "[CT]" gives "CT".
    const QString letters = startSignal.mid(1, 2);
    // Each letter is followed by U+0305, the combining overline, so the two letters show under one
    // line.
    const QString overlined = letters.left(1) + QChar(0x0305) + letters.right(1) + QChar(0x0305);
    QVERIFY2(bars.contains(overlined), qPrintable(bars.join(QLatin1Char(' '))));

    // The new-character buttons of lesson 1 name the start signal the same way.
    clickTab(MainPageIndex);
    clickRadio(QStringLiteral("rbtLektBis"));
    control<SpinSliderEdit>(QStringLiteral("spnLekt"))->setValue(1);
    // At lesson 1, button btnChr5 carries the start signal's name in the current language.
    QCOMPARE(control<QPushButton>(QStringLiteral("btnChr5"))->text(), startSignal);
}

// QTEST_MAIN builds the application and runs every slot of this class.
QTEST_MAIN(TestCopyCheckWindow)
#include "tst_copycheckwindow.moc"
