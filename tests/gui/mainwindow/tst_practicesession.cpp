/*
 * Drives the main training window through whole practice runs and checks what was keyed, what the
 * accounting logged and what the window showed. decodeKeying turns the recorded key marks into
 * dot-dash notation, and encodeText turns logged text into the same notation through the Morse
 * table, so keying and accounting can be compared letter by letter. A test that must act in the
 * middle of a run hands a condition and an action to whenTicked. That installs a hook on the
 * sequencer's afterTick, and the hook posts the action once through a zero-delay timer. init
 * resets the posted flag and sets a run length of 20, and cleanup clears the hook before the
 * window closes, because hooks capture the locals of the test that set them.
 */
#include "gui/mainwindow/TfrmCW.h"

#include "core/keying/ElementTiming.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/keying/MorseTable.h"
#include "core/session/CountWeights.h"
#include "core/session/SentTextAccounting.h"
#include "gui/mainwindow/EditorPage.h"
#include "gui/shell/TfrmCwSplash.h"
#include "gui/widgets/SpinSliderEdit.h"
#include "support/EngineWaits.h"
#include "support/MainWindowTest.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace piltrane;

// Lets PracticeMode be a QTest data column and a QFETCH target in
// startFromMaterialPageTakesItsMode.
Q_DECLARE_METATYPE(piltrane::PracticeMode)

namespace {

// The expected first letter of every run, in decodeKeying notation; it has no internal gaps, so
// lettersOf keeps it as one letter.
const QString StartSignal = QStringLiteral("-.-.-");
// The expected last letter of a run that ends normally; the abort and close tests check that it is
// absent.
const QString EndOfMessage = QStringLiteral(".-.-.");

/// What the output keyed: dots and dashes, "|" for a letter gap, " " for a word gap.
QString decodeKeying(const QList<test::Mark>& marks, const ElementTimes& times)
{
    // The gaps are judged from the silence between one mark's release and the next mark's press,
    // so the first mark adds only its own symbol.
    QString symbols;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const test::Mark& mark = marks[i];
        // A negative up time ends decoding, so this mark and every mark after it add nothing.
        if (mark.up < 0)
            break;
        if (i > 0) {
            // For example, with an element gap of 60, a letter gap of 120 and a word gap of 240, a
            // silence of 120 or more is written as "|" and one of 300 or more as " ", while a
            // silence of 60 adds nothing.
            const long long silence = mark.down - marks[i - 1].up;
            if (silence >= times.elementGap + times.letterGap + times.wordGap / 2)
                symbols += QLatin1Char(' ');
            else if (silence >= times.elementGap + times.letterGap / 2)
                symbols += QLatin1Char('|');
        }
        // The threshold is the midpoint between dot and dash length, so with a dot of 60 and a
        // dash of 180, any mark shorter than 120 reads as a dot.
        symbols += mark.up - mark.down < (times.dot + times.dash) / 2 ? QLatin1Char('.') : QLatin1Char('-');
    }
    return symbols;
}

/// The same notation for text keyed by the table; a line end keys as a word gap.
QString encodeText(const QByteArray& text, const MorseTable& table)
{
    QString symbols;
    // A space or carriage return only marks a gap as pending; the gap is written when the next
    // keyable character comes, so leading and repeated separators produce nothing.
    bool wordGap = false;
    for (const char ch : text) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (ch == ' ' || ch == '\r') {
            wordGap = true;
            continue;
        }
        // Bytes are looked up as unsigned so that values above 127 index the table and never go
        // negative.
        const QByteArrayView pattern = table[code].view();
        // A character with an empty pattern is skipped and leaves any pending word gap in place,
        // so in "C\r\n\r\nD" the gap survives the line feeds.
        if (pattern.empty())
            continue;
        // Nothing is written before the first letter, which matches decodeKeying, whose output
        // also starts with a symbol.
        if (!symbols.isEmpty())
            symbols += wordGap ? QLatin1Char(' ') : QLatin1Char('|');
        wordGap = false;
        for (const char symbol : pattern)
            symbols += symbol == '+' ? QLatin1Char('|') : QLatin1Char(symbol);
    }
    return symbols;
}

/// The letters keyed, each as its dots and dashes.
QStringList lettersOf(const QString& symbols)
{
    // Both gap marks split, and empty parts are dropped, so "-.-.- .-|-..." gives the three
    // letters "-.-.-", ".-" and "-...".
    return symbols.split(QRegularExpression(QStringLiteral("[| ]")), Qt::SkipEmptyParts);
}

} // namespace

// Each private slot is one QTest case; a slot ending in _data supplies the rows for the slot of
// the same name.
class TestPracticeSession : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void groupsRunFromStartToEndSign();
    void modeChosenByTheProgramIsSaid_data();
    void modeChosenByTheProgramIsSaid();
    void shortDurationSendsFirstUnitWhole_data();
    void shortDurationSendsFirstUnitWhole();
    void pauseWaitsForCharacterAndExcludesPausedTime();
    void abort_data();
    void abort();
    void clicksDuringRunAreHandledOnce();
    void closingDuringRunEndsItWithoutEndSign();
    void cancelledCloseLeavesRunPaused();
    void speedVariationRaisesSpeedAtWordGaps();
    void splashScreenGoesWhenARunStarts();

    void fileModeWithoutNameOpensDialog();
    void fileModeWithMissingFileSaysSo();
    void fileModeSendsFileBytes_data();
    void fileModeSendsFileBytes();
    void plainTextWithEmptyEditorShowsEditor();
    void plainTextSendsEditorWords_data();
    void plainTextSendsEditorWords();
    void startFromMaterialPageTakesItsMode_data();
    void startFromMaterialPageTakesItsMode();

    void controlsDuringAndAfterRun_data();
    void controlsDuringAndAfterRun();
    void spinEditsRefuseTypingWhileSending();
    void echoModes_data();
    void echoModes();

