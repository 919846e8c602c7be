/*
 * Qt Test cases that drive the TfrmCW main window through its named child controls and through the
 * engine, audio and clock it is built on. The shared fixture base supplies m_window, m_engine,
 * m_audio and m_clock, plus the lookups control, clickTab, caption, setCaption, hint and
 * controlTag. Qt Test calls init before every test function and data row and cleanup after it, so
 * each case starts from a newly opened window with first-start settings. The cases cover geometry
 * and caption numbers after creation, the panel layout rule, side effects of switching pages, the
 * closing flow, language switches, bubble help, shortcuts, the key picture and whether every
 * caption fits. switchLanguage, inSessionState and keyRegionShowsPressed are the shared steps the
 * cases build on.
 */
#include "gui/mainwindow/TfrmCW.h"

#include "audio/RtAudioOutput.h"
#include "core/keying/ElementTiming.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/session/SentTextAccounting.h"
#include "gui/mainwindow/CharacterSetPage.h"
#include "gui/mainwindow/EditorPage.h"
#include "gui/mainwindow/KeyPicture.h"
#include "gui/mainwindow/LessonSelection.h"
#include "gui/mainwindow/MainPage.h"
#include "gui/mainwindow/MainWindowLayout.h"
#include "gui/mainwindow/PreferencesPage.h"
#include "gui/shell/WindowTexts.h"
#include "gui/widgets/SpinSliderEdit.h"
#include "support/EngineWaits.h"
#include "support/MainWindowTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace piltrane;

