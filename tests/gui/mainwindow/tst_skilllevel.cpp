/*
 * Drives the main window through its widgets to check the lesson modes rbtLektBis and rbtLektNeu.
 * It covers how they fill the engine's character pools, the five character buttons, the set
 * choices and the combo histories, and how they lock and free other practice modes. It also checks
 * how a click or hold on a character button plays a preview through the sequencer into the
 * recording audio double. Every test shares m_window, m_engine, m_audio and m_clock from
 * MainWindowTest; init opens a fresh window and cleanup closes it. Several tests install the
 * sequencer's afterTick hook to sample widget state while a preview runs, and cleanup must clear
 * that hook before the window closes.
 */
#include "gui/mainwindow/TfrmCW.h"

#include "core/keying/ElementTiming.h"
#include "core/keying/KeyingSequencer.h"
#include "core/lessons/LessonFile.h"
#include "core/session/SentTextAccounting.h"
#include "core/settings/PracticeSettings.h"
#include "gui/lessons/TfrmLessonEdit.h"
#include "gui/mainwindow/MainPage.h"
#include "gui/widgets/SpinSliderEdit.h"

#include "support/MainWindowTest.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace piltrane;
using piltrane::test::Mark;

namespace {

// Repeats `text` `count` times, so times("elv", 20) is 60 bytes; the rbtLektNeu rows use it to
// spell out pools in which each of the lesson's characters occurs many times over.
QByteArray times(const QByteArray& text, int count)
{
    return text.repeated(count);
}

} // namespace

// QTest runs each private slot as one test, framed by init and cleanup; the `_data` slots feed
// their rows to the slot of the same name.
class TestSkillLevel : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lessonPools_data();
    void lessonPools();
    void languageSwitchRefillsTheNewCharacterButtons();
    void lessonNumbersBeyondTheTable_data();
    void lessonNumbersBeyondTheTable();
    void lessonModesRestrictThePracticeModes_data();
    void lessonModesRestrictThePracticeModes();
    void modesLockedByALessonSayWhy_data();
    void modesLockedByALessonSayWhy();
    void aLessonHidesTheEditedMarkAndFillsTheHistories();
    void allCharactersRestoresTheStandardPools();
    void aDoubleClickOnTheLevelBuildsItsPoolsAgain();
    void savingInTheBuilderChangesThePools();
    void aShortClickKeysTheCharacterOnce();
    void holdingRepeatsTheCharacter();
    void aBlankButtonDoesNothing();
    void aProsignButtonKeysOneCharacter();
    void closingDuringAPreviewEndsIt();

private:
    void click(const QString& name);
    void chooseLanguage(bool english);
    void chooseLesson(const QString& mode, int lesson);
    QStringList buttonCaptions() const;
    /// The marks of one keying of `pattern` beginning at `start`.
    QList<std::pair<long long, long long>> expectedMarks(const char* pattern, long long start) const;
    QList<std::pair<long long, long long>> keyedMarks() const;
    // Milliseconds on the test clock, the same time base as the audio double's marks, so a press
    // time taken here can be compared with mark times directly.
    long long nowMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->now()).count(); }
};

void TestSkillLevel::init()
{
    // Each test starts with a new window, speed 60 and ckbLerngerecht cleared; the keying tests
    // still read element lengths from the sequencer's Times rather than assuming them.
    openWindow();
    auto* speed = control<SpinSliderEdit>(QStringLiteral("spnBpm"));
    speed->setValue(60);
    control<QCheckBox>(QStringLiteral("ckbLerngerecht"))->setChecked(false);
}

void TestSkillLevel::cleanup()
{
    // The afterTick lambdas capture the finished test's locals by reference, so the hook is
    // cleared before closeWindow can let the sequencer tick again.
    if (m_window)
        m_engine->sequencer().afterTick = nullptr;
    closeWindow();
}