private:
    void click(const QString& name);
    void chooseMode(const QString& radio);
    /// Clicks Start as a learner and waits for the run to end.
    void runToEnd();
    /// Runs `action` from the run's event loop once `when` holds after a tick, as a learner's click would.
    void whenTicked(std::function<bool()> when, std::function<void()> action);
    QByteArray loggedText() const;
    bool anyKeyDown() const;
    QString writeFile(const QString& name, const QByteArray& bytes);
    QString keyed() const;

    // Keeps whenTicked's action from being posted more than once per test, since its condition
    // usually stays true over many ticks.
    bool m_actionPosted = false;
    // Holds the practice files made by writeFile; QTemporaryDir removes the directory when it is
    // destroyed.
    QTemporaryDir m_dir;
};

void TestPracticeSession::init()
{
    openWindow();
    // Speed variation starts off, so element times stay fixed and keyed() can decode the whole run
    // with the final times; speedVariationRaisesSpeedAtWordGaps turns it back on.
    control<QCheckBox>(QStringLiteral("ckbDeltaTempo"))->setCheckState(Qt::Unchecked);
    // The whole-run tests read this length as about 20 seconds and accept durations from 20 up to
    // under 35 seconds.
    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(20);
    m_actionPosted = false;
}

void TestPracticeSession::cleanup()
{
    // The hook may capture references to locals of the test that just ended; clearing it keeps it
    // from running while the window shuts down. This is only done when a window exists.
    if (m_window)
        m_engine->sequencer().afterTick = nullptr;
    closeWindow();
}

void TestPracticeSession::click(const QString& name)
{
    QTest::mouseClick(control(name), Qt::LeftButton);
}

void TestPracticeSession::chooseMode(const QString& radio)
{
    auto* button = control<QRadioButton>(radio);
    // The click lands 8 pixels from the left at mid-height, on the indicator, and the check then
    // confirms that the button took it.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    QVERIFY(button->isChecked());
}

void TestPracticeSession::runToEnd()
{
    click(QStringLiteral("btnStart"));
    // Runs are timed on the virtual clock, so waiting for idle covers the whole run without
    // real-time delays.
    QVERIFY(test::waitUntilIdle(*m_engine));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
}

void TestPracticeSession::whenTicked(std::function<bool()> when, std::function<void()> action)
{
    // The hook runs after every sequencer tick, and once `when` holds it sets the flag and posts
    // `action`. Because of the zero-delay timer, the action runs after the tick returns, from the
    // event loop, so it can click and wait for state changes the way a learner's click would. The
    // window is the timer's context, so the action is dropped if the window is gone first.
    m_engine->sequencer().afterTick = [this, when = std::move(when), action = std::move(action)] {
        if (m_actionPosted || !when())
            return;
        m_actionPosted = true;
        QTimer::singleShot(0, m_window.get(), action);
    };
}

QByteArray TestPracticeSession::loggedText() const
{
    // The whole accounting log; separate runs inside it are divided by "\r\n\r\n", as
    // groupsRunFromStartToEndSign shows.
    return m_engine->accounting().log().text();
}

bool TestPracticeSession::anyKeyDown() const
{
    return m_audio->anyKeyDown();
}

QString TestPracticeSession::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure too; qFatal stops the whole test program, because later
    // comparisons would be meaningless without the file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestPracticeSession::keyed() const
{
    // Decodes with the sequencer's times at the moment of the call, so it fits only runs whose
    // speed stayed the same throughout.
    return decodeKeying(m_audio->marks(), m_engine->sequencer().Times);
}

// ---- the practice mode chosen by the program ----

namespace {

// Each value stands for one way the program itself changes the practice mode, and each maps to one
// case of the switch in modeChosenByTheProgramIsSaid.
enum class ModeSwitchWay
{
    EditorChanged,
    EditorChangedWhileEditorTextChosen,
    StartOnEditor,
    StartOnCharacterSet,
    FileOpened,
};

} // namespace

// Lets ModeSwitchWay be used as a QTest data column.
Q_DECLARE_METATYPE(ModeSwitchWay)

void TestPracticeSession::modeChosenByTheProgramIsSaid_data()
{
    QTest::addColumn<ModeSwitchWay>("way");
    QTest::addColumn<bool>("german");
    // An empty note means the label must stay hidden after the action.
    QTest::addColumn<QString>("note");

    QTest::newRow("editor changed") << ModeSwitchWay::EditorChanged << false
                                    << QStringLiteral("Now editor text: the editor changed");
    QTest::newRow("editor changed, German")
        << ModeSwitchWay::EditorChanged << true << QStringLiteral("Jetzt Klartext: Editor geändert");
    // Plain text is chosen before the editor changes, so no switch happens and nothing is said.
    QTest::newRow("editor changed, editor text chosen already: nothing to say")
        << ModeSwitchWay::EditorChangedWhileEditorTextChosen << false << QString();
    QTest::newRow("Start on the editor page")
        << ModeSwitchWay::StartOnEditor << false << QStringLiteral("Now editor text: started on Editor");
    QTest::newRow("Start on the character set page")
        << ModeSwitchWay::StartOnCharacterSet << false << QStringLiteral("Now groups: started on Character Set");
    QTest::newRow("Start on the character set page, German")
        << ModeSwitchWay::StartOnCharacterSet << true << QStringLiteral("Jetzt Gruppen: Start im Zeichenvorrat");
    QTest::newRow("file opened") << ModeSwitchWay::FileOpened << false
                                 << QStringLiteral("Now file: a practice file was opened");
}