namespace {

// Chooses which language radio button switchLanguage clicks. It also serves as a data column type,
// which is why it gets a metatype declaration below.
enum class Tongue
{
    English,
    German
};

/// Logs Windows-1252 characters as the accounting does; a line feed stands for the start of a new run.
void writeLog(SentTextLog& log, const QByteArray& sent)
{
    // Each byte is handled in order, so a line feed inside the data splits runs at exactly that
    // place. The cast to std::uint8_t keeps bytes above 0x7F as values 128 to 255 instead of
    // negative chars. Every character is logged with the flag set to true.
    for (const char ch : sent) {
        if (ch == '\n')
            log.separateRun();
        else
            log.logChar(static_cast<std::uint8_t>(ch), true);
    }
}

// Reads count bytes starting at index from with byteAt, one byte per index. For example,
// logBytes(log, 8, 4) returns the four bytes that follow "cq cq de". The tests use it to see what
// was written behind the log position.
QByteArray logBytes(const SentTextLog& log, int from, int count)
{
    // An empty result is returned when count is zero or negative, because the loop then never
    // runs.
    QByteArray bytes;
    for (int i = from; i < from + count; ++i)
        bytes.append(static_cast<char>(log.byteAt(i)));
    return bytes;
}

// Pictures from KeyPictures::draw, from QLabel::pixmap and from QWidget::grab can come in
// different QImage formats. Converting all of them to RGB32 makes QImage equality depend on the
// pixels alone.
QImage asRgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

/// Where a control draws: a word-wrapped label only as far down as its lines reach.
QRect occupied(const QWidget* control)
{
    // QWidget::geometry is in the parent's coordinates, so the rectangles of two siblings can be
    // compared directly.
    QRect area = control->geometry();
    // A wrapped label can be taller than its text. For example, a label 145 by 48 whose lines need
    // only 32 pixels counts as 32 high, so blank space under the text is not reported as an
    // overlap with a control below it.
    if (auto* label = qobject_cast<const QLabel*>(control); label && label->wordWrap())
        area.setHeight(std::min(area.height(), label->heightForWidth(area.width())));
    return area;
}

// Removes every '&' so that a caption is measured as it is drawn; "&Start" is measured as "Start".
QString withoutAccelerator(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

// QTest::addColumn needs a registered metatype for each custom column type. Tongue, SessionState
// and PracticeMode are used as data columns below.
Q_DECLARE_METATYPE(Tongue)
Q_DECLARE_METATYPE(piltrane::SessionState)
Q_DECLARE_METATYPE(piltrane::PracticeMode)

class TestMainWindow : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    // Private slots are what Qt Test runs; a slot ending in _data supplies the rows for the slot
    // of the same name without the suffix.
    void init();
    void cleanup();

    void controlGeometry_data();
    void controlGeometry();
    void controlTags_data();
    void controlTags();
    void spinEdits_data();
    void spinEdits();
    void startUpState();
    void startUpKeepsTimerIdle();
    void defaultWindowKeysOnTheSystemOutput();

    void layoutRule_data();
    void layoutRule();
    void windowFitsPanelAndIsCentred();
    void maximisedWindowKeepsPanelCentred();

    void tabClickShowsPage_data();
    void tabClickShowsPage();
    void poolsRebuiltOnceAfterCharacterSetPage_data();
    void poolsRebuiltOnceAfterCharacterSetPage();
    void characterSetPageTakesSnapshot();
    void checkPageWithEmptyLog();
    void checkPageShowsLog_data();
    void checkPageShowsLog();
    void editorPageMirrorsPlainTextChoices_data();
    void editorPageMirrorsPlainTextChoices();
    void editorPageButtonsFollowText_data();
    void editorPageButtonsFollowText();
    void changedEditorSelectsPlainText_data();
    void changedEditorSelectsPlainText();

    void closeAsksAndObeys_data();
    void closeAsksAndObeys();
    void closingDuringRunPausesIt_data();
    void closingDuringRunPausesIt();
    void leavingWithoutAsking_data();
    void leavingWithoutAsking();
    void closeWaitsForCurrentCharacter();

    void languageSwitchSetsCaptions_data();
    void languageSwitchSetsCaptions();
    void languageSwitchSetsTabsHintsAndHelp();
    void languageSwitchFollowsSpeedUnit();
    void languageSwitchEmptiesCaptionsWithoutText_data();
    void languageSwitchEmptiesCaptionsWithoutText();
    void echoPanelFollowsLanguage();
    void startCaptionFollowsRunState_data();
    void startCaptionFollowsRunState();
    void farnsworthBoxFollowsItsLabel();
    void acceleratorsAct_data();
    void acceleratorsAct();

    void bubbleHelpOff();
    void bubbleShowsOnlyWhileHelpIsOn();

    void helpFromButtonAndF1();
    void aboutRespectsRunningPractice_data();
    void aboutRespectsRunningPractice();
    void enterPressesStartEscapePressesAbort();
    void mouseReleaseClearsPreviewHeld_data();
    void mouseReleaseClearsPreviewHeld();

    void keyPictureSource();
    void keyPictureFollowsKeying();
    void repaintShowsCurrentKeyState();

    void captionsFit_data();
    void captionsFit();

    void soundNoticeFollowsTheOutput();

private:
    // Declared outside private slots, so Qt Test does not run these helpers as test cases.
    void switchLanguage(Tongue tongue);
    void activate();
    void inSessionState(SessionState state, const std::function<void()>& check);
    bool keyRegionShowsPressed() const;
};

void TestMainWindow::init()
{
    // Runs before every test function and every data row, so no state carries over from one case
    // to the next.
    openWindow();
}

void TestMainWindow::cleanup()
{
    // Runs after every case, even one that failed, because Qt Test calls cleanup regardless of the
    // outcome.
    closeWindow();
}

void TestMainWindow::switchLanguage(Tongue tongue)
{
    // Picks the radio button by object name. Both buttons sit in GroupBox3 on the preferences
    // page.
    const QString button = tongue == Tongue::German ? QStringLiteral("rbtDeutsch") : QStringLiteral("rbtEnglisch");
    // Tab 4 shows the preferences page, so the buttons are visible and can receive a real mouse
    // click.
    clickTab(4);
    auto* radio = control<QRadioButton>(button);
    // Clicks 8 pixels from the left edge, halfway down. That point lies inside the button whatever
    // width its caption gives it.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    // If this fails, QVERIFY only returns from this helper. The calling case goes on, although it
    // is already marked failed.
    QVERIFY(radio->isChecked());
}

void TestMainWindow::activate()
{
    // Shortcuts such as Alt accelerators and F1 are matched only in the active window, so the
    // cases that send keys call this first.
    m_window->activateWindow();
    // Waits for the window system to report the window active, because activateWindow only sends a
    // request.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

/// Runs `check` while a run of groups is in `state`: Idle at once; Running once the run sends; Paused after Start
/// was pressed once more. The run is aborted afterwards.
void TestMainWindow::inSessionState(SessionState state, const std::function<void()>& check)
{
    // Idle needs no run, so the check runs at once and no abort follows.
    if (state == SessionState::Idle) {
        check();
        return;
    }
    // Set only after the check has run inside the timer callback. A QCOMPARE or QVERIFY that fails
    // in the lambda returns before this point, so checked stays false and the run is not aborted.
    bool checked = false;
    // Queued before Start is clicked, so it fires only once the event loop runs during the started
    // run, which is inside the waitUntil below. The lambda captures by reference; the references
    // remain valid because this function does not return before that wait ends.
    QTimer::singleShot(0, m_window.get(), [&] {
        // A second click on Start during a run pauses it; the caption table below names that
        // button Pause while running.
        if (state == SessionState::Paused)
            QTest::mouseClick(control(QStringLiteral("btnStart")), Qt::LeftButton);
        QCOMPARE(m_engine->sessionState(), state);
        check();
        checked = true;
        // Aborting returns the session to Idle, so the next case or data row starts from an idle
        // engine.
        QTest::mouseClick(control(QStringLiteral("btnFertig")), Qt::LeftButton);
    });
    // The click returns at once; the run goes on while events are served, until the check aborts it.
    QTest::mouseClick(control(QStringLiteral("btnStart")), Qt::LeftButton);
    // Both conditions are needed: checked alone could become true before the abort has ended the
    // run, and a finished run alone could mean the timer never fired.
    QVERIFY(test::waitUntil([&] { return checked && !m_engine->runActive(); }));
    QVERIFY(checked);
    // Confirms that the abort through btnFertig really returned the session to Idle, rather than
    // leaving it paused.
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
}

bool TestMainWindow::keyRegionShowsPressed() const
{
    // The reference picture holds both key states. The widget Image1 shows only a part of it, and
    // the grab is compared against that part.
    const QImage pictures = asRgb(KeyPictures::draw());
    const QImage shown = asRgb(control<QWidget>(QStringLiteral("Image1"))->grab().toImage());
    // The same rectangle, KeyPictures::KeyRegion, is cut from the grab and from the reference. Its
    // content must equal one of two strips of the reference.
    const QImage region = shown.copy(KeyPictures::KeyRegion);
    // If the region shows the PressedStrip pixels, the key is drawn down.
    if (region == pictures.copy(KeyPictures::PressedStrip))
        return true;
    // If the region shows the reference's own key region unchanged, the key is drawn at rest.
    if (region == pictures.copy(KeyPictures::KeyRegion))
        return false;
    // qFatal ends the whole test process, not only this case, because a picture that matches
    // neither state leaves no state to report.
    qFatal("the key picture shows neither state");
}

// ---- what creation leaves on the screen --------------------------------------------------------------------------

void TestMainWindow::controlGeometry_data()
{
    // Each row gives a control's object name, the object name of its parent widget and its
    // geometry in that parent's coordinates.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // width and height -1: the control sizes itself

    // The outer panel is 632 by 425. The window client area is one pixel wider;
    // windowFitsPanelAndIsCentred checks that.
    QTest::newRow("outer panel, fitted") << "pnlGesamt"
                                         << "TfrmCW" << QRect(0, 0, 632, 425);
    QTest::newRow("control column") << "pnlBedienContainer"
                                    << "pnlGesamt" << QRect(499, 4, 129, 417);
    QTest::newRow("notebook container") << "pnlNotebookContainer"
                                        << "pnlGesamt" << QRect(4, 4, 495, 417);
    QTest::newRow("notebook") << "nbkNotebook"
                              << "pnlNotebookContainer" << QRect(2, 2, 491, 392);
    QTest::newRow("tab strip") << "tabTabSet"
                               << "pnlNotebookContainer" << QRect(2, 394, 491, 21);
    QTest::newRow("source picture") << "Image2"
                                    << "TfrmCW" << QRect(5, 16, 120, 126);
    QTest::newRow("help") << "btnHelp"
                          << "pnlBedienContainer" << QRect(4, 0, 62, 26);
    QTest::newRow("about") << "btnAbout"
                           << "pnlBedienContainer" << QRect(66, 0, 63, 26);
    // A width and height of -1 mean that only the position is compared, because such a control
    // sizes itself to its caption.
    QTest::newRow("tone label") << "lblTon"
                                << "pnlBedienContainer" << QRect(6, 32, -1, -1);
    QTest::newRow("tone") << "spnTon"
                          << "pnlBedienContainer" << QRect(34, 51, 64, 26);
    // The line is 155 wide inside a column 129 wide, so it sticks out of its parent. captionsFit
    // lets controls whose names start with "bvl" do that.
    QTest::newRow("line 1") << "bvlTempo1"
                            << "pnlBedienContainer" << QRect(3, 88, 155, 3);
    QTest::newRow("speed label") << "lblBpm"
                                 << "pnlBedienContainer" << QRect(7, 95, -1, -1);
    // The spin edits for letters per minute and for words per minute share one rectangle. Only one
    // of them is visible at a time, depending on the speed unit.
    QTest::newRow("speed lpm") << "spnBpm"
                               << "pnlBedienContainer" << QRect(34, 114, 64, 26);
    QTest::newRow("speed wpm") << "spnWPM"
                               << "pnlBedienContainer" << QRect(34, 114, 64, 26);
    QTest::newRow("variation") << "ckbDeltaTempo"
                               << "pnlBedienContainer" << QRect(5, 144, 115, 16);
    QTest::newRow("variation lpm") << "spnDeltaBpm"
                                   << "pnlBedienContainer" << QRect(34, 163, 64, 26);
    QTest::newRow("variation wpm") << "spnDeltaWpM"
                                   << "pnlBedienContainer" << QRect(34, 163, 64, 26);
    QTest::newRow("seconds label") << "lblSekunden"
                                   << "pnlBedienContainer" << QRect(5, 194, -1, -1);
    QTest::newRow("seconds") << "spnDeltaSek"
                             << "pnlBedienContainer" << QRect(34, 213, 64, 26);
    QTest::newRow("line 2") << "bvlTempo2"
                            << "pnlBedienContainer" << QRect(3, 248, 155, 3);
    QTest::newRow("key panel") << "Panel1"
                               << "pnlBedienContainer" << QRect(4, 259, 125, 95);
    // The key picture is 120 by 90, while the source picture below is 120 by 126; it shows only
    // the upper part of the source.
    QTest::newRow("key picture") << "Image1"
                                 << "Panel1" << QRect(2, 2, 120, 90);
    QTest::newRow("start") << "btnStart"
                           << "pnlBedienContainer" << QRect(4, 362, 125, 26);
    QTest::newRow("abort") << "btnFertig"
                           << "pnlBedienContainer" << QRect(4, 388, 62, 26);
    QTest::newRow("exit") << "btnExit"
                          << "pnlBedienContainer" << QRect(66, 388, 63, 26);
    QTest::newRow("level") << "gpbLevel"
                           << "pageCW" << QRect(4, 6, 259, 107);
    QTest::newRow("mode") << "gpbBetriebsart"
                          << "pageCW" << QRect(4, 114, 259, 277);
    QTest::newRow("info") << "gpbInfo"
                          << "pageCW" << QRect(268, 6, 218, 148);
    QTest::newRow("rhythm") << "gpbRhythmus"
                            << "pageCW" << QRect(268, 157, 218, 196);
    QTest::newRow("duration label") << "lblGruppen"
                                    << "pageCW" << QRect(272, 364, -1, -1);
    QTest::newRow("duration") << "spnGruppenZahl"
                              << "pageCW" << QRect(412, 359, 64, 26);
    // The divider is 397 high and 3 wide and splits the preferences page into two columns.
    QTest::newRow("divider") << "bvlBevel1"
                             << "pageEinstellungen" << QRect(248, 0, 3, 397);
    QTest::newRow("settings heading") << "lblEinstell"
                                      << "pageEinstellungen" << QRect(40, 25, -1, -1);
    // Each check box on the preferences page stands alone, with a separate label beside it. The
    // box at x 39 and its label at x 64 leave one pixel between the box's right edge and the
    // label.
    QTest::newRow("save box") << "ckbSaveOnExit"
                              << "pageEinstellungen" << QRect(39, 47, 24, 22);
    QTest::newRow("save label") << "lblSaveOnExit"
                                << "pageEinstellungen" << QRect(64, 49, 145, 48);
    QTest::newRow("hint box") << "ckbHint"
                              << "pageEinstellungen" << QRect(39, 88, 24, 22);
    QTest::newRow("hint label") << "lblBubble"
                                << "pageEinstellungen" << QRect(64, 90, 129, 32);
    QTest::newRow("sort box") << "ckbFilterSort"
                              << "pageEinstellungen" << QRect(39, 128, 24, 22);
    QTest::newRow("sort label") << "lblFilterSort"
                                << "pageEinstellungen" << QRect(64, 130, 145, 48);
    QTest::newRow("Farnsworth label") << "lblStdFarnsw"
                                      << "pageEinstellungen" << QRect(39, 173, -1, -1);
    QTest::newRow("Farnsworth lpm") << "spnFrnStdBpM"
                                    << "pageEinstellungen" << QRect(159, 184, 64, 26);
    QTest::newRow("Farnsworth wpm") << "spnFrnStdWpM"
                                    << "pageEinstellungen" << QRect(159, 184, 64, 26);
    QTest::newRow("unit group") << "GroupBox2"
                                << "pageEinstellungen" << QRect(39, 229, 185, 67);
    QTest::newRow("lpm") << "rbtBpm"
                         << "GroupBox2" << QRect(22, 20, -1, -1);
    QTest::newRow("wpm") << "rbtWpm"
                         << "GroupBox2" << QRect(22, 40, -1, -1);
    QTest::newRow("language group") << "GroupBox3"
                                    << "pageEinstellungen" << QRect(39, 301, 185, 67);
    QTest::newRow("English") << "rbtEnglisch"
                             << "GroupBox3" << QRect(22, 20, -1, -1);
    QTest::newRow("German") << "rbtDeutsch"
                            << "GroupBox3" << QRect(22, 40, -1, -1);
    QTest::newRow("timbre group") << "gpbKlangfarbe"
                                  << "pageEinstellungen" << QRect(263, 165, 218, 67);
    QTest::newRow("sin") << "rbtTon1"
                         << "gpbKlangfarbe" << QRect(6, 20, -1, -1);
    QTest::newRow("tri") << "rbtTon2"
                         << "gpbKlangfarbe" << QRect(6, 42, -1, -1);
    QTest::newRow("saw") << "rbtTon3"
                         << "gpbKlangfarbe" << QRect(108, 20, -1, -1);
    QTest::newRow("rect") << "rbtTon4"
                          << "gpbKlangfarbe" << QRect(108, 42, -1, -1);
}

void TestMainWindow::controlGeometry()
{
    // QFETCH reads the current row's column by name; a column name or type that does not match
    // fails the case.
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);

    const QWidget* widget = control(name);
    // Compares parents by object name, so a control moved under another panel fails here even if
    // its coordinates still match.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->pos(), geometry.topLeft());
    // Only the width is tested against -1. Every row that lets a control size itself sets width
    // and height to -1 together.
    if (geometry.width() >= 0)
        QCOMPARE(widget->size(), geometry.size());
}

void TestMainWindow::controlTags_data()
{
    // controlTag reads a number stored on each control. Controls that mirror each other, or that
    // stand in for each other by unit, share a number, such as spnBpm and spnWPM with 162, or
    // rbtNormal and rbtEdiNormal with 1200.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tag");

    const QList<std::pair<const char*, int>> rows{
        {"TfrmCW", 1},
        {"tabTabSet", 10},
        {"btnStart", 100},
        {"btnFertig", 110},
        {"btnExit", 120},
        {"btnHelp", 130},
        {"btnAbout", 140},
        {"lblTon", 150},
        {"spnTon", 152},
        {"lblBpm", 160},
        {"spnBpm", 162},
        {"spnWPM", 162},
        {"ckbDeltaTempo", 170},
        {"spnDeltaBpm", 172},
        {"spnDeltaWpM", 172},
        {"lblSekunden", 180},
        {"spnDeltaSek", 182},
        {"gpbLevel", 1010},
        {"lblE", 1015},
        {"rbtAlle", 1020},
        {"rbtLektBis", 1030},
        {"rbtLektNeu", 1040},
        {"spnLekt", 1045},
        {"Label16", 1050},
        {"gpbBetriebsart", 1100},
        {"rbtGruppen", 1110},
        {"Label1", 1112},
        {"spnGrpMin", 1114},
        {"Label3", 1116},
        {"spnGrpMax", 1118},
        {"rbtMenge1", 1120},
        {"rbtMenge2", 1130},
        {"rbtGetrennt", 1140},
        {"rbtGemischt", 1150},
        {"lblAnteil", 1160},
        {"spnAnteil", 1162},
        {"rbtGrpEinfach", 1170},
        {"rbtPseudorufzeichen", 1180},
        {"rbtKlartext", 1190},
        {"scrWort", 1192},
        {"lblWort", 1195},
        {"rbtNormal", 1200},
        {"rbtEdiNormal", 1200},
        {"rbtZufallsKlartext", 1210},
        {"rbtEdiZufall", 1210},
        {"ckbFilter", 1220},
        {"ckbEdiFilter", 1220},
        {"rbtDatei", 1230},
        {"pnlDateiName", 1235},
        {"btnOpen", 1240},
        {"lblGruppen", 1300},
        {"spnGruppenZahl", 1302},
        {"gpbInfo", 1400},
        {"ckbMitlesen", 1410},
        {"pnlOutput", 1415},
        {"lblZeichenCpt", 1420},
        {"lblGruppenCpt", 1430},
        {"lblBpmZeitCpt", 1440},
        {"lblBpmSollCpt", 1450},
        {"lblBpmIstCpt", 1460},
        {"lblChr", 1490},
        {"btnChr1", 1495},
        {"btnChr5", 1495},
        {"gpbRhythmus", 1600},
        {"lblRatio", 1610},
        {"spnRatio", 1612},
        {"lblStr", 1620},
        {"spnStrLg", 1622},
        {"lblZA", 1630},
        {"spnZA", 1632},
        {"lblWA", 1640},
        {"spnWA", 1642},
        {"lblLerngerecht", 1650},
        {"spnFarnswBpm", 1655},
        {"spnFarnswWpm", 1655},
        {"btnResetRhythm", 1660},
        {"ckbExpert", 1670},
        {"btnKontrSpeich", 2010},
        {"btnKontrDruck", 2020},
        {"btnClearKontrolle", 2025},
        {"btnAktual", 2030},
        {"memKontrolle", 2040},
        {"btnEdiLaden", 2510},
        {"btnEdiLoesch", 2520},
        {"btnEdiAnpass", 2530},
        {"btnEdiSpeich", 2540},
        {"btnEdiDruck", 2550},
        {"btnEdiAbbruch", 2560},
        {"lblZlZl", 2600},
        {"cmbBu", 1},
        {"cmbUml", 2},
        {"cmbZi", 3},
        {"cmbSatzZ", 4},
        {"cmbSonderZ", 5},
        {"gpbZVBu", 3010},
        {"gpbUml", 3020},
        {"gpbZi", 3030},
        {"gpbSatzZ", 3040},
        {"gpbSonderZ", 3050},
        {"Label2", 3060},
        {"gpmZV1", 3100},
        {"ckbBu1", 3110},
        {"ckbBu2", 3110},
        {"ckbUml1", 3120},
        {"ckbZi2", 3130},
        {"ckbSatzZ1", 3140},
        {"ckbSonder2", 3150},
        {"gpbZV2", 3200},
        {"btnVorgabe", 3300},
        {"btnEditLekt", 3305},
        {"lblBpmWpm", 4050},
        {"lblEinstell", 5100},
        {"lblSaveOnExit", 5110},
        {"lblBubble", 5120},
        {"ckbHint", 5121},
        {"lblFilterSort", 5130},
        {"lblStdFarnsw", 5135},
        {"ckbUmlaute", 5140},
        {"GroupBox2", 5150},
        {"rbtBpm", 5160},
        {"rbtWpm", 5170},
        {"GroupBox3", 5180},
        {"rbtEnglisch", 5185},
        {"rbtDeutsch", 5190},
        {"gpbKlangfarbe", 5230},
        // No caption number: their texts are fixed or set by the program.
        {"rbtTon3", 0},
        {"ckbSaveOnExit", 0},
        {"ckbFilterSort", 0},
        {"ckbLerngerecht", 0},
        {"lblBpmSoll", 0},
        {"spnFrnStdBpM", 0},
    };
    // The object name is also used as the row's data tag, so a failing row names the control.
    for (const auto& [name, tag] : rows)
        QTest::newRow(name) << QString::fromLatin1(name) << tag;
}

void TestMainWindow::controlTags()
{
    QFETCH(QString, name);
    QFETCH(int, tag);

    // The window itself is not among its children, so it is taken directly. The static_cast gives
    // both branches of the conditional the same type, QObject pointer.
    const QObject* object = name == QLatin1String("TfrmCW") ? static_cast<QObject*>(m_window.get()) : control(name);
    QCOMPARE(controlTag(object), tag);
}

void TestMainWindow::spinEdits_data()
{
    // Each row fixes a SpinSliderEdit's range, step, the length of its text field, its slider
    // speed and its value after a first start.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minValue");
    QTest::addColumn<int>("maxValue");
    QTest::addColumn<int>("increment");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("sliderSpeed");
    QTest::addColumn<int>("value"); // after a first start: the settings defaults, speeds in words per minute

    QTest::newRow("tone") << "spnTon" << 30 << 6600 << 5 << 4 << -2 << 666;
    // The paired rows differ by a factor of five: 25 letters per minute show as 5 words per
    // minute, the range 10 to 600 matches 2 to 120, and 60 matches 12 in the Farnsworth rows.
    QTest::newRow("speed lpm") << "spnBpm" << 10 << 600 << 1 << 4 << -2 << 25;
    QTest::newRow("speed wpm") << "spnWPM" << 2 << 120 << 1 << 3 << -5 << 5;
    QTest::newRow("variation lpm") << "spnDeltaBpm" << 10 << 600 << 1 << 4 << -2 << 25;
    QTest::newRow("variation wpm") << "spnDeltaWpM" << 2 << 120 << 1 << 3 << -5 << 5;
    QTest::newRow("variation seconds") << "spnDeltaSek" << 10 << 1800 << 1 << 4 << -2 << 60;
    QTest::newRow("lesson") << "spnLekt" << 1 << 18 << 1 << 2 << 5 << 1;
    QTest::newRow("group min") << "spnGrpMin" << 1 << 12 << 1 << 2 << 5 << 5;
    QTest::newRow("group max") << "spnGrpMax" << 1 << 12 << 1 << 2 << 5 << 5;
    QTest::newRow("share") << "spnAnteil" << 0 << 100 << 1 << 3 << 5 << 20;
    // The duration steps by 15 from a minimum of 1, so stepping up from 1 gives 16, not 15.
    QTest::newRow("duration") << "spnGruppenZahl" << 1 << 3600 << 15 << 4 << 5 << 60;
    QTest::newRow("ratio") << "spnRatio" << 10 << 90 << 1 << 2 << -5 << 50;
    QTest::newRow("dash") << "spnStrLg" << 150 << 900 << 10 << 3 << -5 << 300;
    // 65535 is the largest value that fits in 16 bits unsigned; the word space row uses it too,
    // while the dash stops at 900.
    QTest::newRow("letter space") << "spnZA" << 150 << 65535 << 10 << 5 << -5 << 300;
    QTest::newRow("word space") << "spnWA" << 300 << 65535 << 10 << 5 << -5 << 700;
    QTest::newRow("Farnsworth lpm") << "spnFarnswBpm" << 30 << 600 << 1 << 4 << -5 << 60;
    QTest::newRow("Farnsworth wpm") << "spnFarnswWpm" << 6 << 120 << 1 << 3 << -5 << 12;
    QTest::newRow("standard Farnsworth lpm") << "spnFrnStdBpM" << 30 << 600 << 1 << 4 << -2 << 60;
    QTest::newRow("standard Farnsworth wpm") << "spnFrnStdWpM" << 6 << 120 << 1 << 3 << -5 << 12;
}

void TestMainWindow::spinEdits()
{
    QFETCH(QString, name);
    QFETCH(int, minValue);
    QFETCH(int, maxValue);
    QFETCH(int, increment);
    QFETCH(int, maxLength);
    QFETCH(int, sliderSpeed);
    QFETCH(int, value);

    // control<T> returns the named child as T; a row whose control is not a SpinSliderEdit fails
    // there.
    const auto* spin = control<SpinSliderEdit>(name);
    QCOMPARE(spin->minValue(), minValue);
    QCOMPARE(spin->maxValue(), maxValue);
    QCOMPARE(spin->increment(), increment);
    QCOMPARE(spin->maxLength(), maxLength);
    QCOMPARE(spin->sliderSpeed(), sliderSpeed);
    // Speeds are compared in the control's own unit: spnBpm holds 25 while spnWPM holds 5, both
    // after a first start.
    QCOMPARE(spin->value(), value);
}

void TestMainWindow::startUpState()
{
    // The title is fixed; languageSwitchSetsCaptions confirms that a language switch leaves it
    // unchanged.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Piltrane 2.0"));
    // The notebook page and the tab strip index start in step at 0, the main page.
    QCOMPARE(control<QStackedWidget>(QStringLiteral("nbkNotebook"))->currentIndex(), 0);
    auto* tabs = control<QTabBar>(QStringLiteral("tabTabSet"));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->count(), 5);
    // An '&' marks the accelerator letter. "Character Set" has none in English, while its German
    // caption has one.
    const QStringList englishTabs{"&Main", "Chec&k", "Edit&or", "Character Set", "&Preferences"};
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->tabText(i), englishTabs.at(i));

    const CharacterSetPage& characterSet = m_window->characterSetPage();
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    // No page is left with its updating flag set once start-up ends.
    QVERIFY(!m_window->mainPage().UpdatingControls());
    QVERIFY(!characterSet.UpdatingControls());
    QVERIFY(!m_window->preferencesPage().UpdatingControls());
    // Start-up must not leave a quit request pending, because the closing cases read this flag.
    QVERIFY(!m_engine->QuitRequest());
    // The snapshot of the character set page is taken at the end of start-up and the pools are due.
    QVERIFY(characterSet.PoolsStale());
    QCOMPARE(characterSet.CategorySnapshot()[0], QByteArray("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(characterSet.CategorySnapshot()[1], QByteArray("\xe4\xf6\xfc"));
    QCOMPARE(characterSet.CategorySnapshot()[2], QByteArray("0123456789"));
    // A first start has the punctuation in the order of the settings default, not that of the standard pools.
    QCOMPARE(characterSet.CategorySnapshot()[3], QByteArray(".,/=?"));
    QCOMPARE(characterSet.CategorySnapshot()[4], QByteArray("~"));
    // The sent-text log starts empty at position 0, which checkPageWithEmptyLog relies on.
    QCOMPARE(m_engine->accounting().log().position(), 0);
    QVERIFY(m_engine->accounting().log().text().isEmpty());
    // A first start has the echo off.
    QCOMPARE(m_engine->accounting().echoMode(), EchoMode::Off);
    // No character is half keyed after start-up, so a first Start begins on a character boundary.
    QVERIFY(m_engine->sequencer().CharFinished());

    // English with speeds in words per minute, the defaults of a first start.
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtEnglisch"))->isChecked());
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtWpm"))->isChecked());
    QVERIFY(m_engine->model().speedInWpm());
    QVERIFY(!control(QStringLiteral("spnWPM"))->isHidden());
    QVERIFY(control(QStringLiteral("spnBpm"))->isHidden());
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmWpm"))->text(), QStringLiteral("(WpM)"));
    // The sequencer keeps the speed in letters per minute, 25, while the label shows it in the
    // chosen unit, 5 words per minute. After a switch to German, the same 25 appears unconverted.
    QCOMPARE(m_engine->sequencer().EffectiveSpeed, 25);
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSoll"))->text(), QStringLiteral("5"));

    // The audio output holds the same tone frequency as spnTon, 666 after a first start.
    QCOMPARE(m_audio->ToneFrequency(), 666);
    QCOMPARE(m_audio->timbre(), Timbre::Sawtooth);
    QCOMPARE(control<QPushButton>(QStringLiteral("btnStart"))->text(), QStringLiteral("&Start"));
    // Abort and saving the check text stay disabled until a run or some logged text exists.
    QVERIFY(!control(QStringLiteral("btnFertig"))->isEnabled());
    QVERIFY(!control(QStringLiteral("btnKontrSpeich"))->isEnabled());
    QCOMPARE(control<QCheckBox>(QStringLiteral("ckbMitlesen"))->checkState(), Qt::Unchecked);
    // The variation is off, so its fields are disabled.
    QVERIFY(!control(QStringLiteral("spnDeltaSek"))->isEnabled());
    // The source picture is only a store for the key pictures and is never shown.
    QVERIFY(control(QStringLiteral("Image2"))->isHidden());
    // The help file follows the language: "_e" while English is active and "_d" after a switch to
    // German.
    QVERIFY(m_window->helpFileName().endsWith(QStringLiteral("piltrn_e.html")));
}

void TestMainWindow::startUpKeepsTimerIdle()
{
    // The timer is set up with an interval of 10 but left disabled, so start-up alone keys
    // nothing.
    QCOMPARE(m_engine->keyingTimer().interval(), 10);
    QVERIFY(!m_engine->keyingTimer().isEnabled());
    // Nothing keys by itself: time does not move and nothing sounds.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    // The fixture's clock still reads zero, so no tick has advanced it.
    QCOMPARE(m_clock->now(), Nanos{0});
    QVERIFY(m_audio->events.empty());
}

void TestMainWindow::defaultWindowKeysOnTheSystemOutput()
{
    // No sound device is opened before keying starts, so this runs without a sound card too.
    RtAudioOutput output;
    TrainerEngine engine(output.clock(), output);
    TfrmCW window(engine);
    // The engine takes its time from the output's clock, so keying and sound share one time base.
    QCOMPARE(&engine.keyingTimer().clock(), &output.clock());
    QCOMPARE(&engine.audio(), &output);
    // Building the window must not open the sound stream; keying opens it later.
    QVERIFY(!output.streamOpen());
    QVERIFY(!engine.keyingTimer().isEnabled());
    QCOMPARE(window.windowTitle(), QStringLiteral("Piltrane 2.0"));
}

// ---- layout rule ---------------------------------------------------------------------------------------------------

void TestMainWindow::layoutRule_data()
{
    // Each row is one call of fitAroundPanel. fittedClient is an invalid QSize when the layout
    // sets no client size.
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<QSize>("fittedClient"); // invalid: unchanged
    QTest::addColumn<QPoint>("windowTopLeft");

    const QSize panel(632, 425);
    // Design size, no frame: the client grows to 633 by 425 and is centred with truncating halves,
    // giving x = (800 - 633) / 2 = 83 and y = (600 - 425) / 2 = 87.
    QTest::newRow("design size, no frame") << false << QSize(632, 424) << QSize(632, 424) << QRect(0, 0, 800, 600)
                                           << QRect(QPoint(0, 0), panel) << QSize(633, 425) << QPoint(83, 87);
    // The frame adds 10 by 30 to the client, so the fitted frame is 643 by 455. That gives (800 -
    // 643) / 2 = 78 and (600 - 455) / 2 = 72.
    QTest::newRow("with window frame") << false << QSize(632, 424) << QSize(642, 454) << QRect(0, 0, 800, 600)
                                       << QRect(QPoint(0, 0), panel) << QSize(633, 425) << QPoint(78, 72);
    // The result keeps the screen's offset: 1920 + (1280 - 633) / 2 = 2243, and (1024 - 425) / 2 =
    // 299.
    QTest::newRow("second screen") << false << QSize(633, 425) << QSize(633, 425) << QRect(1920, 0, 1280, 1024)
                                   << QRect(QPoint(0, 0), panel) << QSize(633, 425) << QPoint(2243, 299);
    // (600 - 633) / 2 is -16 and (400 - 425) / 2 is -12. C++ integer division truncates toward
    // zero, so the results are not -17 and -13.
    QTest::newRow("screen smaller than window, halves truncate toward zero")
        << false << QSize(633, 425) << QSize(633, 425) << QRect(0, 0, 600, 400) << QRect(QPoint(0, 0), panel)
        << QSize(633, 425) << QPoint(-16, -12);
    // When maximised the window size is left alone and the panel is centred in the client: ((1024
    // - 632) / 2, (739 - 425) / 2) = (196, 157).
    QTest::newRow("maximised") << true << QSize(1024, 739) << QSize(1024, 768) << QRect(0, 0, 1024, 768)
                               << QRect(QPoint(196, 157), panel) << QSize() << QPoint();
    // Leftovers of 3 and 1 pixels give offsets of 1 and 0; the odd pixel goes to the right and the
    // bottom.
    QTest::newRow("maximised, odd leftover") << true << QSize(635, 426) << QSize(635, 426) << QRect(0, 0, 800, 600)
                                             << QRect(QPoint(1, 0), panel) << QSize() << QPoint();
}

void TestMainWindow::layoutRule()
{
    QFETCH(bool, maximised);
    QFETCH(QSize, client);
    QFETCH(QSize, frame);
    QFETCH(QRect, screen);
    QFETCH(QRect, panel);
    QFETCH(QSize, fittedClient);
    QFETCH(QPoint, windowTopLeft);

    // The layout is computed by the free function alone, without a window, so screens of any size
    // and position can be tried.
    const FittedLayout layout = fitAroundPanel(maximised, client, panel.size(), frame, screen);
    QCOMPARE(layout.panel, panel);
    // Maximised rows expect no client size; the others expect the fitted one.
    QCOMPARE(layout.clientSize.has_value(), fittedClient.isValid());
    if (fittedClient.isValid()) {
        QCOMPARE(*layout.clientSize, fittedClient);
        // The top-left is read only when a client size exists. The rows assume that the two
        // optional values are set or left empty together.
        QCOMPARE(*layout.windowTopLeft, windowTopLeft);
    }
}

void TestMainWindow::windowFitsPanelAndIsCentred()
{
    // The panel fills the client from the origin at its design size.
    QCOMPARE(control(QStringLiteral("pnlGesamt"))->geometry(), QRect(0, 0, 632, 425));
    QCOMPARE(m_window->size(), QSize(633, 425));
    // Fixed: the learner cannot resize it.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    const QRect screen = m_window->screen()->geometry();
    const QRect frame = m_window->frameGeometry();
    // The frame, not the client, is centred, with the same truncating halves as in layoutRule.
    QCOMPARE(frame.left() - screen.left(), (screen.width() - frame.width()) / 2);
    QCOMPARE(frame.top() - screen.top(), (screen.height() - frame.height()) / 2);
}

void TestMainWindow::maximisedWindowKeepsPanelCentred()
{
    m_window->showMaximized();
    // Maximising is done by the window system and arrives later, so QTRY polls until the state and
    // size are reported.
    QTRY_VERIFY(m_window->isMaximized());
    // Waits for the actual resize; the maximised flag can be set before the new size arrives.
    QTRY_VERIFY(m_window->width() > 633);
    const QRect panel = control(QStringLiteral("pnlGesamt"))->geometry();
    QCOMPARE(panel.size(), QSize(632, 425));
    // The panel keeps its design size and is centred in the larger client with truncating halves,
    // as in the maximised rows of layoutRule.
    QCOMPARE(panel.left(), (m_window->width() - 632) / 2);
    QCOMPARE(panel.top(), (m_window->height() - 425) / 2);

    m_window->showNormal();
    // Restoring brings back the fitted 633 by 425 client, and the panel moves back to the origin.
    QTRY_COMPARE(m_window->size(), QSize(633, 425));
    QCOMPARE(control(QStringLiteral("pnlGesamt"))->pos(), QPoint(0, 0));
}

// ---- switching pages ---------------------------------------------------------------------------------------------

void TestMainWindow::tabClickShowsPage_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");
    // Tab index i shows notebook page i. Tab 0 is tested by switching back at the end of each row.
    QTest::newRow("check") << 1 << "pageKontrolle";
    QTest::newRow("editor") << 2 << "pageEditor";
    QTest::newRow("character set") << 3 << "pageZeichenvorrat";
    QTest::newRow("preferences") << 4 << "pageEinstellungen";
}

