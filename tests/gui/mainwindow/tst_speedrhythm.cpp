/*
 * Checks the speed, speed-unit, Farnsworth and rhythm controls of the main window against the
 * engine's model and sequencer. Each test writes an INI-style settings file and only then opens
 * the window on it, so the starting state comes from the file. The helpers drive the spin edits as
 * a learner would: double-clicks, typing key by key, the style's up arrow and clicks on boxes.
 * whenTicked runs an action from the event loop during a run, and cleanup clears the sequencer's
 * afterTick hook before closing the window.
 */
#include "gui/mainwindow/TfrmCW.h"

#include "core/keying/ElementTiming.h"
#include "core/keying/KeyingSequencer.h"
#include "core/settings/PracticeSettings.h"
#include "core/settings/SettingsLocation.h"
#include "gui/mainwindow/ControlHelpers.h"
#include "gui/mainwindow/PageIndex.h"
#include "gui/widgets/SpinSliderEdit.h"
#include "support/EngineWaits.h"
#include "support/MainWindowTest.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionSpinBox>
#include <QTimer>

#include <functional>

using namespace piltrane;
using piltrane::test::writeAll;

namespace {

/// The four rhythm fields as the learner sees them: ratio, dash length, letter space, word space.
using Rhythm = QList<int>;

} // namespace

// QTest runs each private slot as one test, with cleanup after each; the `_data` slots feed rows
// to the slot of the same name.
class TestSpeedRhythm : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void cleanup();

    void speedPresets_data();
    void speedPresets();
    void variationPeriodDefault_data();
    void variationPeriodDefault();
    void farnsworthPresets_data();
    void farnsworthPresets();
    void unitSwitch_data();
    void unitSwitch();
    void unitSwitchBackConvertsNothing();
    void actualSpeedFollowsTheUnit();
    void standardFarnsworthPair_data();
    void standardFarnsworthPair();
    void rhythmDefaultsOnDoubleClick_data();
    void rhythmDefaultsOnDoubleClick();
    void ratioLeavesFarnsworthOn();
    void farnsworthSwitch_data();
    void farnsworthSwitch();
    void farnsworthOnWritesTheKeptRhythm();
    void reset_data();
    void reset();
    void expertOffAndOn_data();
    void expertOffAndOn();
    void heardSpeedFollowsTheModel();
    void speedButtonsDuringRun_data();
    void speedButtonsDuringRun();
    void uncheckingVariationWhileIdleTakesSetSpeed();

private:
    // The settings file sits in the test's settings folder under SettingsFileName; openWith writes
    // it and the write-back tests read it again.
    QString settingsPath() { return QDir(settingsFolder()).filePath(QLatin1String(SettingsFileName)); }
    /// Writes `file` as the settings and opens the window on it.
    void openWith(const QByteArray& file);
    SpinSliderEdit* spin(const QString& name) const { return control<SpinSliderEdit>(name); }
    int value(const QString& name) const { return spin(name)->value(); }
    void doubleClick(const QString& name);
    /// Selects the whole text of a spin edit and types `text` key by key.
    void retype(const QString& name, const QString& text);
    void clickBox(const QString& name);
    void clickUpButton(SpinSliderEdit* field);
    Rhythm rhythm() const;
    bool spacingGreyed() const;
    /// Runs `action` from the run's event loop once `when` holds after a tick, as a learner's click would.
    void whenTicked(std::function<bool()> when, std::function<void()> action);
};

void TestSpeedRhythm::cleanup()
{
    if (m_window)
        m_engine->sequencer().afterTick = nullptr;
    closeWindow();
}

void TestSpeedRhythm::openWith(const QByteArray& file)
{
    // The file must be written before openWindow, because the window reads it when it opens; a
    // failed write ends only this helper.
    QVERIFY(writeAll(settingsPath(), file));
    openWindow();
}

void TestSpeedRhythm::doubleClick(const QString& name)
{
    SpinSliderEdit* field = spin(name);
    QVERIFY2(field->isVisible(), qPrintable(name));
    // The double-click goes to the spin's inner QLineEdit, at its centre.
    auto* text = field->findChild<QLineEdit*>();
    QTest::mouseDClick(text, Qt::LeftButton, {}, text->rect().center());
}