void TestPracticeSession::modeChosenByTheProgramIsSaid()
{
    QFETCH(ModeSwitchWay, way);
    QFETCH(bool, german);
    QFETCH(QString, note);

    if (german) {
        // The interface language is set on the preferences page first, and the German rows expect
        // German notes.
        clickTab(PreferencesPageIndex);
        chooseMode(QStringLiteral("rbtDeutsch"));
    }
    auto* label = control<QLabel>(QStringLiteral("lblModeNote"));
    auto typeIntoEditor = [this] {
        clickTab(EditorPageIndex);
        auto* memo = control<QPlainTextEdit>(QStringLiteral("memEdit"));
        // The editor needs focus so that keyClicks reach it; typing "ab ba" is what marks the
        // editor as changed.
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("ab ba"));
    };
    switch (way) {
    case ModeSwitchWay::EditorChanged:
        typeIntoEditor();
        clickTab(MainPageIndex);
        break;
    case ModeSwitchWay::EditorChangedWhileEditorTextChosen:
        chooseMode(QStringLiteral("rbtKlartext"));
        typeIntoEditor();
        clickTab(MainPageIndex);
        break;
    case ModeSwitchWay::StartOnEditor:
        typeIntoEditor();
        runToEnd();
        break;
    case ModeSwitchWay::StartOnCharacterSet:
        // Letter groups are chosen first, so that starting from the character set page switches to
        // groups and produces a note.
        chooseMode(QStringLiteral("rbtGrpEinfach"));
        clickTab(CharacterSetPageIndex);
        runToEnd();
        break;
    case ModeSwitchWay::FileOpened: {
        const QString path = writeFile(QStringLiteral("ab.txt"), "AB");
        // The file dialog is replaced by a function that returns the written file, so opening
        // needs no user input.
        m_window->chooseDirectFile = [path](const QString&) { return path; };
        click(QStringLiteral("btnOpen"));
        break;
    }
    }

    // Every case ends on the main page, where the label lives; isVisible is false while its page
    // is hidden.
    clickTab(MainPageIndex);
    QCOMPARE(label->isVisible(), !note.isEmpty());
    QCOMPARE(label->text(), note);
    if (note.isEmpty())
        return;
    // One line of the mode box, whole.
    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(note));
    // The accessible name carries the same text, so assistive tools read the note as shown.
    QCOMPARE(label->accessibleName(), note);

    // It stays until the next run starts.
    clickTab(CheckPageIndex);
    clickTab(MainPageIndex);
    QVERIFY(label->isVisible());
    // The note goes as soon as Start is clicked and does not come back when the run ends.
    click(QStringLiteral("btnStart"));
    QVERIFY(label->isHidden());
    QVERIFY(test::waitUntilIdle(*m_engine));
    QVERIFY(label->isHidden());
}

// ---- a whole run ----

void TestPracticeSession::groupsRunFromStartToEndSign()
{
    // PartiallyChecked is echo per word, which is what the pnlOutput check below expects.
    control<QCheckBox>(QStringLiteral("ckbMitlesen"))->setCheckState(Qt::PartiallyChecked);
    QSignalSpy recorded(m_engine.get(), &TrainerEngine::runRecorded);
    runToEnd();

    const QByteArray text = loggedText();
    // The run's record holds exactly what was accounted, and is told once, after the run is over.
    QCOMPARE(recorded.count(), 1);
    const RunRecord& record = m_engine->lastRun();
    QCOMPARE(record.units, text);
    QCOMPARE(record.mode, PracticeMode::Groups);
    QCOMPARE(record.lessonMode, LessonMode::None);
    QCOMPARE(record.lesson, 0);
    QCOMPARE(record.setSpeed, control<SpinSliderEdit>(QStringLiteral("spnBpm"))->value());
    // At least the 20 seconds set, plus up to 15 more for finishing the last group and keying the
    // signals.
    QVERIFY2(record.durationMs >= 20000 && record.durationMs < 35000, qPrintable(QString::number(record.durationMs)));
    // One or more five-character groups, each followed by a space, so the log always ends in a
    // space.
    QVERIFY2(QRegularExpression(QStringLiteral("^(\\S{5} )+$")).match(QString::fromLatin1(text)).hasMatch(),
             text.constData());
    // Start signal, every logged character in order, AR last.
    QCOMPARE(keyed(), StartSignal + QLatin1Char(' ') + encodeText(text, m_engine->morseTable()) + QLatin1Char(' ') +
                          EndOfMessage);

    // The expected character count adds each logged byte's weight, spaces included, looked up as
    // an unsigned index.
    int weighted = 0;
    for (const char ch : text)
        weighted += m_engine->countWeights()[static_cast<std::uint8_t>(ch)];
    QCOMPARE(control<QLabel>(QStringLiteral("lblZeichenZahl"))->text().toInt(), weighted);
    // Each group ends in exactly one space, so the number of spaces is the group count.
    QCOMPARE(control<QLabel>(QStringLiteral("lblGruppenZahl"))->text().toInt(), int(text.count(' ')));
    // The run goes on until 20 s have elapsed, and no group is cut.
    const int seconds = control<QLabel>(QStringLiteral("lblZeit"))->text().toInt();
    QVERIFY2(seconds >= 20 && seconds < 35, qPrintable(QString::number(seconds)));
    QVERIFY(control<QLabel>(QStringLiteral("lblBpmIst"))->text().toInt() > 0);
    // Echo per word: the last complete words, without their space.
    QCOMPARE(control<QLabel>(QStringLiteral("pnlOutput"))->text(), QString::fromLatin1(text.chopped(1).right(40)));

    QCOMPARE(control<QPushButton>(QStringLiteral("btnStart"))->text(), QStringLiteral("&Start"));
    // Abort is disabled again once the run is over.
    QVERIFY(!control(QStringLiteral("btnFertig"))->isEnabled());
    // The sequencer idles on its timer after the run.
    QVERIFY(m_engine->keyingTimer().isEnabled());

    // A second run is separated from the first by an empty line in the log.
    runToEnd();
    // The first run's text stays as the start of the log, and the second run is appended after it.
    QVERIFY(loggedText().startsWith(text + "\r\n\r\n"));
}