void TestMainWindow::tabClickShowsPage()
{
    QFETCH(int, tab);
    QFETCH(QString, page);

    clickTab(tab);
    auto* notebook = control<QStackedWidget>(QStringLiteral("nbkNotebook"));
    QCOMPARE(notebook->currentWidget()->objectName(), page);
    // The page's own visibility is checked as well, so a page that is current but hidden still
    // fails.
    QVERIFY(notebook->currentWidget()->isVisible());
    clickTab(0);
    QCOMPARE(notebook->currentIndex(), 0);
}

void TestMainWindow::poolsRebuiltOnceAfterCharacterSetPage_data()
{
    // Tabs are clicked in order; staleAfter gives PoolsStale after each click.
    QTest::addColumn<QList<int>>("tabs");
    QTest::addColumn<QList<bool>>("staleAfter");

    QTest::newRow("first switch rebuilds") << QList<int>{2} << QList<bool>{false};
    // The pools are marked stale when the character set page is entered, and rebuilt on leaving it
    // for any other page.
    QTest::newRow("into the character set and out") << QList<int>{3, 0} << QList<bool>{true, false};
    QTest::newRow("between other pages") << QList<int>{1, 2, 4, 0} << QList<bool>{false, false, false, false};
    // Trace: entering page 3 marks stale (true), page 4 rebuilds (false), page 3 again marks stale
    // (true), page 1 rebuilds (false).
    QTest::newRow("character set twice") << QList<int>{3, 4, 3, 1} << QList<bool>{true, false, true, false};
}