void TestSpeedRhythm::retype(const QString& name, const QString& text)
{
    SpinSliderEdit* field = spin(name);
    QVERIFY2(field->isVisible(), qPrintable(name));
    // The click focuses the edit and Ctrl+A selects its text, so the typed keys replace it;
    // keyClicks sends one key at a time, and each keystroke's intermediate value is taken over as
    // it arrives.
    QTest::mouseClick(field->findChild<QLineEdit*>(), Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

void TestSpeedRhythm::clickBox(const QString& name)
{
    auto* box = control<QAbstractButton>(name);
    QVERIFY2(box->isVisible() && box->isEnabled(), qPrintable(name));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void TestSpeedRhythm::clickUpButton(SpinSliderEdit* field)
{
    // Where the style draws the button.
    QStyleOptionSpinBox option;
    // The option is filled like the spin box's own, with all four sub-controls and a frame, so the
    // style returns the same up-arrow rectangle it draws; the click there steps the value once.
    option.initFrom(field);
    option.subControls =
        QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.frame = true;
    const QRect up = field->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, field);
    QTest::mouseClick(field, Qt::LeftButton, {}, up.center());
}

Rhythm TestSpeedRhythm::rhythm() const
{
    // Returned in the order ratio, dash, letter space, word space, matching the Rhythm literals in
    // the rows.
    return {value(QStringLiteral("spnRatio")), value(QStringLiteral("spnStrLg")), value(QStringLiteral("spnZA")),
            value(QStringLiteral("spnWA"))};
}

bool TestSpeedRhythm::spacingGreyed() const
{
    bool greyed = true;
    for (const QString& name : {QStringLiteral("spnStrLg"), QStringLiteral("spnZA"), QStringLiteral("spnWA")}) {
        SpinSliderEdit* field = spin(name);
        // Greyed means all three spacing fields are disabled and use greyText as their foreground;
        // any one field failing makes the result false.
        greyed = greyed && !field->isEnabled() && field->palette().color(field->foregroundRole()) == greyText();
    }
    return greyed;
}

void TestSpeedRhythm::whenTicked(std::function<bool()> when, std::function<void()> action)
{
    // The flag is shared between the copies of the hook, so the action is posted once even though
    // ticks keep coming after `when` holds.
    auto posted = std::make_shared<bool>(false);
    m_engine->sequencer().afterTick = [this, posted, when = std::move(when), action = std::move(action)] {
        if (*posted || !when())
            return;
        *posted = true;
        // Posting with the window as context runs the action from the run's event loop, and Qt
        // drops the call if the window is destroyed first.
        QTimer::singleShot(0, m_window.get(), action);
    };
}

// ---- speed presets ----

void TestSpeedRhythm::speedPresets_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("lpmField");
    QTest::addColumn<int>("lpm");
    QTest::addColumn<QString>("wpmField");
    QTest::addColumn<int>("wpm");

    // Wpm=0 shows letters per minute and Wpm=1 words per minute; the rows append one of them after
    // their [General] keys.
    const QByteArray lpm("[Settings]\nWpm=0\n");
    const QByteArray wpm("[Settings]\nWpm=1\n");
    // A double-click steps the set speed through presets: 45 moves to 60, 240 wraps to 25, 100
    // snaps up to 120 and 30 down to 25, and the WpM twin is always a fifth, e.g. 120 and 24.
    QTest::newRow("45 moves on to 60") << "[General]\nParisSpeed=45\n" + lpm << "spnBpm"
                                       << "spnBpm" << 60 << "spnWPM" << 12;
    QTest::newRow("240 wraps to 25") << "[General]\nParisSpeed=240\n" + lpm << "spnBpm"
                                     << "spnBpm" << 25 << "spnWPM" << 5;
    QTest::newRow("100 snaps up to 120") << "[General]\nParisSpeed=100\n" + lpm << "spnBpm"
                                         << "spnBpm" << 120 << "spnWPM" << 24;
    QTest::newRow("30 snaps down to 25") << "[General]\nParisSpeed=30\n" + lpm << "spnBpm"
                                         << "spnBpm" << 25 << "spnWPM" << 5;
    // With WpM shown the double-click goes to spnWPM, yet the result is checked in both twins.
    QTest::newRow("9 WpM acts on the speed") << "[General]\nParisSpeed=45\n" + wpm << "spnWPM"
                                             << "spnBpm" << 60 << "spnWPM" << 12;
    // The variation-target twins get the same presets: 60 moves to 120 and 180 to 240.
    QTest::newRow("variation target") << "[General]\nDeltaParis=60\nSpeedVariation=1\n" + lpm << "spnDeltaBpm"
                                      << "spnDeltaBpm" << 120 << "spnDeltaWpM" << 24;
    QTest::newRow("variation target in WpM") << "[General]\nDeltaParis=180\nSpeedVariation=1\n" + wpm << "spnDeltaWpM"
                                             << "spnDeltaBpm" << 240 << "spnDeltaWpM" << 48;
}

void TestSpeedRhythm::speedPresets()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, clicked);
    QFETCH(QString, lpmField);
    QFETCH(int, lpm);
    QFETCH(QString, wpmField);
    QFETCH(int, wpm);

    openWith(file);
    // The field not double-clicked, the other of spnBpm and spnDeltaBpm, must keep its value.
    const bool setSpeed = lpmField == QStringLiteral("spnBpm");
    const QString otherField = setSpeed ? QStringLiteral("spnDeltaBpm") : QStringLiteral("spnBpm");
    const int otherBefore = value(otherField);
    doubleClick(clicked);

    QCOMPARE(value(lpmField), lpm);
    QCOMPARE(value(wpmField), wpm);
    QCOMPARE(value(otherField), otherBefore);
    // The set speed is keyed and shown from now on; the variation target is not.
    QCOMPARE(m_engine->sequencer().EffectiveSpeed, setSpeed ? lpm : value(QStringLiteral("spnBpm")));
    QCOMPARE(m_engine->model().variationTarget(), value(QStringLiteral("spnDeltaBpm")));
    const bool inWpm = control<QRadioButton>(QStringLiteral("rbtWpm"))->isChecked();
    // The label shows the set speed in the unit chosen, however the preset was applied.
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSoll"))->text().toInt(),
             *ShowTargetSpeed(value(QStringLiteral("spnBpm")), inWpm));
}