void TestPracticeSession::shortDurationSendsFirstUnitWhole_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("unit");
    QTest::newRow("groups") << "rbtGruppen"
                            << "^\\S{5} $";
    QTest::newRow("letter groups") << "rbtGrpEinfach"
                                   << "^[a-z]{5} $";
    QTest::newRow("callsigns") << "rbtPseudorufzeichen"
                               << "^[A-Z0-9/p]{4,11} $";
}

void TestPracticeSession::shortDurationSendsFirstUnitWhole()
{
    QFETCH(QString, mode);
    QFETCH(QString, unit);

    chooseMode(mode);
    // A length of 1 is shorter than any single unit takes to key, so the run stops after its first
    // unit but never cuts it.
    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(1);
    runToEnd();

    const QByteArray text = loggedText();
    QVERIFY2(QRegularExpression(unit).match(QString::fromLatin1(text)).hasMatch(), text.constData());
    QCOMPARE(keyed(), StartSignal + QLatin1Char(' ') + encodeText(text, m_engine->morseTable()) + QLatin1Char(' ') +
                          EndOfMessage);
}

// ---- pause, abort, close ----

void TestPracticeSession::pauseWaitsForCharacterAndExcludesPausedTime()
{
    KeyingSequencer& sequencer = m_engine->sequencer();
    auto* start = control<QPushButton>(QStringLiteral("btnStart"));
    bool finishedAtPause = false;
    bool paused = false;
    QString caption;
    QString runningCaption;
    QString lastKeyedLetter;
    QString lastHandedLetter;
    bool midCharacterWhenAsked = false;
    whenTicked(
        [&] { return m_engine->accounting().CharCount() >= 3 && (sequencer.DotKeyed() || sequencer.DashKeyed()); },
        [&] {
            // Records that the character was unfinished when Pause was clicked; without that,
            // finishedAtPause would prove nothing.
            midCharacterWhenAsked = !sequencer.CharFinished();
            runningCaption = start->text();
            // The pause comes when the character is complete: what it shows is read right then.
            connect(
                m_engine.get(), &TrainerEngine::sessionStateChanged, this,
                [&](SessionState state) {
                    paused = state == SessionState::Paused;
                    finishedAtPause = sequencer.CharFinished() && !sequencer.DotKeyed() && !sequencer.DashKeyed();
                    caption = start->text();
                    // The last letter keyed must be the pattern of the last character handed out,
                    // so the character that was keyed at the click was completed before the pause.
                    lastKeyedLetter = lettersOf(keyed()).last();
                    lastHandedLetter =
                        QString::fromLatin1(m_engine->morseTable()[m_engine->accounting().PreviousChar()].view());
                },
                Qt::SingleShotConnection);
            start->click(); // Pause
            QVERIFY(test::waitUntil([&] { return m_engine->sessionState() == SessionState::Paused; }));
            // Only the virtual clock moves; the run stays paused over the whole 100 seconds.
            m_clock->advanceBy(std::chrono::seconds(100));
            start->click(); // Continue
        });
    runToEnd();

    QVERIFY(midCharacterWhenAsked);
    QVERIFY(paused);
    QCOMPARE(runningCaption, QStringLiteral("Pau&se"));
    QCOMPARE(caption, QStringLiteral("Continue"));
    // Paused only after the character being keyed was complete.
    QVERIFY(finishedAtPause);
    QCOMPARE(lastKeyedLetter, lastHandedLetter);
    // Nothing lost or doubled across the pause (whose silence reads as a word gap).
    const QStringList letters = lettersOf(encodeText(loggedText(), m_engine->morseTable()));
    QCOMPARE(lettersOf(keyed()), QStringList{StartSignal} + letters + QStringList{EndOfMessage});
    // The 100 paused seconds are not elapsed time: the run still lasted about its 20 seconds.
    const int seconds = control<QLabel>(QStringLiteral("lblZeit"))->text().toInt();
    QVERIFY2(seconds >= 20 && seconds < 35, qPrintable(QString::number(seconds)));
    // The clock did pass 120 seconds, so the short elapsed time comes from leaving out the pause,
    // not from a clock that stood still.
    QVERIFY(m_clock->now() > std::chrono::seconds(120));
}

void TestPracticeSession::abort_data()
{
    QTest::addColumn<bool>("whilePaused");
    QTest::newRow("running") << false;
    QTest::newRow("paused") << true;
}