void TestMainWindow::poolsRebuiltOnceAfterCharacterSetPage()
{
    QFETCH(QList<int>, tabs);
    QFETCH(QList<bool>, staleAfter);

    // Start-up leaves the pools stale, so the first switch to another page already rebuilds them,
    // as in the first row.
    QVERIFY(m_window->characterSetPage().PoolsStale());
    for (int i = 0; i < tabs.size(); ++i) {
        clickTab(tabs.at(i));
        QCOMPARE(m_window->characterSetPage().PoolsStale(), staleAfter.at(i));
    }
}

void TestMainWindow::characterSetPageTakesSnapshot()
{
    clickTab(3);
    // cmbZi is the third category, index 2 of the snapshot; start-up holds the digits there.
    auto* numbers = control<QComboBox>(QStringLiteral("cmbZi"));
    // Selecting first makes the typed text replace the digits instead of adding to them.
    numbers->lineEdit()->selectAll();
    QTest::keyClicks(numbers->lineEdit(), QStringLiteral("123"));
    QCOMPARE(numbers->currentText(), QStringLiteral("123"));
    // Taken when the page was entered, not while it is edited.
    clickTab(0);
    QCOMPARE(m_window->characterSetPage().CategorySnapshot()[2], QByteArray("0123456789"));
    clickTab(3);
    QCOMPARE(m_window->characterSetPage().CategorySnapshot()[2], QByteArray("123"));
    // Other categories stay as they were; only the edited one changed in the new snapshot.
    QCOMPARE(m_window->characterSetPage().CategorySnapshot()[0], QByteArray("abcdefghijklmnopqrstuvwxyz"));
}

void TestMainWindow::checkPageWithEmptyLog()
{
    // Tab 1 opens the check page, which fills its memo from the log on entry.
    clickTab(1);
    auto* memo = control<QPlainTextEdit>(QStringLiteral("memKontrolle"));
    QVERIFY(memo->toPlainText().isEmpty());
    QVERIFY(!control(QStringLiteral("btnKontrSpeich"))->isEnabled());
    QVERIFY(!control(QStringLiteral("btnKontrDruck"))->isEnabled());
    // Entering the page puts the keyboard focus in the memo.
    QCOMPARE(m_window->focusWidget(), memo);
    // No blank line is written into an empty log.
    const SentTextLog& log = m_engine->accounting().log();
    QCOMPARE(log.position(), 0);
    // Four zero bytes behind position 0 show that nothing was written.
    QCOMPARE(logBytes(log, 0, 4), QByteArray(4, '\0'));
}