void TestSkillLevel::click(const QString& name)
{
    auto* button = control<QAbstractButton>(name);
    // A failed QVERIFY2 here returns from this helper only; the test slot goes on, and Qt Test
    // still records the failure.
    QVERIFY2(button->isEnabled(), qPrintable(name));
    button->click();
}

void TestSkillLevel::chooseLanguage(bool english)
{
    clickTab(PreferencesPageIndex);
    auto* radio = control<QRadioButton>(english ? QStringLiteral("rbtEnglisch") : QStringLiteral("rbtDeutsch"));
    // A real mouse click, not setChecked, so the window's click handlers run just as for a
    // learner; the point is 8 px from the left edge at mid height.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    QVERIFY(radio->isChecked());
    clickTab(MainPageIndex);
}

void TestSkillLevel::chooseLesson(const QString& mode, int lesson)
{
    auto* radio = control<QRadioButton>(mode);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    QVERIFY(radio->isChecked());
    // The mode is chosen before the number so the new lesson number is applied under that mode.
    control<SpinSliderEdit>(QStringLiteral("spnLekt"))->setValue(lesson);
}

QStringList TestSkillLevel::buttonCaptions() const
{
    QStringList captions;
    // Reads btnChr1 to btnChr5 in order; a blank button shows a single space, which is why the
    // expected lists contain " " entries.
    for (int k = 1; k <= 5; ++k)
        captions << control<QPushButton>(QStringLiteral("btnChr%1").arg(k))->text();
    return captions;
}

QList<std::pair<long long, long long>> TestSkillLevel::expectedMarks(const char* pattern, long long start) const
{
    // Builds one keying of `pattern`: each '.' lasts t.dot and each '-' lasts t.dash, with
    // t.elementGap after every element. Say dot 100, dash 300, gap 100 and start 1000: ".-" gives
    // (1000,1100) and (1200,1500), and start ends at 1600, which is not returned.
    const ElementTimes& t = m_engine->sequencer().Times;
    QList<std::pair<long long, long long>> marks;
    for (const char* p = pattern; *p; ++p) {
        const int length = *p == '.' ? t.dot : t.dash;
        marks.append({start, start + length});
        start += length + t.elementGap;
    }
    return marks;
}

QList<std::pair<long long, long long>> TestSkillLevel::keyedMarks() const
{
    QList<std::pair<long long, long long>> marks;
    // Reduces each recorded Mark to its key-down and key-up times, in recording order, so that a
    // QList comparison with expectedMarks checks order, count and timing together.
    for (const Mark& mark : m_audio->marks())
        marks.append({mark.down, mark.up});
    return marks;
}

// Each row chooses a mode, lesson and language, then gives the expected set 1 and set 2 pools,
// whether ckbSonder2 ends up checked, and the five button captions.
void TestSkillLevel::lessonPools_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("lesson");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QByteArray>("set1");
    QTest::addColumn<QByteArray>("set2");
    QTest::addColumn<bool>("prosignsInSet2");
    QTest::addColumn<QStringList>("buttons");

    const QString upTo = QStringLiteral("rbtLektBis");
    const QString fresh = QStringLiteral("rbtLektNeu");
    // The same lesson in German and English differs only in the prosign's caption: the ">" in set
    // 2 shows as [KA] in German and [CT] in English.
    QTest::newRow("up to 1, German") << upTo << 1 << false << QByteArray("elv") << QByteArray("0>") << true
                                     << QStringList{"e", "l", "v", "0", "[KA]"};
    QTest::newRow("up to 1, English") << upTo << 1 << true << QByteArray("elv") << QByteArray("0>") << true
                                      << QStringList{"e", "l", "v", "0", "[CT]"};
    QTest::newRow("up to 2") << upTo << 2 << true << QByteArray("elvasq") << QByteArray("0") << false
                             << QStringList{"a", "s", "q", " ", " "};
    QTest::newRow("up to 3") << upTo << 3 << false << QByteArray("elvasqt") << QByteArray("02=") << false
                             << QStringList{"t", "2", "=", " ", " "};
    // Under rbtLektBis the pools grow with the lesson number, while the buttons show only the
    // characters of the chosen lesson itself.
    QTest::newRow("up to 18") << upTo << 18 << true << QByteArray("elvasqtocdrigxfjnuhkbpmyzw")
                              << QByteArray("0259478316=/?,.") << false << QStringList{"1", "6", " ", " ", " "};
    QTest::newRow("new 1, German") << fresh << 1 << false << times("elv", 20) << times("0", 20) + times(">", 11) << true
                                   << QStringList{"e", "l", "v", "0", "[KA]"};
    // An empty set 2 takes neither branch of the pool-choice checks in lessonPools.
    QTest::newRow("new 2") << fresh << 2 << true << times("asq", 20) << QByteArray() << false
                           << QStringList{"a", "s", "q", " ", " "};
    QTest::newRow("new 3") << fresh << 3 << true << times("t", 20) << times("2", 20) + times("=", 21) << false
                           << QStringList{"t", "2", "[BT]", " ", " "};
    // An empty set 1 drives the branch that forces drawing from set 2 alone.
    QTest::newRow("new 18") << fresh << 18 << false << QByteArray() << times("16", 20) << false
                            << QStringList{"1", "6", " ", " ", " "};
}