void TestPracticeSession::abort()
{
    QFETCH(bool, whilePaused);

    KeyingSequencer& sequencer = m_engine->sequencer();
    auto* start = control<QPushButton>(QStringLiteral("btnStart"));
    auto* fertig = control<QPushButton>(QStringLiteral("btnFertig"));
    std::size_t keyedAtAbort = 0;
    whenTicked(
        [&] { return m_engine->accounting().CharCount() >= 3 && (sequencer.DotKeyed() || sequencer.DashKeyed()); },
        [&] {
            // In the paused row the run is paused first, so Abort is tested from the paused state.
            if (whilePaused) {
                start->click();
                QVERIFY(test::waitUntil([&] { return m_engine->sessionState() == SessionState::Paused; }));
            }
            QVERIFY(fertig->isEnabled());
            fertig->click();
            // The abort ends the run when the character being keyed is complete.
            QVERIFY(test::waitUntil([&] { return !m_engine->runActive(); }));
            // Counts the audio events at the moment the run stopped; any event after that index
            // must not be a key press.
            keyedAtAbort = m_audio->events.size();
        });
    QSignalSpy recorded(m_engine.get(), &TrainerEngine::runRecorded);
    runToEnd();

    // The record of an aborted run ends with its last counted character.
    QCOMPARE(recorded.count(), 1);
    QCOMPARE(m_engine->lastRun().units, loggedText());

    // Nothing keyed after the abort; no end-of-message sign.
    QVERIFY(m_actionPosted);
    for (std::size_t i = keyedAtAbort; i < m_audio->events.size(); ++i)
        QVERIFY(m_audio->events[i].kind != test::AudioEvent::Kind::Down);
    // The character completed just before the abort was keyed but is not counted.
    const QStringList keyedLetters = lettersOf(keyed());
    const QStringList loggedLetters = lettersOf(encodeText(loggedText(), m_engine->morseTable()));
    // The start signal, the logged letters and one more: with 3 letters logged, 5 are keyed.
    QCOMPARE(keyedLetters.size(), 1 + loggedLetters.size() + 1);
    QCOMPARE(keyedLetters.mid(1, loggedLetters.size()), loggedLetters);
    QVERIFY(keyedLetters.last() != EndOfMessage);
    int weighted = 0;
    for (const char ch : loggedText())
        weighted += m_engine->countWeights()[static_cast<std::uint8_t>(ch)];
    QCOMPARE(control<QLabel>(QStringLiteral("lblZeichenZahl"))->text().toInt(), weighted);

    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    QCOMPARE(start->text(), QStringLiteral("&Start"));
    QVERIFY(start->isEnabled());
    QVERIFY(control(QStringLiteral("btnExit"))->isEnabled());
    QVERIFY(!fertig->isEnabled());
    // Tabs and mode choices are unlocked again after the abort.
    QVERIFY(control(QStringLiteral("tabTabSet"))->isEnabled());
    QVERIFY(control(QStringLiteral("rbtGruppen"))->isEnabled());
    // The keying timer is off after an abort, while after a normal end it keeps running.
    QVERIFY(!m_engine->keyingTimer().isEnabled());
}

void TestPracticeSession::clicksDuringRunAreHandledOnce()
{
    KeyingSequencer& sequencer = m_engine->sequencer();
    auto* start = control<QPushButton>(QStringLiteral("btnStart"));
    auto* fertig = control<QPushButton>(QStringLiteral("btnFertig"));
    QSignalSpy states(m_engine.get(), &TrainerEngine::sessionStateChanged);
    QSignalSpy recorded(m_engine.get(), &TrainerEngine::runRecorded);
    QSignalSpy finished(m_engine.get(), &TrainerEngine::runFinished);
    int statesAfterPauseClicks = -1;
    whenTicked(
        [&] { return m_engine->accounting().CharCount() >= 3 && (sequencer.DotKeyed() || sequencer.DashKeyed()); },
        [&] {
            // Two clicks on Pause while a character is keyed: each returns at once, one pause follows.
            start->click();
            start->click();
            // Counted right after the two Pause clicks: only the Running change from the start has
            // come, because the pause waits for the character to finish.
            statesAfterPauseClicks = int(states.count());
            QVERIFY(test::waitUntil([&] { return m_engine->sessionState() == SessionState::Paused; }));
            start->click(); // Continue
            // Waits until a new character is on air, so the two Abort clicks also fall in the
            // middle of a character.
            QVERIFY(test::waitUntil([&] { return !sequencer.CharFinished(); }));
            // Two clicks on Abort: the run ends once.
            fertig->click();
            fertig->click();
        });
    runToEnd();

    QVERIFY(m_actionPosted);
    QCOMPARE(statesAfterPauseClicks, 1); // still Running: the pause waits for the character
    QList<SessionState> seen;
    for (const QList<QVariant>& args : states)
        seen.append(args.at(0).value<SessionState>());
    // Exactly one Paused and one Idle show that the second Pause click and the second Abort click
    // changed nothing.
    QCOMPARE(seen, (QList<SessionState>{SessionState::Running, SessionState::Paused, SessionState::Running,
                                        SessionState::Idle}));
    QCOMPARE(recorded.count(), 1);
    // The aborted run is recorded once but never reported as finished.
    QCOMPARE(finished.count(), 0);
    QCOMPARE(start->text(), QStringLiteral("&Start"));
    QVERIFY(!fertig->isEnabled());
}

void TestPracticeSession::closingDuringRunEndsItWithoutEndSign()
{
    KeyingSequencer& sequencer = m_engine->sequencer();
    // Closing while a dash is keyed, after three counted characters, makes the close arrive in the
    // middle of a character.
    whenTicked([&] { return m_engine->accounting().CharCount() >= 3 && sequencer.DashKeyed(); },
               [&] { m_window->close(); });
    click(QStringLiteral("btnStart"));
    // The window is gone and the run has stopped; either one alone would not show that closing
    // ended the run.
    QVERIFY(test::waitUntil([&] { return !m_window->isVisible() && !m_engine->runActive(); }));

    QVERIFY(m_engine->QuitRequest());
    QVERIFY(!m_engine->keyingTimer().isEnabled());
    const QStringList keyedLetters = lettersOf(keyed());
    QVERIFY(keyedLetters.size() > 3);
    // The letters after the start signal must not include the end-of-message sign.
    QVERIFY(!keyedLetters.mid(1).contains(EndOfMessage));
    // Nothing is keyed any more.
    const std::size_t entries = m_audio->events.size();
    // Waits 20 ms of real time; a run still going would add audio events in that time.
    QTest::qWait(20);
    QCOMPARE(m_audio->events.size(), entries);
}