void TestMainWindow::checkPageShowsLog_data()
{
    // shown is the memo text; selected is the text the memo's cursor selects; behindPosition is
    // the four bytes found in the log at the position after entering the page.
    QTest::addColumn<QByteArray>("sent"); // a line feed: the next run begins
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QByteArray>("behindPosition");

    // QTextCursor::selectedText returns line breaks as U+2029, the paragraph separator, rather
    // than as line feeds.
    const QString paragraph(QChar::ParagraphSeparator);
    // Eight characters leave position 8. The memo shows the text with a blank line added, and the
    // selection covers all of it, because it is shorter than ten characters.
    QTest::newRow("short line") << QByteArray("cq cq de") << 8 << "cq cq de\n\n"
                                << "cq cq de" << QByteArray("\r\n\r\n");
    // Nineteen characters leave position 19, and the selection covers only the last ten log bytes,
    // " brown fox".
    QTest::newRow("last ten before the position")
        << QByteArray("the quick brown fox") << 19 << "the quick brown fox\n\n"
        << " brown fox" << QByteArray("\r\n\r\n");
    // The run break adds four bytes, so "abc" plus the break gives position 7. Because the log
    // already ends with a break, nothing is written behind it, and the ten-byte selection takes in
    // both breaks.
    QTest::newRow("already ends with a line break") << QByteArray("abc\n") << 7 << "abc\n\n"
                                                    << QString("abc" + paragraph + paragraph) << QByteArray(4, '\0');
    // 3 + 4 + 2 = 9 bytes; all of them are within the last ten, so the selection covers both runs.
    QTest::newRow("runs separated by an empty line")
        << QByteArray("abc\nde") << 9 << "abc\n\nde\n\n"
        << QString("abc" + paragraph + paragraph + "de") << QByteArray("\r\n\r\n");
    // The '+' is logged as the four bytes "[AR]", so the five other bytes plus four give position
    // 9. The two Windows-1252 bytes show as their Unicode letters.
    QTest::newRow("Windows-1252 characters and a prosign")
        << QByteArray("gr\xfc\xdf +") << 9 << QString::fromUtf8("grüß [AR]\n\n") << QString::fromUtf8("grüß [AR]")
        << QByteArray("\r\n\r\n");
}

void TestMainWindow::checkPageShowsLog()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, position);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    QFETCH(QByteArray, behindPosition);

    SentTextLog& log = m_engine->accounting().log();
    // The log is filled before the check page is opened, because the page reads the log only when
    // it is entered.
    writeLog(log, sent);
    // Confirms the byte count of the data row before the page adds anything.
    QCOMPARE(log.position(), position);
    clickTab(1);

    auto* memo = control<QPlainTextEdit>(QStringLiteral("memKontrolle"));
    QCOMPARE(memo->toPlainText(), shown);
    QCOMPARE(memo->textCursor().selectedText(), selected);
    // With text present, Save and Print become enabled; checkPageWithEmptyLog shows the opposite.
    QVERIFY(control(QStringLiteral("btnKontrSpeich"))->isEnabled());
    QVERIFY(control(QStringLiteral("btnKontrDruck"))->isEnabled());
    QCOMPARE(m_window->focusWidget(), memo);
    // The blank line is written behind the position, which stays where the next character goes.
    QCOMPARE(log.position(), position);
    QCOMPARE(logBytes(log, position, 4), behindPosition);
}

void TestMainWindow::editorPageMirrorsPlainTextChoices_data()
{
    QTest::addColumn<bool>("random");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("in order, filtered") << false << true << true;
    QTest::newRow("at random, unfiltered") << true << false << true;
    QTest::newRow("locked during a run") << true << true << false;
}

void TestMainWindow::editorPageMirrorsPlainTextChoices()
{
    QFETCH(bool, random);
    QFETCH(bool, filter);
    QFETCH(bool, enabled);

    // The choices are set straight on the main page's controls, without clicks, so that only the
    // copy to the editor page is tested.
    control<QRadioButton>(random ? QStringLiteral("rbtZufallsKlartext") : QStringLiteral("rbtNormal"))
        ->setChecked(true);
    control<QCheckBox>(QStringLiteral("ckbFilter"))->setChecked(filter);
    // Disabling the three controls reproduces their state while a run locks them; the third row
    // checks that this lock is mirrored.
    for (const char* name : {"rbtNormal", "rbtZufallsKlartext", "ckbFilter"})
        control(QString::fromLatin1(name))->setEnabled(enabled);

    // Entering the editor page copies both the checked state and the enabled state to its own
    // controls.
    clickTab(2);
    QCOMPARE(control<QRadioButton>(QStringLiteral("rbtEdiNormal"))->isChecked(), !random);
    QCOMPARE(control<QRadioButton>(QStringLiteral("rbtEdiZufall"))->isChecked(), random);
    QCOMPARE(control<QCheckBox>(QStringLiteral("ckbEdiFilter"))->isChecked(), filter);
    for (const char* name : {"rbtEdiNormal", "rbtEdiZufall", "ckbEdiFilter"})
        QCOMPARE(control(QString::fromLatin1(name))->isEnabled(), enabled);
    // Entering the editor page puts the keyboard focus in the editor memo.
    QCOMPARE(m_window->focusWidget(), control(QStringLiteral("memEdit")));
}

void TestMainWindow::editorPageButtonsFollowText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // A null QString leaves the editor empty, which disables the buttons; a lone line break
    // already counts as text.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one word") << "hello" << true;
    QTest::newRow("one empty line") << "\n" << true;
}

void TestMainWindow::editorPageButtonsFollowText()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);

    // The text is set before the page is entered, and the buttons are checked after entry, where
    // their state is set from the text.
    control<QPlainTextEdit>(QStringLiteral("memEdit"))->setPlainText(text);
    clickTab(2);
    for (const char* name : {"btnEdiLoesch", "btnEdiSpeich", "btnEdiDruck", "btnEdiAnpass"})
        QCOMPARE(control(QString::fromLatin1(name))->isEnabled(), enabled);
}

void TestMainWindow::changedEditorSelectsPlainText_data()
{
    QTest::addColumn<PracticeMode>("mode");
    QTest::addColumn<bool>("plainTextChosen");
    QTest::newRow("groups") << PracticeMode::Groups << true;
    QTest::newRow("random words stay") << PracticeMode::RandomText << false;
}

void TestMainWindow::changedEditorSelectsPlainText()
{
    QFETCH(PracticeMode, mode);
    QFETCH(bool, plainTextChosen);

    // The practice mode decides whether leaving a changed editor switches the main page to plain
    // text.
    m_engine->setPracticeMode(mode);
    control<QPlainTextEdit>(QStringLiteral("memEdit"))->setPlainText(QStringLiteral("eins zwei"));
    // Setting text in the editor marks it changed.
    QVERIFY(m_window->editorPage().EditorChanged());
    // Leaving the editor clears the flag and, in Groups mode, checks rbtKlartext; in RandomText
    // mode rbtKlartext stays unchecked.
    clickTab(4);
    QVERIFY(!m_window->editorPage().EditorChanged());
    QCOMPARE(control<QRadioButton>(QStringLiteral("rbtKlartext"))->isChecked(), plainTextChosen);
    QCOMPARE(control<QRadioButton>(QStringLiteral("rbtGruppen"))->isChecked(), !plainTextChosen);
}

// ---- closing -------------------------------------------------------------------------------------------------------

void TestMainWindow::closeAsksAndObeys_data()
{
    QTest::addColumn<int>("answer"); // -1: no confirmation hook, 0: cancel, 1: leave
    QTest::addColumn<bool>("closed");
    QTest::newRow("no confirmation") << -1 << true;
    QTest::newRow("cancelled") << 0 << false;
    QTest::newRow("confirmed") << 1 << true;
}

void TestMainWindow::closeAsksAndObeys()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);

    int asked = 0;
    if (answer >= 0) {
        // The hook stands in for the exit question. It counts how often it is asked and answers
        // Leave only when answer is 1.
        m_window->confirmExit = [&] {
            ++asked;
            return answer == 1;
        };
    }
    m_engine->requestQuit(); // a cancel clears a request left over from before
    QTest::mouseClick(control(QStringLiteral("btnExit")), Qt::LeftButton);

    // The question is asked once when a hook is installed, and not at all when none is.
    QCOMPARE(asked, answer >= 0 ? 1 : 0);
    // The window stays visible only when the answer was Cancel.
    QCOMPARE(m_window->isVisible(), !closed);
    // QuitRequest is true after a close that went through and false after a cancel, even though it
    // was set beforehand.
    QCOMPARE(m_engine->QuitRequest(), closed);
    // Cancelled, the keying timer runs idle again; leaving stops it.
    QCOMPARE(m_engine->keyingTimer().isEnabled(), !closed);
    QVERIFY(m_window->isEnabled());
    QVERIFY(control(QStringLiteral("tabTabSet"))->isEnabled());
    // A key-up at time 0 reaches the audio in every row, whether the window closed or not.
    QVERIFY(m_audio->contains(test::AudioEvent::Kind::Up, 0));
}

void TestMainWindow::closingDuringRunPausesIt_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<QString>("continueCaption");
    QTest::newRow("English") << Tongue::English << "Continue";
    QTest::newRow("German") << Tongue::German << "Fort&setzen";
}

void TestMainWindow::closingDuringRunPausesIt()
{
    QFETCH(Tongue, tongue);
    QFETCH(QString, continueCaption);

    // The language is chosen before the run starts, because the preferences page cannot be reached
    // while text is sent.
    switchLanguage(tongue);
    SessionState stateWhileAsking = SessionState::Idle;
    // The hook records the session state at the moment of asking and answers Cancel, so the window
    // stays open.
    m_window->confirmExit = [&] {
        stateWhileAsking = m_engine->sessionState();
        return false;
    };
    inSessionState(SessionState::Running, [&] {
        // close() during a run pauses it before the question is asked; stateWhileAsking shows
        // this.
        m_window->close();
        QVERIFY(m_window->isVisible());
        QCOMPARE(stateWhileAsking, SessionState::Paused);
        QCOMPARE(m_engine->sessionState(), SessionState::Paused);
        // The English caption "Continue" has no accelerator letter, while the German one has.
        QCOMPARE(control<QPushButton>(QStringLiteral("btnStart"))->text(), continueCaption);
        QVERIFY(control(QStringLiteral("btnFertig"))->isEnabled());
        QVERIFY(control(QStringLiteral("btnHelp"))->isEnabled());
        // Keying is turned off for the pause, so nothing more is sounded while the question shows.
        QVERIFY(!m_engine->sequencer().KeyingEnabled());
    });
}

void TestMainWindow::leavingWithoutAsking_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("idle") << "idle";
    QTest::newRow("while the exit question shows") << "asking";
    QTest::newRow("during a run") << "running";
}