void TestSpeedRhythm::variationPeriodDefault_data()
{
    QTest::addColumn<int>("period");

    QTest::newRow("300 s") << 300;
    QTest::newRow("shortest") << 10;
    QTest::newRow("already 60") << 60;
}

void TestSpeedRhythm::variationPeriodDefault()
{
    QFETCH(int, period);

    // The file's DeltaSec becomes spnDeltaSek's value, and the double-click resets it to 60 from
    // any start, including 60.
    openWith("[General]\nSpeedVariation=1\nDeltaSec=" + QByteArray::number(period) + "\n");
    QCOMPARE(value(QStringLiteral("spnDeltaSek")), period);
    doubleClick(QStringLiteral("spnDeltaSek"));

    QCOMPARE(value(QStringLiteral("spnDeltaSek")), 60);
    QCOMPARE(m_engine->model().variationPeriod(), 60);
}

void TestSpeedRhythm::farnsworthPresets_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("lpm");
    QTest::addColumn<int>("wpm");

    // Expert and Farnsworth are on so the Farnsworth speed fields are visible; the rows append
    // FarnswSpeed and the unit.
    const QByteArray expert("[Rhythm]\nExpert=1\nFarnsworth=1\nFarnswSpeed=");
    // The Farnsworth presets: 60 (12 WpM) steps to 65 from the WpM field, 64 to 65, 65 to 75, 89
    // to 90, 90 wraps to 60 and 30 moves up to 60.
    QTest::newRow("12 WpM to 13") << expert + "60\n[Settings]\nWpm=1\n"
                                  << "spnFarnswWpm" << 65 << 13;
    QTest::newRow("64 to 65") << expert + "64\n[Settings]\nWpm=0\n"
                              << "spnFarnswBpm" << 65 << 13;
    QTest::newRow("65 to 75") << expert + "65\n[Settings]\nWpm=0\n"
                              << "spnFarnswBpm" << 75 << 15;
    QTest::newRow("89 to 90") << expert + "89\n[Settings]\nWpm=0\n"
                              << "spnFarnswBpm" << 90 << 18;
    QTest::newRow("90 back to 60") << expert + "90\n[Settings]\nWpm=0\n"
                                   << "spnFarnswBpm" << 60 << 12;
    QTest::newRow("30 up to 60") << expert + "30\n[Settings]\nWpm=0\n"
                                 << "spnFarnswBpm" << 60 << 12;
}

void TestSpeedRhythm::farnsworthPresets()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, clicked);
    QFETCH(int, lpm);
    QFETCH(int, wpm);

    openWith(file);
    doubleClick(clicked);

    QCOMPARE(value(QStringLiteral("spnFarnswBpm")), lpm);
    QCOMPARE(value(QStringLiteral("spnFarnswWpm")), wpm);
    // The model takes over the preset as its Farnsworth speed, not only the widgets.
    QCOMPARE(m_engine->model().rhythmInputs().farnsworthSpeed, lpm);
}

// ---- the speed unit ----

void TestSpeedRhythm::unitSwitch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("wpm");
    QTest::addColumn<int>("lpm");

    // Switching to WpM rounds to whole words: 47 is 9.4 words and shows 9, and spnBpm becomes 45;
    // 63 is 12.6 and becomes 13 and 65; 120 is 24 and stays.
    QTest::newRow("47 shows 9 and becomes 45") << "47" << 9 << 45;
    QTest::newRow("63 shows 13 and becomes 65") << "63" << 13 << 65;
    QTest::newRow("multiple of 5 stays") << "120" << 24 << 120;
}