void TestPracticeSession::cancelledCloseLeavesRunPaused()
{
    KeyingSequencer& sequencer = m_engine->sequencer();
    auto* start = control<QPushButton>(QStringLiteral("btnStart"));
    // The exit question answers no, as a learner who stays would.
    m_window->confirmExit = [] { return false; };
    // Both values start at the opposite of the expected result, so if the action never ran, the
    // checks fail.
    SessionState afterClose = SessionState::Idle;
    bool quitRequested = true;
    whenTicked([&] { return m_engine->accounting().CharCount() >= 3 && sequencer.DashKeyed(); },
               [&] {
                   m_window->close();
                   // The question comes when the character being keyed is complete.
                   QVERIFY(test::waitUntil(
                       [&] { return m_engine->sessionState() == SessionState::Paused && !m_engine->askingToLeave(); }));
                   afterClose = m_engine->sessionState();
                   quitRequested = m_engine->QuitRequest();
                   // Continues the paused run, so it can go on to its normal end.
                   start->click(); // Continue
               });
    runToEnd();

    QCOMPARE(afterClose, SessionState::Paused);
    QVERIFY(!quitRequested);
    QVERIFY(m_window->isVisible());
    // The run went on to its normal end, every character keyed once.
    const QStringList letters = lettersOf(encodeText(loggedText(), m_engine->morseTable()));
    QCOMPARE(lettersOf(keyed()), QStringList{StartSignal} + letters + QStringList{EndOfMessage});
}

void TestPracticeSession::speedVariationRaisesSpeedAtWordGaps()
{
    // Once up to the target: 45 to 90 letters per minute within 10 s, then 90.
    control<SpinSliderEdit>(QStringLiteral("spnWPM"))->setValue(9);
    control<SpinSliderEdit>(QStringLiteral("spnDeltaSek"))->setValue(10);
    control<SpinSliderEdit>(QStringLiteral("spnDeltaBpm"))->setValue(90);
    control<QCheckBox>(QStringLiteral("ckbDeltaTempo"))->setCheckState(Qt::PartiallyChecked);
    QVector<int> speeds;
    KeyingSequencer& sequencer = m_engine->sequencer();
    // Records each new EffectiveSpeed, so the list holds the steps the speed took over the run.
    sequencer.afterTick = [&] {
        if (speeds.isEmpty() || speeds.last() != sequencer.EffectiveSpeed)
            speeds.append(sequencer.EffectiveSpeed);
    };
    runToEnd();

    QCOMPARE(speeds.first(), 45);
    QCOMPARE(speeds.last(), 90);
    QVERIFY(speeds.size() > 2);
    // The speed only ever rises or stays, and with more than two entries it took intermediate
    // steps between 45 and 90.
    QVERIFY(std::is_sorted(speeds.begin(), speeds.end()));
    // The element times follow the speed.
    QCOMPARE(sequencer.Times.dot, ComputeElementTimes(90, sequencer.rhythm).times.dot);
}

// ---- file and plain text ----

void TestPracticeSession::splashScreenGoesWhenARunStarts()
{
    // The start-up splash screen, its show time far from over (it runs on real time, the run on virtual time).
    TfrmCwSplash splash(nullptr, std::chrono::hours(1));
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // While its show time runs, the splash refuses to close.
    QVERIFY(!splash.FormCloseQuery());

    bool shownWhileSending = true;
    // Once one character is counted, the action records whether the splash is still shown and
    // aborts, to keep the run short.
    whenTicked([this] { return m_engine->accounting().CharCount() >= 1; },
               [&] {
                   shownWhileSending = splash.isVisible();
                   control<QPushButton>(QStringLiteral("btnFertig"))->click();
               });
    runToEnd();

    QVERIFY(m_actionPosted);
    QVERIFY(!shownWhileSending);
    QVERIFY(!splash.isVisible());
    // Its owner may close it now.
    QVERIFY(splash.FormCloseQuery());
    QVERIFY(!TfrmCwSplash::SplashShowing());
}

void TestPracticeSession::fileModeWithoutNameOpensDialog()
{
    const QString path = writeFile(QStringLiteral("ab.txt"), "AB");
    QString answer;
    int asked = 0;
    // Counts the dialog calls; while the answer is empty, the dialog reads as cancelled.
    m_window->chooseDirectFile = [&](const QString&) {
        ++asked;
        return answer;
    };
    chooseMode(QStringLiteral("rbtDatei"));

    // Cancelled: nothing happens.
    click(QStringLiteral("btnStart"));
    QCOMPARE(asked, 1);
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    QVERIFY(m_window->DirectFileName().isEmpty());

    // A file chosen from Start: the name is taken, still no run.
    answer = path;
    click(QStringLiteral("btnStart"));
    QCOMPARE(asked, 2);
    QCOMPARE(m_window->DirectFileName(), path);
    // The label shows only the file name, not the whole path.
    QCOMPARE(control<QLabel>(QStringLiteral("pnlDateiName"))->text(), QStringLiteral("ab.txt"));
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtDatei"))->isChecked());
    // Choosing the file from Start only takes the name; nothing is keyed yet.
    QVERIFY(!anyKeyDown());

    // The next Start sends the file.
    runToEnd();
    QCOMPARE(asked, 2);
    // The start signal, A and B with a letter gap between them, then the end sign.
    QCOMPARE(keyed(), QStringLiteral("-.-.- .-|-... .-.-."));
    QVERIFY(m_engine->FileRunStarted());
}

void TestPracticeSession::fileModeWithMissingFileSaysSo()
{
    int asked = 0;
    m_window->chooseDirectFile = [&](const QString&) {
        ++asked;
        return QString();
    };
    QStringList messages;
    m_window->showMessage = [&](const QString& text) { messages << text; };
    const QString path = m_dir.filePath(QStringLiteral("missing.txt"));
    // A name is already set, so Start checks the file itself instead of opening the dialog.
    m_window->setDirectFileName(path);
    chooseMode(QStringLiteral("rbtDatei"));
    click(QStringLiteral("btnStart"));

    // The learner is told which file is gone, in the interface language; no run starts.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first(),
             QStringLiteral("The practice file \"%1\" no longer exists. Please choose another file.").arg(path));
    QCOMPARE(asked, 0);
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    QVERIFY(!anyKeyDown());
    QVERIFY(!m_engine->FileRunStarted());
}