void TestMainWindow::leavingWithoutAsking()
{
    QFETCH(QString, when);

    // The settings file must not exist before the case and must exist after it, which proves that
    // leaving saved the settings.
    const QString settings = QDir(settingsFolder()).filePath(QStringLiteral("Piltrane2.ini"));
    QVERIFY(!QFileInfo::exists(settings));
    int asked = 0;
    m_window->confirmExit = [&] {
        ++asked;
        // The desktop ends the program while the question shows: the question goes, and its going reads No.
        if (when == QLatin1String("asking"))
            m_window->leaveWithoutAsking();
        return false;
    };
    int left = 0;
    // Counts the leaving signal. Every row expects exactly one, including the row where leaving
    // starts from inside the exit question.
    connect(m_window.get(), &TfrmCW::leaving, this, [&] { ++left; });

    if (when == QLatin1String("running")) {
        // Queued before Start, so it fires while the run is going, in the event loop served by
        // waitUntil.
        QTimer::singleShot(0, m_window.get(), [&] { m_window->leaveWithoutAsking(); });
        // The click returns at once; the run goes on while events are served, until the program quits.
        QTest::mouseClick(control(QStringLiteral("btnStart")), Qt::LeftButton);
        // The run ends because the program quits, not because of an abort.
        QVERIFY(test::waitUntil([&] { return !m_engine->runActive(); }));
        QVERIFY(m_engine->QuitRequest());
    } else if (when == QLatin1String("asking")) {
        QTest::mouseClick(control(QStringLiteral("btnExit")), Qt::LeftButton);
    } else {
        // Idle: leaving at once, without Exit and without asking.
        m_window->leaveWithoutAsking();
    }

    // Only the row that goes through Exit asks the question; the other two leave without it.
    QCOMPARE(asked, when == QLatin1String("asking") ? 1 : 0);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(left, 1);
    // Saved as Exit saves (saving on exit is on at first).
    QVERIFY(QFileInfo::exists(settings));
    // Leaving stops the keying timer in every row.
    QVERIFY(!m_engine->keyingTimer().isEnabled());
}

void TestMainWindow::closeWaitsForCurrentCharacter()
{
    // Key "a" (.-) again and again at 60 letters per minute: dot 100, gaps 100, dash 300 ms.
    KeyingSequencer& sequencer = m_engine->sequencer();
    KeyingTimer& timer = m_engine->keyingTimer();
    // Sets the speed before computeElementTimes, which derives the element lengths from it.
    sequencer.EffectiveSpeed = 60;
    sequencer.computeElementTimes();
    // The character is handed over and the text begun before the timer runs, so the first tick has
    // something to key.
    sequencer.handOver('a');
    sequencer.beginText();
    // In manual mode the timer ticks only when fireNext is called, so the character can be started
    // step by step.
    timer.setManual(true);
    timer.setInterval(0);
    timer.setEnabled(true);
    // Fires ticks until a character has started; fireNext returning false means no tick took
    // place, and the QVERIFY stops the case instead of looping for ever.
    while (sequencer.CharFinished())
        QVERIFY(timer.fireNext());
    QVERIFY(sequencer.DotKeyed()); // the dot of "a" is sounding
    // The clock is taken as the dot begins, so the difference measured later is the rest of the
    // character.
    const Nanos requested = m_clock->now();

    // Back to ticking from the event loop, with the interval of the sounding dot.
    timer.setManual(false);
    // Toggling Enabled restarts the timer in event-loop mode.
    timer.setEnabled(false);
    timer.setEnabled(true);
    bool finishedWhenAsked = false;
    m_window->confirmExit = [&] {
        // Records whether the character had fully ended, with both dot and dash released, when the
        // question was asked.
        finishedWhenAsked = sequencer.CharFinished() && !sequencer.DotKeyed() && !sequencer.DashKeyed();
        return true;
    };
    // close() returns before the question is asked; the question waits for the character to end.
    m_window->close();
    // The flow asks once the character is complete, and closes the window when the answer is Yes.
    QVERIFY(test::waitUntil([&] { return !m_window->isVisible(); }));

    QVERIFY(finishedWhenAsked);
    // Dot, gap, dash, gap: the character ended 600 ms after the dot began.
    QCOMPARE(m_clock->now() - requested, millis(600));
    QVERIFY(!m_window->isVisible());
}

// ---- language
// --------------------------------------------------------------------------------------------------------

void TestMainWindow::languageSwitchSetsCaptions_data()
{
    // Each row holds the caption a control shows in English and in German.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");

    QTest::newRow("help") << "btnHelp"
                          << "Help"
                          << "Hilfe";
    QTest::newRow("about") << "btnAbout"
                           << "About…" << QString::fromUtf8("Über…");
    QTest::newRow("tone label") << "lblTon"
                                << "Tone (H&z):"
                                << "Ton (H&z):";
    QTest::newRow("abort") << "btnFertig"
                           << "Stop"
                           << "Abbruch";
    QTest::newRow("variation") << "ckbDeltaTempo"
                               << "&Var. max:"
                               << "variabel bis:";
    QTest::newRow("level group") << "gpbLevel"
                                 << " Skill level / set of characters "
                                 << " Kenntnisstand / Zeichenvorrat ";
    QTest::newRow("groups") << "rbtGruppen"
                            << "&Groups"
                            << "Gruppen";
    QTest::newRow("editor mirror") << "rbtEdiZufall"
                                   << "Random"
                                   << "Zufall";
    QTest::newRow("lines") << "lblZlZl"
                           << "Lines"
                           << "Zeilen";
    // Captions can span lines; the line breaks are part of the expected text.
    QTest::newRow("Farnsworth, three lines") << "lblStdFarnsw"
                                             << "Farnsworth\nspeed\nstandard setting"
                                             << "Farnsworth-\nGeschwindigkeit\nGrundeinstellung";
    QTest::newRow("language group") << "GroupBox3"
                                    << " Language "
                                    << " Sprache ";
    // The accelerator letter of the German button differs between the two languages.
    QTest::newRow("German button") << "rbtDeutsch"
                                   << "De&utsch"
                                   << "&Deutsch";
    // Controls without a caption number keep their text through a language switch; rbtTon3 has tag
    // 0 in controlTags.
    QTest::newRow("timbre keeps its fixed captions") << "rbtTon4"
                                                     << "rect"
                                                     << "rect";
}

void TestMainWindow::languageSwitchSetsCaptions()
{
    QFETCH(QString, name);
    QFETCH(QString, english);
    QFETCH(QString, german);

    const QWidget* widget = control(name);
    // caption comes from the fixture and reads the text shown, whatever the control's type.
    QCOMPARE(caption(widget), english);
    switchLanguage(Tongue::German);
    QCOMPARE(caption(widget), german);
    // The window title is not translated.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Piltrane 2.0"));
    // Switching back restores the exact English text, including its accelerator.
    switchLanguage(Tongue::English);
    QCOMPARE(caption(widget), english);
}

void TestMainWindow::languageSwitchSetsTabsHintsAndHelp()
{
    auto* tabs = control<QTabBar>(QStringLiteral("tabTabSet"));
    switchLanguage(Tongue::German);
    // "Edit&or" is the same in both languages.
    const QStringList germanTabs{"&CW", "&Kontrolle", "Edit&or", "Zeichen&vorrat", "&Einstellungen"};
    for (int i = 0; i < tabs->count(); ++i)
        QCOMPARE(tabs->tabText(i), germanTabs.at(i));
    QCOMPARE(control(QStringLiteral("btnStart"))->toolTip(), QStringLiteral("Ausgabe\nstarten/anhalten/fortsetzen"));
    QCOMPARE(control(QStringLiteral("spnTon"))->toolTip(), QStringLiteral("Tonfrequenz"));
    QCOMPARE(control(QStringLiteral("ckbHint"))->toolTip(), QStringLiteral("Bedienungstipps ausschalten"));
    // A control without a hint gets an empty tooltip after the switch.
    QVERIFY(control(QStringLiteral("lblTon"))->toolTip().isEmpty());
    QVERIFY(m_window->helpFileName().endsWith(QStringLiteral("piltrn_d.html")));
    // texts() reports the active language; acceleratorsAct uses the same flag.
    QVERIFY(!m_window->texts().EnglishActive());

    switchLanguage(Tongue::English);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Chec&k"));
    QCOMPARE(control(QStringLiteral("spnTon"))->toolTip(), QStringLiteral("Sound frequency (Hz)"));
    // The tab strip has a tooltip of its own, which follows the language as well.
    QVERIFY(tabs->toolTip().startsWith(QStringLiteral("Check: look up")));
    QVERIFY(m_window->helpFileName().endsWith(QStringLiteral("piltrn_e.html")));
}

void TestMainWindow::languageSwitchFollowsSpeedUnit()
{
    switchLanguage(Tongue::German);
    // Choosing German also switches the unit to letters per minute.
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtBpm"))->isChecked());
    QVERIFY(!m_engine->model().speedInWpm());
    QVERIFY(!control(QStringLiteral("spnBpm"))->isHidden());
    QVERIFY(control(QStringLiteral("spnWPM"))->isHidden());
    // The standard Farnsworth field in letters per minute appears together with the main speed
    // field.
    QVERIFY(!control(QStringLiteral("spnFrnStdBpM"))->isHidden());
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmWpm"))->text(), QStringLiteral("(BpM)"));
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSollCpt"))->text(), QStringLiteral("BpM (Soll)"));
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmIstCpt"))->text(), QStringLiteral("BpM (Ist)"));
    // In letters per minute the label shows the sequencer's value of 25 unconverted.
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSoll"))->text(), QStringLiteral("25"));
    // The speed label's buddy is the visible field, so its accelerator focuses that field.
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpm"))->buddy(), control(QStringLiteral("spnBpm")));

    // The unit the learner picks holds until the language changes again.
    control<QRadioButton>(QStringLiteral("rbtWpm"))->click();
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmWpm"))->text(), QStringLiteral("(WpM)"));
    // Each language switch sets that language's unit; switching to English gives words per minute.
    switchLanguage(Tongue::English);
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtWpm"))->isChecked());
    control<QRadioButton>(QStringLiteral("rbtBpm"))->click();
    // In English the letters-per-minute unit reads "LpM".
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmWpm"))->text(), QStringLiteral("(LpM)"));
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSollCpt"))->text(), QStringLiteral("LpM (set)"));
    switchLanguage(Tongue::German);
    // Going through German and back to English replaces the learner's choice of letters per minute
    // with words per minute.
    switchLanguage(Tongue::English);
    QVERIFY(m_engine->model().speedInWpm());
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmWpm"))->text(), QStringLiteral("(WpM)"));
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmIstCpt"))->text(), QStringLiteral("WpM (actual speed)"));
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSoll"))->text(), QStringLiteral("5"));
    // The hidden field still holds 25, so switching units does not change the speed.
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnBpm"))->value(), 25);
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpm"))->buddy(), control(QStringLiteral("spnWPM")));
}

void TestMainWindow::languageSwitchEmptiesCaptionsWithoutText_data()
{
    // Controls whose text the program sets at run time; a language switch empties whatever they
    // show.
    QTest::addColumn<QString>("name");
    QTest::newRow("file name") << "pnlDateiName";
    QTest::newRow("word count") << "lblWort";
    QTest::newRow("bubble help box") << "ckbHint";
}

void TestMainWindow::languageSwitchEmptiesCaptionsWithoutText()
{
    QFETCH(QString, name);

    QWidget* widget = control(name);
    // Fills in a caption first, so an empty caption after the switch proves the switch cleared it.
    setCaption(widget, QStringLiteral("text.txt"));
    switchLanguage(Tongue::German);
    QVERIFY(caption(widget).isEmpty());
    // Set again before the switch back, to check that English clears it as well.
    setCaption(widget, QStringLiteral("text.txt"));
    switchLanguage(Tongue::English);
    QVERIFY(caption(widget).isEmpty());
}