void TestSkillLevel::lessonPools()
{
    QFETCH(QString, mode);
    QFETCH(int, lesson);
    QFETCH(bool, english);
    QFETCH(QByteArray, set1);
    QFETCH(QByteArray, set2);
    QFETCH(bool, prosignsInSet2);
    QFETCH(QStringList, buttons);

    chooseLanguage(english);
    chooseLesson(mode, lesson);
    QCOMPARE(m_engine->pool().set1, set1);
    QCOMPARE(m_engine->pool().set2, set2);
    // ckbSonder2 follows whether a prosign is in set 2, while ckbUml1 is expected to stay
    // unchecked for every row.
    QCOMPARE(control<QCheckBox>(QStringLiteral("ckbSonder2"))->isChecked(), prosignsInSet2);
    QVERIFY(!control<QCheckBox>(QStringLiteral("ckbUml1"))->isChecked());
    QCOMPARE(buttonCaptions(), buttons);
    // Label16 stays empty for lessons inside the table; lessonNumbersBeyondTheTable checks the
    // word it shows past the end.
    QCOMPARE(control<QLabel>(QStringLiteral("Label16"))->text(), QString());
    if (set1.isEmpty()) {
        // Only set 2 can be drawn.
        QVERIFY(control<QRadioButton>(QStringLiteral("rbtMenge2"))->isChecked());
        QVERIFY(!control<QRadioButton>(QStringLiteral("rbtMenge1"))->isEnabled());
        QVERIFY(!m_engine->pool().drawFromSet1);
    } else if (!set2.isEmpty()) {
        QVERIFY(control<QRadioButton>(QStringLiteral("rbtGemischt"))->isChecked());
        QVERIFY(m_engine->pool().mixedDraw);
    }
    // The language switch relabels the prosign button at once.
    chooseLanguage(!english);
    if (buttons[4].startsWith(QLatin1Char('[')))
        QCOMPARE(control<QPushButton>(QStringLiteral("btnChr5"))->text(),
                 english ? QStringLiteral("[KA]") : QStringLiteral("[CT]"));
}

void TestSkillLevel::languageSwitchRefillsTheNewCharacterButtons()
{
    // The buttons have no caption in the text table: the lesson's characters stand there in either language.
    for (const bool english : {false, true}) {
        for (const QString& name : {QStringLiteral("btnChr1"), QStringLiteral("btnChr5")})
            control<QPushButton>(name)->setText(QStringLiteral("text.txt"));
        chooseLanguage(english);
        // With the window's starting lesson the first button shows "e" and the fifth the prosign,
        // in the language just chosen.
        QCOMPARE(control<QPushButton>(QStringLiteral("btnChr1"))->text(), QStringLiteral("e"));
        QCOMPARE(control<QPushButton>(QStringLiteral("btnChr5"))->text(),
                 english ? QStringLiteral("[CT]") : QStringLiteral("[KA]"));
    }
}