void TestSpeedRhythm::unitSwitch()
{
    QFETCH(QString, typed);
    QFETCH(int, wpm);
    QFETCH(int, lpm);

    // FarnswSpeed 83 rounds in the same way, to 17 words and 85 letters.
    openWith("[General]\nParisSpeed=25\n[Rhythm]\nExpert=1\nFarnswSpeed=83\n[Settings]\nWpm=0\n");
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSollCpt"))->text(), QStringLiteral("LpM (set)"));
    retype(QStringLiteral("spnBpm"), typed);
    // The typed speed is keyed at once, before any unit switch.
    QCOMPARE(m_engine->sequencer().EffectiveSpeed, typed.toInt());

    clickTab(PreferencesPageIndex);
    clickBox(QStringLiteral("rbtWpm"));

    QVERIFY(m_engine->model().speedInWpm());
    QCOMPARE(value(QStringLiteral("spnWPM")), wpm);
    QCOMPARE(value(QStringLiteral("spnBpm")), lpm);
    // The sequencer then keys the rounded letters-per-minute value.
    QCOMPARE(m_engine->sequencer().EffectiveSpeed, lpm);
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSoll"))->text().toInt(), wpm);
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSollCpt"))->text(), QStringLiteral("WpM (set)"));
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmIstCpt"))->text(), QStringLiteral("WpM (actual speed)"));
    // Every twin now holds five times its words-per-minute field, and only the words-per-minute fields show.
    QCOMPARE(value(QStringLiteral("spnFarnswWpm")), 17);
    QCOMPARE(value(QStringLiteral("spnFarnswBpm")), 85);
    QCOMPARE(value(QStringLiteral("spnDeltaBpm")), 5 * value(QStringLiteral("spnDeltaWpM")));
    for (const char* shown : {"spnWPM", "spnDeltaWpM", "spnFarnswWpm", "spnFrnStdWpM"})
        QVERIFY2(!spin(QLatin1String(shown))->isHidden(), shown);
    for (const char* hidden : {"spnBpm", "spnDeltaBpm", "spnFarnswBpm", "spnFrnStdBpM"})
        QVERIFY2(spin(QLatin1String(hidden))->isHidden(), hidden);
    // The label's buddy moves to the field that is now shown.
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpm"))->buddy(), spin(QStringLiteral("spnWPM")));
}

void TestSpeedRhythm::unitSwitchBackConvertsNothing()
{
    // Read with Wpm=1, 63 already becomes 65.
    openWith("[General]\nParisSpeed=63\n[Settings]\nWpm=1\n");
    QCOMPARE(value(QStringLiteral("spnBpm")), 65);

    clickTab(PreferencesPageIndex);
    // Going back to letters per minute keeps 65 and converts nothing.
    clickBox(QStringLiteral("rbtBpm"));

    QVERIFY(!m_engine->model().speedInWpm());
    QCOMPARE(value(QStringLiteral("spnBpm")), 65);
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSoll"))->text().toInt(), 65);
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSollCpt"))->text(), QStringLiteral("LpM (set)"));
    for (const char* shown : {"spnBpm", "spnDeltaBpm", "spnFarnswBpm", "spnFrnStdBpM"})
        QVERIFY2(!spin(QLatin1String(shown))->isHidden(), shown);
    for (const char* hidden : {"spnWPM", "spnDeltaWpM", "spnFarnswWpm", "spnFrnStdWpM"})
        QVERIFY2(spin(QLatin1String(hidden))->isHidden(), hidden);
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpm"))->buddy(), spin(QStringLiteral("spnBpm")));
}

void TestSpeedRhythm::actualSpeedFollowsTheUnit()
{
    // Duration=3 keeps the run short; waitUntilIdle returns false if it does not end.
    openWith("[General]\nParisSpeed=60\n[Mode]\nDuration=3\n[Settings]\nWpm=0\n");
    QTest::mouseClick(control(QStringLiteral("btnStart")), Qt::LeftButton);
    QVERIFY(test::waitUntilIdle(*m_engine));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    auto* actual = control<QLabel>(QStringLiteral("lblBpmIst"));
    const int lettersPerMinute = actual->text().toInt();
    QVERIFY(lettersPerMinute > 0);

    clickTab(PreferencesPageIndex);
    clickBox(QStringLiteral("rbtWpm"));
    // In WpM the measured figure is shown converted with lpmToWpm.
    QCOMPARE(actual->text().toInt(), lpmToWpm(lettersPerMinute));
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmIstCpt"))->text(), QStringLiteral("WpM (actual speed)"));

    // Back in letters per minute the figure is five times the words, not the figure it was.
    clickBox(QStringLiteral("rbtBpm"));
    // Back in LpM the shown value is five times the word figure, so any fraction lost by the
    // rounding stays lost.
    QCOMPARE(actual->text().toInt(), 5 * lpmToWpm(lettersPerMinute));
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmIstCpt"))->text(), QStringLiteral("LpM (actual speed)"));
}

// ---- the standard Farnsworth speed ----

void TestSpeedRhythm::standardFarnsworthPair_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // empty: only the file
    QTest::addColumn<int>("lpm");
    QTest::addColumn<int>("wpm");

    const QByteArray lpm("[Settings]\nWpm=0\n");
    const QByteArray wpm("[Settings]\nWpm=1\n");
    // A value read from the file is rounded to a multiple of five: 47 becomes 45, i.e. 9 WpM.
    QTest::newRow("47 read becomes 45") << "[Rhythm]\nFarnswStandard=47\n" + lpm << QString() << QString() << 45 << 9;
    // Each digit is taken over at once: a first 4 is below the range and comes back as the minimum.
    QTest::newRow("first digit 4") << lpm << "spnFrnStdBpM"
                                   << "4" << 30 << 6;
    // The "4" comes back as 30, the "7" lands after it, and 307 then snaps to 305, i.e. 61 WpM.
    QTest::newRow("4 then 7") << lpm << "spnFrnStdBpM"
                              << "47" << 305 << 61;
    QTest::newRow("first digit 9") << lpm << "spnFrnStdBpM"
                                   << "9" << 30 << 6;
    // In the WpM field 1 is below the range and comes back as the minimum of 6 words, which is 30
    // letters.
    QTest::newRow("WpM 1 comes back as 6") << wpm << "spnFrnStdWpM"
                                           << "1" << 30 << 6;
    QTest::newRow("WpM 7") << wpm << "spnFrnStdWpM"
                           << "7" << 35 << 7;
}