void TestMainWindow::echoPanelFollowsLanguage()
{
    // ckbMitlesen has three states: unchecked sets echo to Off, partially checked sets it to
    // PerWord.
    auto* echo = control<QCheckBox>(QStringLiteral("ckbMitlesen"));
    auto* panel = control<QLabel>(QStringLiteral("pnlOutput"));
    echo->setCheckState(Qt::Unchecked);
    QCOMPARE(m_engine->accounting().echoMode(), EchoMode::Off);
    // With the echo off, the output panel shows a notice in the active language.
    QCOMPARE(panel->text(), QStringLiteral(" -- DISABLED -- "));
    switchLanguage(Tongue::German);
    QCOMPARE(panel->text(), QStringLiteral(" -- GESPERRT -- "));
    echo->setCheckState(Qt::PartiallyChecked);
    QCOMPARE(m_engine->accounting().echoMode(), EchoMode::PerWord);
    // With the echo on, the notice goes away and the panel is left empty for the echoed text.
    QVERIFY(panel->text().isEmpty());
}

void TestMainWindow::startCaptionFollowsRunState_data()
{
    // Each row gives the Start button caption in one state in both languages; only the paused
    // caption differs.
    QTest::addColumn<SessionState>("state");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("idle") << SessionState::Idle << "&Start"
                          << "&Start";
    QTest::newRow("running") << SessionState::Running << "Pau&se"
                             << "Pau&se";
    QTest::newRow("paused") << SessionState::Paused << "Continue"
                            << "Fort&setzen";
}

void TestMainWindow::startCaptionFollowsRunState()
{
    QFETCH(SessionState, state);
    QFETCH(QString, english);
    QFETCH(QString, german);

    auto* start = control<QPushButton>(QStringLiteral("btnStart"));
    // German goes first, so the English round proves that the caption returns after a switch.
    for (const Tongue tongue : {Tongue::German, Tongue::English}) {
        const QString expected = tongue == Tongue::German ? german : english;
        // While text is sent the preferences page cannot be reached; a paused run lets the learner switch.
        if (state != SessionState::Paused)
            switchLanguage(tongue);
        // For Idle, inSessionState runs the check at once, without a run; for the other states it
        // runs inside a live run that is aborted afterwards.
        inSessionState(state, [&] {
            if (state == SessionState::Paused)
                switchLanguage(tongue);
            QCOMPARE(start->text(), expected);
        });
    }
}

void TestMainWindow::farnsworthBoxFollowsItsLabel()
{
    auto* label = control<QLabel>(QStringLiteral("lblLerngerecht"));
    auto* box = control(QStringLiteral("ckbLerngerecht"));
    // The label's right edge is recorded before any switch and must stay put while its width
    // changes.
    const int rightEdge = label->geometry().right();
    for (const Tongue tongue : {Tongue::German, Tongue::English}) {
        switchLanguage(tongue);
        QCOMPARE(label->geometry().right(), rightEdge);
        // The label is exactly as wide as its text needs, so a longer caption grows to the left.
        QCOMPARE(label->width(), label->sizeHint().width());
        // The box follows the label, always 16 pixels to the left of the label's left edge.
        QCOMPARE(box->x(), label->x() - 16);
    }
}

void TestMainWindow::acceleratorsAct_data()
{
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expectation");
    // Alt+K matches the 'k' marked in the English "Chec&k" and opens page 1.
    QTest::newRow("English tab") << Tongue::English << int(Qt::Key_K) << "page 1";
    // Alt+V matches the German "Zeichen&vorrat" and opens page 3.
    QTest::newRow("German tab") << Tongue::German << int(Qt::Key_V) << "page 3";
    // Alt+Z matches "H&z" in the tone label, whose buddy spnTon takes the focus.
    QTest::newRow("label focuses its field") << Tongue::English << int(Qt::Key_Z) << "focus spnTon";
    // Alt+G presses a button on the German preferences page that makes English active.
    QTest::newRow("button") << Tongue::German << int(Qt::Key_G) << "English";
}

void TestMainWindow::acceleratorsAct()
{
    QFETCH(Tongue, tongue);
    QFETCH(int, key);
    QFETCH(QString, expectation);

    switchLanguage(tongue);
    // German rows start on the preferences page, where the button of the last row lives; English
    // rows start on the main page, where the tone label lives.
    clickTab(tongue == Tongue::German ? 4 : 0);
    activate();
    // The key goes to the window, and shortcut dispatch finds the matching accelerator; QTRY below
    // allows for a result that arrives later.
    QTest::keyClick(m_window.get(), Qt::Key(key), Qt::AltModifier);
    auto* notebook = control<QStackedWidget>(QStringLiteral("nbkNotebook"));
    if (expectation == QLatin1String("page 1"))
        QTRY_COMPARE(notebook->currentIndex(), 1);
    else if (expectation == QLatin1String("page 3"))
        QTRY_COMPARE(notebook->currentIndex(), 3);
    else if (expectation == QLatin1String("focus spnTon"))
        QTRY_COMPARE(QApplication::focusWidget(), control(QStringLiteral("spnTon")));
    else
        QTRY_VERIFY(m_window->texts().EnglishActive());
}

// ---- bubble help ----------------------------------------------------------------------------------------------------

void TestMainWindow::bubbleHelpOff()
{
    // One list of all child widgets is counted twice: for a hint text and for a tooltip in force.
    const QList<QWidget*> all = m_window->findChildren<QWidget*>();
    const auto withHint = [&] {
        return std::count_if(all.begin(), all.end(), [](QWidget* w) { return !hint(w).isEmpty(); });
    };
    const auto showing = [&] {
        return std::count_if(all.begin(), all.end(), [](QWidget* w) { return !w->toolTip().isEmpty(); });
    };
    // Many controls carry a hint, so a hint table that failed to load shows up here.
    QVERIFY(withHint() > 50);
    // With bubble help on, every control that has a hint shows it as its tooltip.
    QCOMPARE(showing(), withHint());

    clickTab(4);
    // A click on ckbHint, which starts checked, turns bubble help off and clears every tooltip.
    QTest::mouseClick(control(QStringLiteral("ckbHint")), Qt::LeftButton);
    QVERIFY(!m_window->hintsShown());
    QCOMPARE(showing(), 0);
    // A language switch while it is off brings no bubbles back, but their texts follow.
    switchLanguage(Tongue::German);
    QCOMPARE(showing(), 0);
    // hint keeps the text for each control even while tooltips are cleared, and it follows the
    // language.
    QCOMPARE(hint(control(QStringLiteral("btnExit"))), QStringLiteral("Programm verlassen"));

    // Turning bubble help on again puts the current German hints back as tooltips.
    QTest::mouseClick(control(QStringLiteral("ckbHint")), Qt::LeftButton);
    QCOMPARE(showing(), withHint());
    QCOMPARE(control(QStringLiteral("btnExit"))->toolTip(), QStringLiteral("Programm verlassen"));
}

void TestMainWindow::bubbleShowsOnlyWhileHelpIsOn()
{
    QWidget* exit = control(QStringLiteral("btnExit"));
    const QPoint inside = exit->rect().center();
    // A synthetic QHelpEvent of type ToolTip does what hovering would do, without waiting for the
    // hover delay.
    QHelpEvent request(QEvent::ToolTip, inside, exit->mapToGlobal(inside));
    QApplication::sendEvent(exit, &request);
    // QToolTip shows asynchronously, so QTRY waits for it.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Terminate program"));
    // Hides the first bubble, so a later QToolTip::isVisible cannot report the earlier one.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    // Unchecking the box turns bubble help off, which clears the tooltips.
    control<QCheckBox>(QStringLiteral("ckbHint"))->setChecked(false);
    QHelpEvent again(QEvent::ToolTip, inside, exit->mapToGlobal(inside));
    QApplication::sendEvent(exit, &again);
    // Without a tooltip the help event shows nothing. The check is made at once, so it cannot
    // catch a bubble that would appear later.
    QVERIFY(!QToolTip::isVisible());
}

// ---- help, about, keys and the mouse hook -----------------------------------------------------------------------

void TestMainWindow::helpFromButtonAndF1()
{
    int opened = 0;
    // The hook stands in for opening the help, so it can be counted.
    m_window->showHelp = [&] { ++opened; };
    QTest::mouseClick(control(QStringLiteral("btnHelp")), Qt::LeftButton);
    QCOMPARE(opened, 1);

    // F1 is matched as a shortcut, which needs the active window.
    activate();
    // F1 is sent to a spin edit, to show that it works whatever control has the focus.
    QTest::keyClick(control(QStringLiteral("spnTon")), Qt::Key_F1);
    QCOMPARE(opened, 2);
    // While a run locks the Help button, F1 does nothing.
    control(QStringLiteral("btnHelp"))->setEnabled(false);
    QTest::keyClick(control(QStringLiteral("spnTon")), Qt::Key_F1);
    QCOMPARE(opened, 2);
}

void TestMainWindow::aboutRespectsRunningPractice_data()
{
    QTest::addColumn<SessionState>("state");
    QTest::addColumn<int>("shown");
    // About opens only while no text is being sent; a paused run allows it.
    QTest::newRow("idle") << SessionState::Idle << 1;
    QTest::newRow("running") << SessionState::Running << 0;
    QTest::newRow("paused") << SessionState::Paused << 1;
}

void TestMainWindow::aboutRespectsRunningPractice()
{
    QFETCH(SessionState, state);
    QFETCH(int, shown);

    int about = 0;
    m_window->showAbout = [&] { ++about; };
    // The click happens inside the given state, with about counting how many times the hook ran.
    inSessionState(state, [&] { QTest::mouseClick(control(QStringLiteral("btnAbout")), Qt::LeftButton); });
    QCOMPARE(about, shown);
}

void TestMainWindow::enterPressesStartEscapePressesAbort()
{
    activate();
    // The spies count clicked signals, so a key that presses a button shows up without running the
    // button's whole action.
    QSignalSpy start(control<QPushButton>(QStringLiteral("btnStart")), &QPushButton::clicked);
    QSignalSpy abort(control<QPushButton>(QStringLiteral("btnFertig")), &QPushButton::clicked);
    QSignalSpy help(control<QPushButton>(QStringLiteral("btnHelp")), &QPushButton::clicked);
    QWidget* tone = control(QStringLiteral("spnTon"));
    tone->setFocus();
    // Return in a spin edit presses Start.
    QTest::keyClick(tone, Qt::Key_Return);
    QCOMPARE(start.count(), 1);
    // The run started by it goes on to its end.
    QVERIFY(test::waitUntilIdle(*m_engine));

    // Abort is disabled while no run exists.
    QTest::keyClick(tone, Qt::Key_Escape);
    // Escape does nothing while Abort is disabled.
    QCOMPARE(abort.count(), 0);
    // Enabling Abort by hand, without a run, shows that Escape presses it whenever it is enabled.
    control(QStringLiteral("btnFertig"))->setEnabled(true);
    QTest::keyClick(tone, Qt::Key_Escape);
    QCOMPARE(abort.count(), 1);

    // Enter on a focused button presses that button.
    QWidget* helpButton = control(QStringLiteral("btnHelp"));
    helpButton->setFocus();
    QTest::keyClick(helpButton, Qt::Key_Return);
    // Return on the focused Help button presses Help, and Start is not pressed a second time.
    QCOMPARE(help.count(), 1);
    QCOMPARE(start.count(), 1);
}