void TestSkillLevel::lessonNumbersBeyondTheTable_data()
{
    QTest::addColumn<int>("lesson");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("word");
    // Lesson 19 in German and 20 in English lie past the lesson table; the row's word is what
    // Label16 shows for them.
    QTest::newRow("19 German") << 19 << false << QStringLiteral("Alle");
    QTest::newRow("20 English") << 20 << true << QStringLiteral("All+");
}

void TestSkillLevel::lessonNumbersBeyondTheTable()
{
    QFETCH(int, lesson);
    QFETCH(bool, english);
    QFETCH(QString, word);
    chooseLanguage(english);
    auto* number = control<SpinSliderEdit>(QStringLiteral("spnLekt"));
    // The spin's maximum is raised first; otherwise setValue could not reach a number past the
    // table.
    number->setMaxValue(lesson);
    chooseLesson(QStringLiteral("rbtLektBis"), lesson);
    QCOMPARE(number->value(), lesson);
    QCOMPARE(control<QLabel>(QStringLiteral("Label16"))->text(), word);
    // Past the table there are no lesson characters, so all five buttons are blank.
    QCOMPARE(buttonCaptions(), (QStringList{" ", " ", " ", " ", " "}));
    // The pools are those of the last lesson.
    QCOMPARE(m_engine->pool().set1, QByteArray("elvasqtocdrigxfjnuhkbpmyzw"));
}

void TestSkillLevel::lessonModesRestrictThePracticeModes_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("lessonMode");
    QTest::addColumn<QString>("after");
    // A file or callsign mode chosen before a lesson is replaced by rbtGruppen, while rbtKlartext
    // survives a lesson mode unchanged.
    QTest::newRow("file becomes groups") << "rbtDatei"
                                         << "rbtLektBis"
                                         << "rbtGruppen";
    QTest::newRow("callsigns become groups") << "rbtPseudorufzeichen"
                                             << "rbtLektNeu"
                                             << "rbtGruppen";
    QTest::newRow("plain text stays") << "rbtKlartext"
                                      << "rbtLektBis"
                                      << "rbtKlartext";
}

void TestSkillLevel::lessonModesRestrictThePracticeModes()
{
    QFETCH(QString, before);
    QFETCH(QString, lessonMode);
    QFETCH(QString, after);
    // click() checks that the starting mode is still enabled before it is clicked.
    click(before);
    chooseLesson(lessonMode, 2);
    QVERIFY(control<QRadioButton>(after)->isChecked());
    // These four controls stay disabled while a lesson mode is active, and rbtKlartext stays
    // enabled.
    const QStringList restricted{"rbtDatei", "rbtGrpEinfach", "rbtPseudorufzeichen", "btnOpen"};
    for (const QString& name : restricted)
        QVERIFY2(!control(name)->isEnabled(), qPrintable(name));
    QVERIFY(control(QStringLiteral("rbtKlartext"))->isEnabled());

    // rbtAlle leaves the lesson modes, frees all four controls again and puts the standard letters
    // back into set 1.
    click(QStringLiteral("rbtAlle"));
    for (const QString& name : restricted)
        QVERIFY2(control(name)->isEnabled(), qPrintable(name));
    QCOMPARE(m_engine->pool().set1, QByteArray(StandardLetters));
}

void TestSkillLevel::modesLockedByALessonSayWhy_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("reason");
    // The expected reason text, with typographic quotes, that the locked controls' tooltips end
    // with in each language.
    QTest::newRow("English") << true
                             << QStringLiteral("In a lesson mode only groups and editor text can be chosen;\n"
                                               "\u201CAll chars\u201D makes the others free.");
    QTest::newRow("German") << false
                            << QStringLiteral("In einer Lektionsart stehen nur Gruppen und Klartext zur Wahl;\n"
                                              "\u201Ealle Zeichen\u201C gibt die anderen frei.");
}