void TestPracticeSession::fileModeSendsFileBytes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("keying");
    QTest::addColumn<QByteArray>("logged");
    // Only silence between the start signal and AR; the line end is logged as a space.
    QTest::newRow("spaces and line breaks") << QByteArray("  \r\n \r\n") << "-.-.- .-.-." << QByteArray(" ");
    // Runs of characters that count nothing shrink to their first; a line end keys a word gap.
    QTest::newRow("letters, spaces, line ends")
        << QByteArray("  AB  C\r\n\r\nD") << "-.-.- .-|-... -.-. -.. .-.-." << QByteArray("AB C D");
    // An empty file still gets the start and end signs, and the log stays empty.
    QTest::newRow("empty") << QByteArray() << "-.-.- .-.-." << QByteArray();
}

void TestPracticeSession::fileModeSendsFileBytes()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, keying);
    QFETCH(QByteArray, logged);

    m_window->setDirectFileName(writeFile(QStringLiteral("practice.txt"), content));
    chooseMode(QStringLiteral("rbtDatei"));
    runToEnd();

    QCOMPARE(keyed(), keying);
    QCOMPARE(loggedText(), logged);
}

void TestPracticeSession::plainTextWithEmptyEditorShowsEditor()
{
    chooseMode(QStringLiteral("rbtKlartext"));
    click(QStringLiteral("btnStart"));

    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    // Index 2 is the editor page on both the tab bar and the page stack.
    QCOMPARE(control<QTabBar>(QStringLiteral("tabTabSet"))->currentIndex(), 2);
    QCOMPARE(control<QStackedWidget>(QStringLiteral("nbkNotebook"))->currentIndex(), 2);
    // No start signal is waiting, so nothing will be keyed later either.
    QVERIFY(!m_engine->sequencer().StartSignalPending());
    QTest::qWait(20);
    // The real-time wait gives any keying a chance to appear; none does.
    QVERIFY(!anyKeyDown());
}

void TestPracticeSession::plainTextSendsEditorWords_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QString>("sent");
    // In order the run ends with the last word, long before its duration.
    QTest::newRow("in order") << "rbtNormal" << 600 << "^eins zwei drei $";
    QTest::newRow("at random") << "rbtZufallsKlartext" << 15 << "^((eins|zwei|drei) ){2,}$";
}

void TestPracticeSession::plainTextSendsEditorWords()
{
    QFETCH(QString, order);
    QFETCH(int, duration);
    QFETCH(QString, sent);

    // A capital letter and a line break check that the words come out lowercased and that the line
    // end separates them like a space.
    control<QPlainTextEdit>(QStringLiteral("memEdit"))->setPlainText(QStringLiteral("Eins zwei\ndrei"));
    QVERIFY(m_window->editorPage().EditorChanged());
    // Unfiltered, the words keep the order of the text.
    control<QCheckBox>(QStringLiteral("ckbFilter"))->setChecked(false);
    chooseMode(QStringLiteral("rbtKlartext"));
    // The word order is chosen after plain text, so it applies to plain text mode.
    chooseMode(order);
    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(duration);
    runToEnd();

    const QByteArray text = loggedText();
    QVERIFY2(QRegularExpression(sent).match(QString::fromLatin1(text)).hasMatch(), text.constData());
    QCOMPARE(keyed(), StartSignal + QLatin1Char(' ') + encodeText(text, m_engine->morseTable()) + QLatin1Char(' ') +
                          EndOfMessage);
    const int seconds = control<QLabel>(QStringLiteral("lblZeit"))->text().toInt();
    // Only the in-order row has to end before its duration; the random row runs for the whole 15.
    QVERIFY2(seconds < duration || order != QLatin1String("rbtNormal"), qPrintable(QString::number(seconds)));
}

void TestPracticeSession::startFromMaterialPageTakesItsMode_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<PracticeMode>("mode");
    // Page 3 is the character set page; starting there turns letter groups into groups.
    QTest::newRow("character set page, letter groups") << 3 << "rbtGrpEinfach"
                                                       << "rbtGruppen" << PracticeMode::Groups;
    QTest::newRow("character set page, plain text") << 3 << "rbtKlartext"
                                                    << "rbtKlartext" << PracticeMode::PlainText;
    // Starting on the editor page switches groups to plain text.
    QTest::newRow("editor page, groups") << 2 << "rbtGruppen"
                                         << "rbtKlartext" << PracticeMode::PlainText;
    // Page 0 is the main page, and starting there keeps the chosen mode.
    QTest::newRow("main page, callsigns") << 0 << "rbtPseudorufzeichen"
                                          << "rbtPseudorufzeichen" << PracticeMode::SyntheticCalls;
}

void TestPracticeSession::startFromMaterialPageTakesItsMode()
{
    QFETCH(int, page);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(PracticeMode, mode);

    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(1);
    chooseMode(before);
    // The tab bar's index is set directly, with no click, before Start.
    control<QTabBar>(QStringLiteral("tabTabSet"))->setCurrentIndex(page);
    runToEnd();

    QVERIFY(control<QRadioButton>(after)->isChecked());
    QCOMPARE(m_engine->practiceMode(), mode);
}

// ---- control locking ----