void TestMainWindow::mouseReleaseClearsPreviewHeld_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("held");

    // Each row releases one mouse button over one control after the preview was held; held is the
    // expected PreviewHeld afterwards.
    QTest::newRow("left button anywhere") << "lblTon" << int(Qt::LeftButton) << false;
    QTest::newRow("right button over the info box") << "gpbInfo" << int(Qt::RightButton) << false;
    QTest::newRow("right button over a new-character button") << "btnChr3" << int(Qt::RightButton) << false;
    // Only a right button released somewhere other than the info box or a new-character button
    // leaves the preview held.
    QTest::newRow("right button elsewhere") << "lblTon" << int(Qt::RightButton) << true;
}

void TestMainWindow::mouseReleaseClearsPreviewHeld()
{
    QFETCH(QString, over);
    QFETCH(int, button);
    QFETCH(bool, held);

    QWidget* target = control(over);
    // A free spot of the info box, not covered by its labels.
    const QPoint where = over == QLatin1String("gpbInfo") ? QPoint(3, 60) : target->rect().center();
    // The event goes to the target itself and not to a child, so the mouse event lands where the
    // row intends.
    QCOMPARE(target->childAt(where), nullptr);
    QTest::mousePress(target, Qt::MouseButton(button), {}, where);
    // The preview is held between press and release, as if the press had started it.
    m_window->lessonSelection().holdPreview();
    QTest::mouseRelease(target, Qt::MouseButton(button), {}, where);
    // The release decides whether the hold ends, depending on the button and the control under the
    // mouse.
    QCOMPARE(m_window->lessonSelection().PreviewHeld(), held);
}

// ---- key picture ----------------------------------------------------------------------------------------------------

void TestMainWindow::keyPictureSource()
{
    const QImage pictures = KeyPictures::draw();
    // 120 by 126 matches the Image2 geometry from controlGeometry; Image1 is 120 by 90 and shows
    // only the rest picture.
    QCOMPARE(pictures.size(), QSize(120, 126));
    const QPixmap source = control<QLabel>(QStringLiteral("Image2"))->pixmap();
    // Image2 shows the reference pixels unchanged.
    QCOMPARE(asRgb(source.toImage()), asRgb(pictures));
    // The pressed strip differs from the key at rest, and the rest of the picture is the upper part.
    QVERIFY(pictures.copy(KeyPictures::PressedStrip) != pictures.copy(KeyPictures::KeyRegion));
    const QImage shown = asRgb(control(QStringLiteral("Image1"))->grab().toImage());
    // At rest, the key picture shows the RestPicture part of the reference.
    QCOMPARE(shown, asRgb(pictures).copy(KeyPictures::RestPicture));
}

void TestMainWindow::keyPictureFollowsKeying()
{
    // The start signal -.-.- keyed through the window's timer on virtual time: each of its ten steps presses
    // or releases the key.
    KeyingSequencer& sequencer = m_engine->sequencer();
    KeyingTimer& timer = m_engine->keyingTimer();
    QList<bool> pressedAfterTick;
    // Records the key picture after each of the first ten ticks; later ticks before the timer is
    // stopped are ignored.
    sequencer.afterTick = [&] {
        if (pressedAfterTick.size() < 10)
            pressedAfterTick << keyRegionShowsPressed();
    };
    sequencer.EffectiveSpeed = 60;
    sequencer.computeElementTimes();
    // resetForRun begins a run, starting with the start signal, without handing over any text.
    sequencer.resetForRun();
    // Ticks every 50 through the event loop, so QTRY_COMPARE below serves the ticks while it
    // waits.
    timer.setInterval(50);
    timer.setEnabled(true);

    QTRY_COMPARE(pressedAfterTick.size(), 10);
    timer.setEnabled(false);
    // Five elements, each pressed and then released, give ten strictly alternating states.
    QCOMPARE(pressedAfterTick, (QList<bool>{true, false, true, false, true, false, true, false, true, false}));
    QVERIFY(!m_audio->events.empty());
    // The first key-down is stamped 50, the timer interval; nothing sounds before the first tick.
    QCOMPARE(m_audio->events.front(), (test::AudioEvent{50, test::AudioEvent::Kind::Down}));
    // The signal ends with the key released.
    QVERIFY(!keyRegionShowsPressed());
}

void TestMainWindow::repaintShowsCurrentKeyState()
{
    // The key is pressed directly on the sequencer, without a timer tick.
    m_engine->sequencer().KeyDown();
    // Anything that repaints the window keeps the key down.
    QEvent activated(QEvent::ApplicationActivate);
    // An application activation event is one of the things that repaint the window; the key must
    // still be drawn down afterwards.
    QApplication::sendEvent(qApp, &activated);
    m_window->repaint();
    QVERIFY(keyRegionShowsPressed());
    // After KeyUp, a repaint draws the key at rest again.
    m_engine->sequencer().KeyUp();
    m_window->repaint();
    QVERIFY(!keyRegionShowsPressed());
}

// ---- fonts and layout: every caption fits ----------------------------------------------------------------------

void TestMainWindow::captionsFit_data()
{
    // Each language is checked with the rhythm fields hidden and shown, because the two layouts
    // differ.
    QTest::addColumn<Tongue>("tongue");
    QTest::addColumn<bool>("expert");
    QTest::newRow("English") << Tongue::English << false;
    QTest::newRow("German") << Tongue::German << false;
    QTest::newRow("English, rhythm fields shown") << Tongue::English << true;
    QTest::newRow("German, rhythm fields shown") << Tongue::German << true;
}

void TestMainWindow::captionsFit()
{
    QFETCH(Tongue, tongue);
    QFETCH(bool, expert);

    switchLanguage(tongue);
    // pnlExpert and btnResetRhythm take the place of lblHeard, so exactly one of the two groups is
    // visible.
    control(QStringLiteral("pnlExpert"))->setVisible(expert);
    control(QStringLiteral("btnResetRhythm"))->setVisible(expert);
    // What the learner hears takes the fields' place outside expert mode.
    control(QStringLiteral("lblHeard"))->setVisible(!expert);
    // Captions that later parts fill in, at their widest.
    for (const char* name : {"btnChr1", "btnChr2", "btnChr3", "btnChr4", "btnChr5"})
        setCaption(control(QString::fromLatin1(name)), QStringLiteral("[CT]"));
    // lblE is shown so that it is checked too.
    control<QLabel>(QStringLiteral("lblE"))->show();
    // The widest numbers these labels can show, so a field that fits them fits every value.
    setCaption(control(QStringLiteral("lblZeichenZahl")), QStringLiteral("99999"));
    setCaption(control(QStringLiteral("lblBpmIst")), QStringLiteral("600"));
    setCaption(control(QStringLiteral("lblWortNummer")), QStringLiteral("9999"));
    setCaption(control(QStringLiteral("lblWort")), QStringLiteral("9999"));
    setCaption(control(QStringLiteral("lblZlZahl")), QStringLiteral("9999"));

    const QStyle* style = m_window->style();
    // Each of the five pages is opened in turn, because only widgets on the current page are
    // visible and tested.
    for (int page = 0; page < 5; ++page) {
        clickTab(page);
        const QList<QWidget*> widgets = m_window->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            // Hidden widgets, top-level windows, unnamed widgets and Qt's internal "qt_" widgets
            // are skipped.
            if (!w->isVisible() || w->isWindow() || w->objectName().isEmpty() ||
                w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const QString name = w->objectName();
            const QFontMetrics metrics(w->font());
            // For a push button, the text's advance plus a frame width on each side plus one pixel
            // on each side must fit its width.
            if (auto* push = qobject_cast<QPushButton*>(w)) {
                // Not cut off by the frame, with a pixel of air on each side.
                const int needed = metrics.horizontalAdvance(withoutAccelerator(push->text())) +
                                   2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
                QVERIFY2(needed <= push->width(), qPrintable(name));
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                // Check boxes and radio buttons must be at least as wide as their size hint, which
                // covers both indicator and text.
                QVERIFY2(w->sizeHint().width() <= w->width(),
                         qPrintable(QStringLiteral("%1 needs %2").arg(name).arg(w->sizeHint().width())));
            } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
                // A group box title needs its advance plus 12 pixels to fit in the box.
                QVERIFY2(metrics.horizontalAdvance(box->title()) + 12 <= box->width(), qPrintable(name));
            } else if (auto* label = qobject_cast<QLabel*>(w); label && label->pixmap().isNull()) {
                if (label->wordWrap())
                    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
                else
                    QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(name));
            }
            // Inside its parent, and clear of its visible neighbours.
            QWidget* parent = w->parentWidget();
            // Direct children of the window and controls hidden within their parent are not tested
            // for position.
            if (parent == m_window.get() || !w->isVisibleTo(parent))
                continue;
            // Every control must lie within its parent, except the "bvl" lines, which are wider
            // than their column.
            QVERIFY2(parent->rect().contains(w->geometry()) || name.startsWith(QLatin1String("bvl")),
                     qPrintable(name + QStringLiteral(" leaves ") + parent->objectName()));
            // Checks every visible, named sibling of the control, using the space it actually
            // draws in.
            for (QObject* other : parent->children()) {
                auto* sibling = qobject_cast<QWidget*>(other);
                if (!sibling || sibling == w || !sibling->isVisible() || sibling->objectName().isEmpty() ||
                    sibling->objectName().startsWith(QLatin1String("qt_")))
                    continue;
                // Wrapped labels count only as tall as their lines, so blank space under a short
                // text is not an overlap.
                QVERIFY2(!occupied(w).intersects(occupied(sibling)),
                         qPrintable(name + QStringLiteral(" overlaps ") + sibling->objectName()));
            }
        }
    }
}

// QTEST_MAIN creates the application object and runs every private slot of TestMainWindow. A slot
// defined later in the file still runs, because the class declares it, and the moc include at the
// end supplies the Q_OBJECT metadata for a class declared in a .cpp file.
QTEST_MAIN(TestMainWindow)

void TestMainWindow::soundNoticeFollowsTheOutput()
{
    // lblNoSound is hidden while the audio output reports sound available.
    auto* notice = control<QLabel>(QStringLiteral("lblNoSound"));
    auto* tabs = control<QTabBar>(QStringLiteral("tabTabSet"));
    QVERIFY(!notice->isVisible());

    // The notice appears at once after the output reports no sound, with no event loop round in
    // between.
    m_audio->setSoundAvailable(false);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("No sound"));
    // The notice's hint starts with its short text and goes on with more detail.
    QVERIFY(hint(notice).startsWith(QStringLiteral("No sound: the audio server cannot be reached.")));
    switchLanguage(Tongue::German);
    QCOMPARE(notice->text(), QStringLiteral("Kein Ton"));
    QVERIFY(hint(notice).startsWith(QStringLiteral("Kein Ton: der Audio-Server ist nicht erreichbar.")));
    // Beside the tabs, not over them, and wide enough for its text.
    QVERIFY(notice->x() > tabs->x() + tabs->tabRect(tabs->count() - 1).right());
    QVERIFY(notice->width() >= notice->sizeHint().width());

    // When sound is reported available again, the notice hides at once.
    m_audio->setSoundAvailable(true);
    QVERIFY(!notice->isVisible());
}

#include "tst_mainwindow.moc"