void TestSkillLevel::modesLockedByALessonSayWhy()
{
    QFETCH(bool, english);
    QFETCH(QString, reason);
    chooseLanguage(english);
    const QStringList restricted{"rbtDatei", "rbtGrpEinfach", "rbtPseudorufzeichen", "btnOpen"};
    // Before any lesson is chosen no restricted control carries the reason.
    for (const QString& name : restricted)
        QVERIFY2(!control(name)->toolTip().contains(reason), qPrintable(name));

    // The greyed choices' bubble hints name the reason, also after a change of language.
    chooseLesson(QStringLiteral("rbtLektBis"), 2);
    // A round trip through the other language checks that retranslating the tooltips keeps the
    // reason appended.
    chooseLanguage(!english);
    chooseLanguage(english);
    for (const QString& name : restricted) {
        QVERIFY2(!control(name)->isEnabled(), qPrintable(name));
        // endsWith, not equality: the reason follows the control's own hint text.
        QVERIFY2(control(name)->toolTip().endsWith(reason), qPrintable(control(name)->toolTip()));
    }

    // Bubble help switched off hides it as every other hint.
    clickTab(PreferencesPageIndex);
    control<QCheckBox>(QStringLiteral("ckbHint"))->click();
    QVERIFY(control(QStringLiteral("rbtDatei"))->toolTip().isEmpty());
    // Hints are switched back on before leaving the Preferences page, so the rbtAlle checks below
    // read real tooltips.
    control<QCheckBox>(QStringLiteral("ckbHint"))->click();
    clickTab(MainPageIndex);

    click(QStringLiteral("rbtAlle"));
    for (const QString& name : restricted) {
        QVERIFY2(control(name)->isEnabled(), qPrintable(name));
        QVERIFY2(!control(name)->toolTip().contains(reason), qPrintable(control(name)->toolTip()));
    }
}

void TestSkillLevel::aLessonHidesTheEditedMarkAndFillsTheHistories()
{
    clickTab(CharacterSetPageIndex);
    auto* numbers = control<QComboBox>(QStringLiteral("cmbZi"));
    // Typing into cmbZi on the character-set page makes the main page show its edited mark.
    numbers->setFocus();
    numbers->setEditText(QStringLiteral("123"));
    clickTab(MainPageIndex);
    QVERIFY(m_window->mainPage().editedMarkShown());

    chooseLesson(QStringLiteral("rbtLektBis"), 3);
    // Choosing a lesson replaces the edited pools, so the mark goes away.
    QVERIFY(!m_window->mainPage().editedMarkShown());
    QCOMPARE(numbers->currentText(), QStringLiteral("02"));
    // The lesson's pools are also appended to the histories: "02" for the digit combo and
    // "elvasqt" for the letter combo, each as the last item.
    QCOMPARE(numbers->itemText(numbers->count() - 1), QStringLiteral("02"));
    auto* letters = control<QComboBox>(QStringLiteral("cmbBu"));
    QCOMPARE(letters->itemText(letters->count() - 1), QStringLiteral("elvasqt"));
}

void TestSkillLevel::allCharactersRestoresTheStandardPools()
{
    chooseLesson(QStringLiteral("rbtLektNeu"), 3);
    click(QStringLiteral("rbtAlle"));
    QCOMPARE(m_engine->pool().set1, QByteArray(StandardLetters));
    // Set 2 returns to the standard digits and signs, and the edited mark stays hidden.
    QCOMPARE(m_engine->pool().set2, QByteArray("0123456789.,?/="));
    QVERIFY(!m_window->mainPage().editedMarkShown());
    // In all-characters mode the number only relabels the buttons.
    control<SpinSliderEdit>(QStringLiteral("spnLekt"))->setValue(2);
    // Lesson 2's characters appear on the buttons while set 1 stays the standard letters.
    QCOMPARE(buttonCaptions(), (QStringList{"a", "s", "q", " ", " "}));
    QCOMPARE(m_engine->pool().set1, QByteArray(StandardLetters));
}