void TestSpeedRhythm::standardFarnsworthPair()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, lpm);
    QFETCH(int, wpm);

    openWith(file);
    // An empty `typed` marks a row that checks only what the file gave.
    if (!typed.isEmpty()) {
        clickTab(PreferencesPageIndex);
        retype(field, typed);
    }

    QCOMPARE(value(QStringLiteral("spnFrnStdBpM")), lpm);
    QCOMPARE(value(QStringLiteral("spnFrnStdWpM")), wpm);
}

// ---- rhythm fields ----

void TestSpeedRhythm::rhythmDefaultsOnDoubleClick_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Rhythm>("after");

    // A double-click resets only its own field: ratio to 50, dash to 300, letter space to 300 and
    // word space to 700, while the others keep the file's values.
    QTest::newRow("ratio") << "spnRatio" << Rhythm{50, 400, 400, 800};
    QTest::newRow("dash") << "spnStrLg" << Rhythm{60, 300, 400, 800};
    QTest::newRow("letter space") << "spnZA" << Rhythm{60, 400, 300, 800};
    QTest::newRow("word space") << "spnWA" << Rhythm{60, 400, 400, 700};
}

void TestSpeedRhythm::rhythmDefaultsOnDoubleClick()
{
    QFETCH(QString, field);
    QFETCH(Rhythm, after);

    openWith("[Rhythm]\nExpert=1\nRatio=60\nDashLength=400\nCharSpace=400\nWordSpace=800\nFarnsworth=0\n");
    QCOMPARE(rhythm(), (Rhythm{60, 400, 400, 800}));
    // Cleared first, so the later check proves that the double-click itself asked for new timing.
    m_engine->sequencer().RecomputeTiming = false;
    doubleClick(field);

    QCOMPARE(rhythm(), after);
    // A reset field does not switch Farnsworth on.
    QVERIFY(!control<QCheckBox>(QStringLiteral("ckbLerngerecht"))->isChecked());
    // The next element is keyed with it.
    QVERIFY(m_engine->sequencer().RecomputeTiming);
    const RhythmInputs& inputs = m_engine->model().rhythmInputs();
    QCOMPARE((Rhythm{inputs.ratio, inputs.dashLength, inputs.charSpace, inputs.wordSpace}), after);
}

void TestSpeedRhythm::ratioLeavesFarnsworthOn()
{
    openWith("[Rhythm]\nExpert=1\nFarnsworth=1\n");
    m_engine->sequencer().RecomputeTiming = false;
    // Changing the ratio keeps ckbLerngerecht checked, passes 70 to the model and asks for new
    // timing.
    retype(QStringLiteral("spnRatio"), QStringLiteral("70"));

    QVERIFY(control<QCheckBox>(QStringLiteral("ckbLerngerecht"))->isChecked());
    QCOMPARE(m_engine->model().rhythmInputs().ratio, 70);
    QVERIFY(m_engine->sequencer().RecomputeTiming);
}

void TestSpeedRhythm::farnsworthSwitch_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("charSpace");
    QTest::addColumn<int>("wordSpace");
    QTest::addColumn<int>("letterGap");

    // At 25 letters per minute with characters at 60 the spacing stretches; at 100 the standard spacing holds.
    QTest::newRow("box, in effect") << "ckbLerngerecht" << 25 << 1398 << 3262 << 1158;
    QTest::newRow("label, in effect") << "lblLerngerecht" << 25 << 1398 << 3262 << 1158;
    QTest::newRow("box, faster than the characters") << "ckbLerngerecht" << 100 << 300 << 700 << 120;
}