void TestPracticeSession::controlsDuringAndAfterRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inGroups");
    QTest::addColumn<bool>("inLetterGroups");
    // Each column is whether the control is enabled: while groups are sent, while letter groups
    // are sent, and after the run.
    QTest::addColumn<bool>("after");
    // Mode, material and layout are locked while sending; in groups mode the set choice, share and lesson stay
    // usable. Start, Exit, the speed and the tone are never touched.
    const QStringList lockedAlways{
        "tabTabSet",    "rbtDatei",     "rbtKlartext",  "rbtNormal",  "ckbFilter",     "rbtZufallsKlartext",
        "rbtEdiNormal", "ckbEdiFilter", "rbtEdiZufall", "rbtGruppen", "rbtGrpEinfach", "rbtPseudorufzeichen",
        "btnOpen",      "btnHelp",      "btnAbout",     "btnChr1",    "btnChr5",       "scrWort",
        "btnEditLekt"};
    for (const QString& name : lockedAlways)
        QTest::newRow(qPrintable(name)) << name << false << false << true;
    const QStringList lockedOutsideGroups{"rbtMenge1",  "rbtMenge2",  "rbtGetrennt", "rbtGemischt", "rbtAlle",
                                          "rbtLektBis", "rbtLektNeu", "spnAnteil",   "spnLekt"};
    for (const QString& name : lockedOutsideGroups)
        QTest::newRow(qPrintable(name)) << name << true << false << true;
    for (const QString& name : {QStringLiteral("btnStart"), QStringLiteral("btnExit"), QStringLiteral("spnBpm"),
                                QStringLiteral("spnTon"), QStringLiteral("memEdit")})
        QTest::newRow(qPrintable(name)) << name << true << true << true;
    // Abort is usable only during a run, in either mode.
    QTest::newRow("btnFertig") << "btnFertig" << true << true << false;
}

void TestPracticeSession::controlsDuringAndAfterRun()
{
    QFETCH(QString, name);
    QFETCH(bool, inGroups);
    QFETCH(bool, inLetterGroups);
    QFETCH(bool, after);

    QWidget* widget = control(name);
    control<SpinSliderEdit>(QStringLiteral("spnGruppenZahl"))->setValue(1);
    // The same control is checked in groups mode and then in letter groups mode, with a run of
    // length 1 each time.
    for (const auto& [mode, expected] : {std::pair{QStringLiteral("rbtGruppen"), inGroups},
                                         std::pair{QStringLiteral("rbtGrpEinfach"), inLetterGroups}}) {
        chooseMode(mode);
        bool seen = false;
        // during starts at the opposite of the expected value, so a run with no Running tick fails
        // the comparison.
        bool during = !expected;
        m_engine->sequencer().afterTick = [&] {
            // The control is read once, on the first tick of the Running state.
            if (!seen && m_engine->sessionState() == SessionState::Running) {
                seen = true;
                during = widget->isEnabled();
            }
        };
        runToEnd();
        QVERIFY(seen);
        QCOMPARE(during, expected);
        QCOMPARE(widget->isEnabled(), after);
    }
}

void TestPracticeSession::spinEditsRefuseTypingWhileSending()
{
    auto* speed = control<SpinSliderEdit>(QStringLiteral("spnBpm"));
    auto* tone = control<SpinSliderEdit>(QStringLiteral("spnTon"));
    auto* start = control<QPushButton>(QStringLiteral("btnStart"));
    bool editableRunning = true;
    bool editablePaused = false;
    int toneBefore = 0;
    int toneTyped = 0;
    int toneStepped = 0;
    whenTicked([&] { return m_engine->accounting().CharCount() >= 1; },
               [&] {
                   editableRunning = speed->editorEnabled();
                   // Typing is refused while sending; the arrows still change the value.
                   toneBefore = tone->value();
                   // End and then a "9" would append a digit to the value if typing were allowed.
                   QTest::keyClick(tone, Qt::Key_End);
                   QTest::keyClicks(tone, QStringLiteral("9"));
                   toneTyped = tone->value();
                   // The up arrow still steps the value while sending.
                   QTest::keyClick(tone, Qt::Key_Up);
                   toneStepped = tone->value();
                   start->click();
                   QVERIFY(test::waitUntil([&] { return m_engine->sessionState() == SessionState::Paused; }));
                   // While paused, the value can be typed again.
                   editablePaused = speed->editorEnabled();
                   start->click();
               });
    runToEnd();

    QVERIFY(!editableRunning);
    QVERIFY(editablePaused);
    QVERIFY(speed->editorEnabled());
    QCOMPARE(toneTyped, toneBefore);
    QVERIFY(toneStepped > toneBefore);
}

void TestPracticeSession::echoModes_data()
{
    QTest::addColumn<Qt::CheckState>("state");
    QTest::addColumn<bool>("off");
    QTest::addColumn<bool>("wholeWordsOnly");
    QTest::newRow("off") << Qt::Unchecked << true << false;
    QTest::newRow("per character") << Qt::Checked << false << false;
    QTest::newRow("per word") << Qt::PartiallyChecked << false << true;
}

void TestPracticeSession::echoModes()
{
    QFETCH(Qt::CheckState, state);
    QFETCH(bool, off);
    QFETCH(bool, wholeWordsOnly);

    control<QCheckBox>(QStringLiteral("ckbMitlesen"))->setCheckState(state);
    auto* panel = control<QLabel>(QStringLiteral("pnlOutput"));
    // With echo off, the panel must keep showing its text from before the run, unchanged.
    const QString before = panel->text();
    QStringList shown;
    // Records each distinct panel text over the run.
    m_engine->sequencer().afterTick = [&] {
        if (shown.isEmpty() || shown.last() != panel->text())
            shown.append(panel->text());
    };
    runToEnd();

    const QString text = QString::fromLatin1(loggedText());
    if (off) {
        QCOMPARE(shown, QStringList{before});
        return;
    }
    // Per word, the trailing space is dropped; per character, the last 40 logged characters are
    // shown as they are.
    QCOMPARE(panel->text(), wholeWordsOnly ? text.chopped(1).right(40) : text.right(40));
    for (const QString& line : shown) {
        QVERIFY(line.size() <= 40);
        // Per word the panel only ever ends with a complete group; per character it grows one at a time.
        if (wholeWordsOnly && !line.isEmpty())
            QVERIFY2(QRegularExpression(QStringLiteral("(^| )\\S{5}$")).match(line).hasMatch(), qPrintable(line));
    }
    // Per word, the panel changes more than twice; per character, more than ten times.
    QVERIFY(shown.size() > (wholeWordsOnly ? 2 : 10));
}

// Creates the application object the widgets need and runs every test slot.
QTEST_MAIN(TestPracticeSession)

#include "tst_practicesession.moc"