void TestSkillLevel::aDoubleClickOnTheLevelBuildsItsPoolsAgain()
{
    chooseLesson(QStringLiteral("rbtLektBis"), 2);
    clickTab(CharacterSetPageIndex);
    auto* letters = control<QComboBox>(QStringLiteral("cmbBu"));
    letters->setFocus();
    // A hand-edited letter pool under a lesson shows the edited mark until the lesson's own pools
    // come back.
    letters->setEditText(QStringLiteral("xyz"));
    clickTab(MainPageIndex);
    QVERIFY(m_window->mainPage().editedMarkShown());

    auto* level = control<QRadioButton>(QStringLiteral("rbtLektBis"));
    // Double-clicking the already checked rbtLektBis rebuilds lesson 2's pools, which a single
    // click on a checked radio would not do.
    QTest::mouseDClick(level, Qt::LeftButton, {}, QPoint(8, level->height() / 2));
    QVERIFY(level->isChecked());
    QCOMPARE(letters->currentText(), QStringLiteral("elvasq"));
    QCOMPARE(m_engine->pool().set1, QByteArray("elvasq"));
    QVERIFY(!m_window->mainPage().editedMarkShown());
}

void TestSkillLevel::savingInTheBuilderChangesThePools()
{
    chooseLesson(QStringLiteral("rbtLektBis"), 1);
    // The builder is created here so the hook below can drive it; showLessonBuilder runs it inside
    // the btnEditLekt click, which is why the builder is already hidden when that click returns.
    const std::unique_ptr<TfrmLessonEdit> builder = createLessonBuilder(*m_window);
    // The learner takes > out of lesson 1 and puts : in, then saves.
    m_window->showLessonBuilder = [&builder] {
        builder->show();
        QTest::mouseClick(builder->findChild<QLabel*>(QStringLiteral("Label48")), Qt::RightButton);
        QTest::mouseClick(builder->findChild<QLabel*>(QStringLiteral("Label42")), Qt::LeftButton);
        QTest::mouseClick(builder->findChild<QCheckBox*>(QStringLiteral("ckbScandinavian")), Qt::LeftButton);
        QTest::mouseClick(builder->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    };
    clickTab(CharacterSetPageIndex);
    QTest::mouseClick(control(QStringLiteral("btnEditLekt")), Qt::LeftButton);
    QVERIFY(!builder->isVisible());

    // After saving, the change is in the settings store's first lesson record, on the buttons and
    // in set 2, and ckbSonder2 is cleared because no prosign is left in set 2.
    QCOMPARE(m_window->settingsStore().settings().Lessons[0], (LessonRecord{"elv", "0", ":"}));
    QCOMPARE(buttonCaptions(), (QStringList{"e", "l", "v", "0", ":"}));
    QCOMPARE(m_engine->pool().set2, QByteArray("0:"));
    QVERIFY(!control<QCheckBox>(QStringLiteral("ckbSonder2"))->isChecked());
    // The lesson file lives in the folder of the settings file; both it and the store carry the
    // new character and the Scandinavian flag.
    const QString folder = QFileInfo(m_window->settingsPath()).absolutePath();
    QCOMPARE(loadLessonFile(lessonFilePath(folder)).table[0].Spc, QByteArray(":"));
    QVERIFY(loadLessonFile(lessonFilePath(folder)).Scandinavian);
    QVERIFY(m_window->settingsStore().settings().Scandinavian);

    // The working copy goes into the settings file at exit.
    m_window->close();
    // The settings file is read back only after close, so it holds what the window wrote at exit.
    const PracticeSettings saved = loadPracticeSettings(m_window->settingsPath());
    QCOMPARE(saved.Lessons[0].Spc, QByteArray(":"));
    QVERIFY(saved.Scandinavian);
}

void TestSkillLevel::aShortClickKeysTheCharacterOnce()
{
    chooseLesson(QStringLiteral("rbtLektBis"), 2);
    bool lockedDuringPreview = false;
    QString shownDuringPreview;
    // Samples the widgets on ticks while the preview runs, since they are freed again by the time
    // QTRY_VERIFY returns.
    m_engine->sequencer().afterTick = [&] {
        if (!m_engine->previewing())
            return;
        // Group practice keeps the level and set choice usable; the mode choice and the buttons lock.
        lockedDuringPreview = !control(QStringLiteral("rbtKlartext"))->isEnabled() &&
                              !control(QStringLiteral("btnChr2"))->isEnabled() &&
                              !control(QStringLiteral("btnStart"))->isEnabled();
        auto* big = control<QLabel>(QStringLiteral("lblLernZeichen"));
        shownDuringPreview = big->isVisible() ? big->text() : QString();
    };
    // The output panel's text is taken before the click so the test can show the preview adds
    // nothing to it.
    const QString echoBefore = control<QLabel>(QStringLiteral("pnlOutput"))->text();
    m_audio->events.clear();
    const long long press = nowMs();
    // Lesson 2's first button is "a", which is keyed as ".-".
    QTest::mouseClick(control(QStringLiteral("btnChr1")), Qt::LeftButton);
    // QTRY_VERIFY keeps the event loop running until some key went down and the preview has ended,
    // or until its timeout fails the test.
    QTRY_VERIFY(m_audio->anyKeyDown() && !m_engine->previewing());

    // The first mark begins 160 ms after the press on the test clock, and there is exactly one
    // keying of the character.
    QCOMPARE(keyedMarks(), expectedMarks(".-", press + 160));
    QVERIFY(lockedDuringPreview);
    QCOMPARE(shownDuringPreview, QStringLiteral("a"));
    QVERIFY(!control(QStringLiteral("lblLernZeichen"))->isVisible());
    QVERIFY(control(QStringLiteral("rbtKlartext"))->isEnabled());
    QVERIFY(control(QStringLiteral("btnStart"))->isEnabled());
    // The start button shows the idle caption and the session stays idle, so a preview is not a
    // practice run.
    QCOMPARE(control<QPushButton>(QStringLiteral("btnStart"))->text(),
             m_window->texts().startButtonCaption(SessionState::Idle));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    // Nothing is counted, logged or echoed.
    QCOMPARE(control<QLabel>(QStringLiteral("lblZeichenZahl"))->text(), QStringLiteral("0"));
    QCOMPARE(m_engine->accounting().CharCount(), 0);
    QVERIFY(m_engine->accounting().log().text().isEmpty());
    QCOMPARE(control<QLabel>(QStringLiteral("pnlOutput"))->text(), echoBefore);
    QVERIFY(m_engine->accounting().echoLine().text().isEmpty());
}

void TestSkillLevel::holdingRepeatsTheCharacter()
{
    // Holding btnChr1 ("a" in lesson 2) repeats it until the tick hook releases the mouse 3000 ms
    // after the press.
    chooseLesson(QStringLiteral("rbtLektBis"), 2);
    QWidget* button = control(QStringLiteral("btnChr1"));
    m_audio->events.clear();
    const long long press = nowMs();
    m_engine->sequencer().afterTick = [&] {
        if (m_engine->previewing() && nowMs() >= press + 3000) {
            // The hook removes itself so the release is sent only once.
            m_engine->sequencer().afterTick = nullptr;
            QTest::mouseRelease(button, Qt::LeftButton);
        }
    };
    QTest::mousePress(button, Qt::LeftButton);
    QTRY_VERIFY(m_audio->anyKeyDown() && !m_engine->previewing());

    const ElementTimes& t = m_engine->sequencer().Times;
    const long long period = t.dot + t.elementGap + t.dash + t.elementGap + t.letterGap;
    QList<std::pair<long long, long long>> expected;
    // The first keying is always expected; each later one is expected when its start minus
    // letterGap lies before the release. Say dot 100, dash 300, elementGap 100, letterGap 300:
    // period is 900, and keyings start at +160, +1060, +1960 and +2860 (2560 < 3000), but not at
    // +3760, giving 8 marks.
    for (long long start = press + 160; start == press + 160 || start - t.letterGap < press + 3000; start += period)
        expected += expectedMarks(".-", start);
    // Asks for at least three keyings of two marks each, so the loop's bound cannot pass by
    // expecting too little.
    QVERIFY(expected.size() >= 6);
    QCOMPARE(keyedMarks(), expected);
}

void TestSkillLevel::aBlankButtonDoesNothing()
{
    chooseLesson(QStringLiteral("rbtLektNeu"), 2);
    // In lesson 2 under rbtLektNeu the fourth button is blank.
    QCOMPARE(control<QPushButton>(QStringLiteral("btnChr4"))->text(), QStringLiteral(" "));
    m_audio->events.clear();
    QTest::mouseClick(control(QStringLiteral("btnChr4")), Qt::LeftButton);
    // Lets any queued reaction to the click run before the checks that nothing happened.
    QCoreApplication::processEvents();
    QVERIFY(!m_engine->previewing());
    QVERIFY(m_audio->events.empty());
    // The mode choice is not locked, which shows no preview began.
    QVERIFY(control(QStringLiteral("rbtAlle"))->isEnabled());
}

void TestSkillLevel::aProsignButtonKeysOneCharacter()
{
    chooseLanguage(true);
    chooseLesson(QStringLiteral("rbtLektBis"), 1);
    // The English caption of lesson 1's prosign button.
    QCOMPARE(control<QPushButton>(QStringLiteral("btnChr5"))->text(), QStringLiteral("[CT]"));
    QString shown;
    m_engine->sequencer().afterTick = [&] {
        // Keeps only the first caption seen during the preview, so later ticks cannot overwrite
        // it.
        if (m_engine->previewing() && shown.isEmpty())
            shown = control<QLabel>(QStringLiteral("lblLernZeichen"))->text();
    };
    m_audio->events.clear();
    const long long press = nowMs();
    // A right-button click also starts the preview; the prosign is keyed as one character of five
    // elements.
    QTest::mouseClick(control(QStringLiteral("btnChr5")), Qt::RightButton);
    QTRY_VERIFY(m_audio->anyKeyDown() && !m_engine->previewing());
    QCOMPARE(keyedMarks(), expectedMarks("-.-.-", press + 160));
    QCOMPARE(shown, QStringLiteral("[CT]"));
}

void TestSkillLevel::closingDuringAPreviewEndsIt()
{
    chooseLesson(QStringLiteral("rbtLektBis"), 2);
    QWidget* button = control(QStringLiteral("btnChr1"));
    bool closed = false;
    // Once a key is down during the preview, the close is posted once; singleShot with the window
    // as context runs it from the event loop, not from inside the tick.
    m_engine->sequencer().afterTick = [&] {
        if (m_engine->previewing() && m_audio->anyKeyDown() && !closed) {
            closed = true;
            QTimer::singleShot(0, m_window.get(), [this] { m_window->close(); });
        }
    };
    QTest::mousePress(button, Qt::LeftButton);
    // Waits until the close has been posted and the preview is over.
    QTRY_VERIFY(closed && !m_engine->previewing());
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_engine->QuitRequest());
    // The character in progress was completed; nothing more was keyed after the close.
    QCOMPARE(keyedMarks().size(), 2);
}

QTEST_MAIN(TestSkillLevel)
#include "tst_skilllevel.moc"