void TestSpeedRhythm::farnsworthSwitch()
{
    QFETCH(QString, clicked);
    QFETCH(int, speed);
    QFETCH(int, charSpace);
    QFETCH(int, wordSpace);
    QFETCH(int, letterGap);

    openWith("[General]\nParisSpeed=" + QByteArray::number(speed) +
             "\n[Rhythm]\nExpert=1\nRatio=60\nDashLength=400\nCharSpace=400\nWordSpace=800\nFarnsworth=0\n"
             "FarnswSpeed=60\n");
    auto* box = control<QCheckBox>(QStringLiteral("ckbLerngerecht"));
    QVERIFY(!box->isChecked());
    QVERIFY(!spacingGreyed());

    // The label toggles the box like the box itself; the label gets a plain click because
    // clickBox's offset is meant for boxes.
    auto clickIt = [&] {
        if (clicked == QStringLiteral("lblLerngerecht"))
            QTest::mouseClick(control(clicked), Qt::LeftButton);
        else
            clickBox(clicked);
    };
    clickIt();

    QVERIFY(box->isChecked());
    // Checking shows ratio 50 and dash 300 with the computed spacing, greys the spacing fields and
    // leaves the ratio editable.
    QCOMPARE(rhythm(), (Rhythm{50, 300, charSpace, wordSpace}));
    QVERIFY(spacingGreyed());
    QVERIFY(spin(QStringLiteral("spnRatio"))->isEnabled());
    // Computed at once, not at the next element.
    QCOMPARE(m_engine->sequencer().Times.letterGap, letterGap);

    clickIt();

    QVERIFY(!box->isChecked());
    // Unchecking brings back the rhythm from the file and the normal text colour.
    QCOMPARE(rhythm(), (Rhythm{60, 400, 400, 800}));
    QVERIFY(!spacingGreyed());
    SpinSliderEdit* charSpaceField = spin(QStringLiteral("spnZA"));
    QCOMPARE(charSpaceField->palette().color(charSpaceField->foregroundRole()), windowText());
    // The sequencer's times are those that ComputeElementTimes gives for this speed and the
    // model's current inputs.
    QCOMPARE(m_engine->sequencer().Times, ComputeElementTimes(speed, m_engine->model().rhythmInputs()).times);
}

void TestSpeedRhythm::farnsworthOnWritesTheKeptRhythm()
{
    openWith("[General]\nParisSpeed=25\n[Rhythm]\nExpert=1\nRatio=60\nDashLength=400\nCharSpace=400\n"
             "WordSpace=800\nFarnsworth=0\n");
    clickBox(QStringLiteral("ckbLerngerecht"));
    // The window shows the Farnsworth spacing at 25 letters per minute.
    QCOMPARE(rhythm(), (Rhythm{50, 300, 1398, 3262}));

    // The file keeps the learner's rhythm, not the spacing Farnsworth shows.
    QVERIFY(m_window->close());
    const PracticeSettings written = loadPracticeSettings(settingsPath());
    QVERIFY(written.Farnsworth);
    // The file gets the Farnsworth flag, but the rhythm written is the one the learner set, not
    // the one shown.
    QCOMPARE((Rhythm{written.Ratio, written.DashLength, written.CharSpace, written.WordSpace}),
             (Rhythm{60, 400, 400, 800}));
}

void TestSpeedRhythm::reset_data()
{
    QTest::addColumn<QByteArray>("rhythmKeys");
    QTest::addColumn<bool>("farnsworthFirst");
    QTest::addColumn<Rhythm>("after");
    QTest::addColumn<bool>("farnsworthAfter");

    // The rows' keys end inside [Rhythm], so the Expert and Farnsworth keys appended in reset()
    // land in that section.
    const QByteArray own("Ratio=60\nDashLength=400\nCharSpace=400\nWordSpace=800\nFarnsworth=0\n");
    // The letter space's return to 300 switches Farnsworth off, which brings back the saved rhythm; only the
    // word space is reset after that.
    QTest::newRow("Farnsworth in effect")
        << "ParisSpeed=25\n[Rhythm]\n" + own << true << Rhythm{60, 400, 400, 700} << false;
    // Checked but not in effect: the spacing already shows the standard, so nothing switches it off.
    QTest::newRow("Farnsworth not in effect")
        << "ParisSpeed=100\n[Rhythm]\n" + own << true << Rhythm{50, 300, 300, 700} << true;
    // Without Farnsworth the reset gives all four standard values.
    QTest::newRow("Farnsworth off") << "ParisSpeed=25\n[Rhythm]\n" + own << false << Rhythm{50, 300, 300, 700} << false;
}

void TestSpeedRhythm::reset()
{
    QFETCH(QByteArray, rhythmKeys);
    QFETCH(bool, farnsworthFirst);
    QFETCH(Rhythm, after);
    QFETCH(bool, farnsworthAfter);

    openWith("[General]\n" + rhythmKeys + "Expert=1\nFarnswSpeed=90\nFarnswStandard=70\n[Settings]\nWpm=0\n");
    if (farnsworthFirst)
        clickBox(QStringLiteral("ckbLerngerecht"));
    // clickBox needs the button to be visible and enabled, which Expert=1 provides.
    clickBox(QStringLiteral("btnResetRhythm"));

    QCOMPARE(rhythm(), after);
    QCOMPARE(control<QCheckBox>(QStringLiteral("ckbLerngerecht"))->isChecked(), farnsworthAfter);
    QCOMPARE(spacingGreyed(), farnsworthAfter);
    // The standard Farnsworth speed of the preferences.
    QCOMPARE(value(QStringLiteral("spnFarnswBpm")), 70);
    QCOMPARE(m_engine->model().rhythmInputs().farnsworthSpeed, 70);
}

void TestSpeedRhythm::expertOffAndOn_data()
{
    QTest::addColumn<bool>("farnsworth");
    QTest::addColumn<int>("farnsworthSpeed");

    QTest::newRow("Farnsworth off") << false << 90;
    QTest::newRow("Farnsworth on") << true << 75;
}

void TestSpeedRhythm::expertOffAndOn()
{
    QFETCH(bool, farnsworth);
    QFETCH(int, farnsworthSpeed);

    openWith("[Rhythm]\nExpert=1\nRatio=60\nDashLength=400\nCharSpace=400\nWordSpace=800\nFarnsworth=" +
             QByteArray::number(farnsworth) + "\nFarnswSpeed=" + QByteArray::number(farnsworthSpeed) +
             "\nFarnswStandard=70\n[Settings]\nWpm=0\n");
    auto* box = control<QCheckBox>(QStringLiteral("ckbLerngerecht"));
    auto* expert = control<QCheckBox>(QStringLiteral("ckbExpert"));

    // Leaving expert mode hides the expert panel and the reset button.
    clickBox(QStringLiteral("ckbExpert"));
    QVERIFY(!expert->isChecked());
    QVERIFY(control(QStringLiteral("pnlExpert"))->isHidden());
    QVERIFY(control(QStringLiteral("btnResetRhythm"))->isHidden());
    // Outside expert mode: Farnsworth spacing at the standard speed.
    QVERIFY(box->isChecked());
    QCOMPARE(value(QStringLiteral("spnFarnswBpm")), 70);
    QVERIFY(m_engine->model().rhythmInputs().farnsworth);
    QCOMPARE(m_engine->model().rhythmInputs().farnsworthSpeed, 70);

    clickBox(QStringLiteral("ckbExpert"));
    QVERIFY(!control(QStringLiteral("pnlExpert"))->isHidden());
    QVERIFY(!control(QStringLiteral("btnResetRhythm"))->isHidden());
    // Back in expert mode the earlier Farnsworth choice and speed (75 or 90) return.
    QCOMPARE(box->isChecked(), farnsworth);
    QCOMPARE(value(QStringLiteral("spnFarnswBpm")), farnsworthSpeed);
    // Only with Farnsworth off do the fields show the file's rhythm; with it on the spacing is
    // computed.
    if (!farnsworth)
        QCOMPARE(rhythm(), (Rhythm{60, 400, 400, 800}));

    // Leaving expert mode again keeps the learner's choice in the file.
    clickBox(QStringLiteral("ckbExpert"));
    QVERIFY(m_window->close());
    // After expert mode is left a second time, the file keeps the expert choice in FarnswOldActive
    // and FarnswOld, while the live values are Farnsworth on at 70.
    const PracticeSettings written = loadPracticeSettings(settingsPath());
    QVERIFY(!written.Expert);
    QCOMPARE(written.FarnswOldActive, farnsworth);
    QCOMPARE(written.FarnswOld, farnsworthSpeed);
    QCOMPARE(written.FarnswSpeed, 70);
    QVERIFY(written.Farnsworth);
}

void TestSpeedRhythm::heardSpeedFollowsTheModel()
{
    // Outside expert mode Farnsworth spacing at 20 WpM is in effect at a set speed of 10 WpM.
    openWith("[General]\nParisSpeed=50\n[Rhythm]\nFarnswSpeed=100\n[Settings]\nLanguage=10000\nWpm=1\n");
    auto* heard = control<QLabel>(QStringLiteral("lblHeard"));
    // Only the text before the first line break is compared; the rest points to the Preferences
    // page.
    auto firstLine = [heard] { return heard->text().section(QLatin1Char('\n'), 0, 0); };
    QVERIFY(heard->isVisible());
    QVERIFY(control(QStringLiteral("pnlExpert"))->isHidden());
    QCOMPARE(firstLine(), QStringLiteral("Characters at 20 WpM, spaced for 10 WpM"));
    QVERIFY2(heard->text().contains(QStringLiteral("Preferences page")), qPrintable(heard->text()));
    QCOMPARE(heard->accessibleName(), QStringLiteral("What you hear"));

    // The learner sets the speed, then the unit and the language on the Preferences page.
    retype(QStringLiteral("spnWPM"), QStringLiteral("15"));
    QCOMPARE(firstLine(), QStringLiteral("Characters at 20 WpM, spaced for 15 WpM"));
    clickTab(PreferencesPageIndex);
    clickBox(QStringLiteral("rbtBpm"));
    // In letters per minute the same setting reads 100 and 75, five times 20 and 15.
    QCOMPARE(firstLine(), QStringLiteral("Characters at 100 LpM, spaced for 75 LpM"));
    clickBox(QStringLiteral("rbtDeutsch"));
    QCOMPARE(firstLine(), QStringLiteral("Zeichen mit 100 BpM, Pausen für 75 BpM"));
    QCOMPARE(heard->accessibleName(), QStringLiteral("Was Sie hören"));

    // At or above the character speed nothing is stretched.
    clickTab(MainPageIndex);
    retype(QStringLiteral("spnBpm"), QStringLiteral("120"));
    // At 120, above the character speed of 100, one speed is named for both.
    QCOMPARE(firstLine(), QStringLiteral("Zeichen und Pausen mit 120 BpM"));

    // Expert mode shows its fields instead.
    clickBox(QStringLiteral("ckbExpert"));
    QVERIFY(heard->isHidden());
    QVERIFY(control(QStringLiteral("pnlExpert"))->isVisible());
    clickBox(QStringLiteral("ckbExpert"));
    QVERIFY(heard->isVisible());
}

// ---- the speed during a run ----

void TestSpeedRhythm::speedButtonsDuringRun_data()
{
    // The three check states are written as SpeedVariation 0, 1 and 2.
    QTest::addColumn<Qt::CheckState>("variation");
    QTest::addColumn<bool>("followed");

    QTest::newRow("no variation") << Qt::Unchecked << true;
    QTest::newRow("variation once") << Qt::Checked << false;
    QTest::newRow("variation back and forth") << Qt::PartiallyChecked << false;
}

void TestSpeedRhythm::speedButtonsDuringRun()
{
    QFETCH(Qt::CheckState, variation);
    QFETCH(bool, followed);

    // 60 letters per minute: dots of 100 ms, dashes of 300; at 61 dots of 98 ms and dashes of 294. The
    // variation's target is the set speed, so it keeps the speed where it starts.
    openWith("[General]\nParisSpeed=60\nDeltaParis=60\nSpeedVariation=" +
             QByteArray::number(variation == Qt::Unchecked ? 0
                                : variation == Qt::Checked ? 1
                                                           : 2) +
             "\n[Mode]\nDuration=4\n[Settings]\nWpm=0\n");
    auto* speed = spin(QStringLiteral("spnBpm"));
    long long clickedAt = -1;
    int keyedAfter = 0;
    int shownAfter = 0;
    // After at least 12 marks the action clicks the up arrow from the event loop and reads the
    // keyed and shown speeds right after that click.
    whenTicked([&] { return m_audio->marks().size() >= 12; },
               [&] {
                   clickedAt = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->now()).count();
                   clickUpButton(speed);
                   keyedAfter = m_engine->sequencer().EffectiveSpeed;
                   shownAfter = control<QLabel>(QStringLiteral("lblBpmSoll"))->text().toInt();
               });
    QTest::mouseClick(control(QStringLiteral("btnStart")), Qt::LeftButton);
    QVERIFY(test::waitUntilIdle(*m_engine));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);

    QVERIFY(clickedAt >= 0);
    // The field steps to 61 in every row; only without variation do the keying and the label
    // follow it.
    QCOMPARE(speed->value(), 61);
    QCOMPARE(keyedAfter, followed ? 61 : 60);
    QCOMPARE(shownAfter, followed ? 61 : 60);
    if (!followed)
        return;
    // The element being keyed keeps its length; every later one is keyed at the new speed.
    int before = 0;
    int after = 0;
    // Marks that went down by the time of the click keep 100 or 300 ms; every later mark must be
    // 98 or 294 ms.
    for (const test::Mark& mark : m_audio->marks()) {
        const long long length = mark.up - mark.down;
        if (mark.down <= clickedAt) {
            QVERIFY2(length == 100 || length == 300, qPrintable(QString::number(length)));
            ++before;
        } else {
            QVERIFY2(length == 98 || length == 294, qPrintable(QString::number(length)));
            ++after;
        }
    }
    // Exactly the 12 marks seen at the tick started before the click, and some mark followed at
    // the new speed.
    QCOMPARE(before, 12);
    QVERIFY(after > 0);
}

void TestSpeedRhythm::uncheckingVariationWhileIdleTakesSetSpeed()
{
    // A run that varies the speed towards 90 leaves it where the variation took it.
    openWith("[General]\nParisSpeed=45\nDeltaParis=90\nDeltaSec=10\nSpeedVariation=1\n[Mode]\nDuration=15\n"
             "[Settings]\nWpm=0\n");
    QTest::mouseClick(control(QStringLiteral("btnStart")), Qt::LeftButton);
    QVERIFY(test::waitUntilIdle(*m_engine));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    QVERIFY(m_engine->sequencer().EffectiveSpeed > 45);

    // One click on the box leaves it fully unchecked, not partially checked.
    clickBox(QStringLiteral("ckbDeltaTempo"));
    QCOMPARE(control<QCheckBox>(QStringLiteral("ckbDeltaTempo"))->checkState(), Qt::Unchecked);

    // Unchecking while idle puts the keyed speed and the label back to the set 45 and asks for new
    // timing.
    QCOMPARE(m_engine->sequencer().EffectiveSpeed, 45);
    QCOMPARE(control<QLabel>(QStringLiteral("lblBpmSoll"))->text().toInt(), 45);
    QVERIFY(m_engine->sequencer().RecomputeTiming);
}

QTEST_MAIN(TestSpeedRhythm)
#include "tst_speedrhythm.moc"
