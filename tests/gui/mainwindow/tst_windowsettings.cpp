/*
 * Tests the settings file that the main window reads at start and writes on closing. Each test
 * writes a file into the fixture's settings folder, or leaves it out, then opens the window. It
 * then checks what the controls, the audio output or the collected messages show. Writing is
 * checked by closing the window and reading the file back, either with loadPracticeSettings or as
 * raw bytes. Messages are caught by replacing the window's showMessage hook. When a message is
 * expected during start, the hook is installed through openWindow's setup callback so that it is
 * in place before reading begins.
 */
#include "gui/mainwindow/TfrmCW.h"

#include "core/keying/AudioOutput.h"
#include "core/settings/PracticeSettings.h"
#include "core/settings/SettingsLocation.h"
#include "core/settings/SettingsStore.h"
#include "gui/widgets/SpinSliderEdit.h"
#include "support/FileSizeLimit.h"
#include "support/MainWindowTest.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace piltrane;
using piltrane::test::readAll;
using piltrane::test::writeAll;

namespace {

/// Settings that differ from every default where the controls allow it, and that the controls keep as they
/// are: speeds in multiples of five (the words-per-minute fields round to them), ranges respected, one button
/// per group.
PracticeSettings changedSettings()
{
    // Starts from the defaults, so any field not set below keeps its default.
    // closingWritesWhatTheControlsHold compares the whole struct after a round trip through the
    // window, so every value set here must come back from the controls unchanged.
    PracticeSettings s;
    s.ParisSpeed = 100;
    s.DeltaParis = 50;
    s.DeltaSec = 90;
    s.Freq = 700;
    // 2 puts ckbDeltaTempo into its partly checked state, as the "SpeedVariation 2" row of
    // controlsShowTheFile shows.
    s.SpeedVariation = 2;
    s.NoDiacriticUmlaut = true;
    s.Groups = false;
    // Plain text: a lesson mode allows it, where it would turn letter groups into five-character groups.
    s.PlainText = true;
    s.Normal = false;
    s.RandomText = true;
    s.Filter = false;
    s.AllChars = false;
    s.FromFirstLesson = true;
    s.Lesson = 7;
    s.Mixed = false;
    s.Separated = true;
    s.Percentage = 35;
    s.Duration = 120;
    s.Edited = true;
    s.GrpLngMin = 3;
    s.GrpLngMax = 7;
    // 1 checks ckbMitlesen, per the "ShowOutput 1" row.
    s.ShowOutput = 1;
    s.Expert = true;
    // Below the ratio field's range: the field shows 10, the value as read goes back while Farnsworth is on.
    s.Ratio = 5;
    s.DashLength = 320;
    s.CharSpace = 400;
    s.WordSpace = 900;
    s.Farnsworth = true;
    s.FarnswSpeed = 80;
    s.FarnswStandard = 90;
    s.FarnswOld = 77;
    s.FarnswOldActive = true;
    s.Letters = QByteArrayLiteral("abcdefgh");
    s.Diacritics = QByteArrayLiteral("\xE4\xF6");
    s.Numbers = QByteArrayLiteral("123");
    s.Punctuation = QByteArrayLiteral(".,");
    s.Prosigns = QByteArrayLiteral("~");
    // 3 sets bits 0 and 1 of the first set's mask, the two bits that the CharSet1Chars rows tie to
    // ckbBu1 and ckbUml1.
    s.CharSet1Chars = 3;
    s.CharSet2Chars = 28;
    // Only two lesson entries are changed, the first and one further in, so the round trip also
    // covers lesson entries past the first.
    s.Lessons[0].Ltr = QByteArrayLiteral("xyz");
    s.Lessons[17].Spc = QByteArrayLiteral("?");
    s.Language = 0;
    s.Scandinavian = true;
    s.HintsOn = false;
    s.SortFiltered = false;
    s.SoundCardAddr = 0x220;
    s.Timbre = 4;
    s.RampMs = 3;
    return s;
}

} // namespace

class TestWindowSettings : public piltrane::test::MainWindowTest
{
    Q_OBJECT

private slots:
    void cleanup();

    void controlsShowTheFile_data();
    void controlsShowTheFile();
    void categoryHistoryHoldsTheText();
    void timbreFollowsTheFile_data();
    void timbreFollowsTheFile();
    void timbreFollowsTheModel_data();
    void timbreFollowsTheModel();
    void liveRampFollowsTheFile_data();
    void liveRampFollowsTheFile();
    void closingWritesWhatTheControlsHold();
    void saveOnExitOffWritesNothing();
    void failedWriteLeavesFilesAndTells_data();
    void failedWriteLeavesFilesAndTells();
    void fileNameInAnyCase_data();
    void fileNameInAnyCase();
    void failedWriteNamesTheReason_data();
    void failedWriteNamesTheReason();
    void oversizedFileIsRefusedAndTold();
    void overlongTextIsCutAndToldOnce();
    void readOnlyProgramFolderHandsOverToTheConfigFolder();
    void ratioChangedUnderFarnsworthIsKept_data();
    void ratioChangedUnderFarnsworthIsKept();

private:
    // The path the window is expected to use. controlsShowTheFile checks that the window's own
    // settingsPath agrees with it.
    QString settingsPath() { return QDir(settingsFolder()).filePath(QLatin1String(SettingsFileName)); }
    QVariant shown(const QString& name) const;
    void retype(const QString& name, const QString& text);
};

// Qt Test runs this after each test function and after each data row, so every row opens its own
// window.
void TestWindowSettings::cleanup()
{
    closeWindow();
}

// What the learner sees of a control: a spin edit's number, a check box's state, whether a radio button is
// chosen, a combo box's text, else whether it shows.
QVariant TestWindowSettings::shown(const QString& name) const
{
    // Each cast below is tried in turn, and the first widget type that matches decides what is
    // returned.
    QWidget* widget = control(name);
    if (auto* spin = qobject_cast<SpinSliderEdit*>(widget))
        return spin->value();
    // Returned as int so it compares equal to the int columns that the data rows build from
    // Qt::CheckState.
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        return static_cast<int>(box->checkState());
    if (auto* radio = qobject_cast<QRadioButton*>(widget))
        return radio->isChecked();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    // Used for panels, labels and plain buttons. isHidden reads the widget's own hidden flag, so a
    // control on a tab that is not shown still counts as showing.
    return !widget->isHidden();
}

void TestWindowSettings::controlsShowTheFile_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    // A default-constructed QByteArray is null, which the test reads as having no file at all, as
    // distinct from an empty file.
    const QByteArray none;
    const int unchecked = Qt::Unchecked;
    const int checked = Qt::Checked;
    const int greyed = Qt::PartiallyChecked;
    // First start: the defaults, not the design values of the form.
    QTest::newRow("first start: speed") << none << "spnBpm" << QVariant(25);
    // The WpM field shows the speed divided by five: 25 / 5 = 5.
    QTest::newRow("first start: speed in WpM") << none << "spnWPM" << QVariant(5);
    QTest::newRow("first start: variation target") << none << "spnDeltaBpm" << QVariant(25);
    QTest::newRow("first start: variation period") << none << "spnDeltaSek" << QVariant(60);
    QTest::newRow("first start: tone") << none << "spnTon" << QVariant(666);
    QTest::newRow("first start: no variation") << none << "ckbDeltaTempo" << QVariant(unchecked);
    QTest::newRow("first start: groups") << none << "rbtGruppen" << QVariant(true);
    QTest::newRow("first start: mixed sets") << none << "rbtGemischt" << QVariant(true);
    QTest::newRow("first start: share") << none << "spnAnteil" << QVariant(20);
    QTest::newRow("first start: all characters") << none << "rbtAlle" << QVariant(true);
    QTest::newRow("first start: lesson") << none << "spnLekt" << QVariant(1);
    QTest::newRow("first start: duration") << none << "spnGruppenZahl" << QVariant(60);
    QTest::newRow("first start: English") << none << "rbtEnglisch" << QVariant(true);
    QTest::newRow("first start: WpM") << none << "rbtWpm" << QVariant(true);
    QTest::newRow("first start: not BpM") << none << "rbtBpm" << QVariant(false);
    QTest::newRow("first start: saw") << none << "rbtTon3" << QVariant(true);
    QTest::newRow("first start: Farnsworth") << none << "ckbLerngerecht" << QVariant(checked);
    QTest::newRow("first start: no echo") << none << "ckbMitlesen" << QVariant(unchecked);
    QTest::newRow("first start: save on exit") << none << "ckbSaveOnExit" << QVariant(checked);
    QTest::newRow("first start: diacritics") << none << "cmbUml" << QVariant(QStringLiteral("äöü"));
    QTest::newRow("first start: no expert panel") << none << "pnlExpert" << QVariant(false);

    // The speed's WpM twin rounds it to five times its value, unless it already shows that value.
    QTest::newRow("ParisSpeed 63") << QByteArray("[General]\nParisSpeed=63\n") << "spnBpm" << QVariant(65);
    // 63 / 5 = 12.6 rounds to 13 words per minute, and 13 × 5 = 65 is then written back into the
    // speed field.
    QTest::newRow("ParisSpeed 63 in WpM") << QByteArray("[General]\nParisSpeed=63\n") << "spnWPM" << QVariant(13);
    // 27 / 5 = 5.4 rounds to 5, which the WpM field already shows after start. It therefore sends
    // nothing back, and the speed stays at 27.
    QTest::newRow("ParisSpeed 27") << QByteArray("[General]\nParisSpeed=27\n") << "spnBpm" << QVariant(27);
    // Section and key names match in any case, and a leading $ reads the value as hexadecimal: $64
    // gives 100.
    QTest::newRow("ParisSpeed hex") << QByteArray("[general]\nparisspeed=$64\n") << "spnBpm" << QVariant(100);
    // A value that is not a number leaves the default of 25.
    QTest::newRow("ParisSpeed not a number") << QByteArray("[General]\nParisSpeed=fast\n") << "spnBpm" << QVariant(25);
    // A value outside the field's range is clamped to it: 20 shows as the minimum, 30.
    QTest::newRow("Freq below range") << QByteArray("[General]\nFreq=20\n") << "spnTon" << QVariant(30);
    // The box has three states: 1 checks it and 2 greys it.
    QTest::newRow("SpeedVariation 1") << QByteArray("[General]\nSpeedVariation=1\n") << "ckbDeltaTempo"
                                      << QVariant(checked);
    QTest::newRow("SpeedVariation 2") << QByteArray("[General]\nSpeedVariation=2\n") << "ckbDeltaTempo"
                                      << QVariant(greyed);
    // A minimum above the maximum is brought down to it, so both fields show 4.
    QTest::newRow("GrpLngMin above max: min")
        << QByteArray("[Mode]\nGrpLngMin=8\nGrpLngMax=4\n") << "spnGrpMin" << QVariant(4);
    QTest::newRow("GrpLngMin above max: max")
        << QByteArray("[Mode]\nGrpLngMin=8\nGrpLngMax=4\n") << "spnGrpMax" << QVariant(4);
    QTest::newRow("Percentage above range") << QByteArray("[Mode]\nPercentage=150\n") << "spnAnteil" << QVariant(100);
    // Edited=1 makes the lblE label show.
    QTest::newRow("Edited") << QByteArray("[Mode]\nEdited=1\n") << "lblE" << QVariant(true);
    // Two buttons of one group marked: the later key wins; none marked: none is chosen.
    QTest::newRow("Groups and PlainText: plain text")
        << QByteArray("[Mode]\nGroups=1\nPlainText=1\n") << "rbtKlartext" << QVariant(true);
    QTest::newRow("Groups and PlainText: no groups")
        << QByteArray("[Mode]\nGroups=1\nPlainText=1\n") << "rbtGruppen" << QVariant(false);
    // With Mixed=0 and no other draw button marked, neither rbtGemischt nor rbtMenge1 is chosen.
    QTest::newRow("no draw button: mixed") << QByteArray("[Mode]\nMixed=0\n") << "rbtGemischt" << QVariant(false);
    QTest::newRow("no draw button: set 1") << QByteArray("[Mode]\nMixed=0\n") << "rbtMenge1" << QVariant(false);
    QTest::newRow("ShowOutput 1") << QByteArray("[Info]\nShowOutput=1\n") << "ckbMitlesen" << QVariant(checked);
    QTest::newRow("ShowOutput 2") << QByteArray("[Info]\nShowOutput=2\n") << "ckbMitlesen" << QVariant(greyed);
    // 7 is not a value the box takes, so it keeps the partly checked state it has in the form.
    // First start shows it unchecked, because that value comes from the defaults.
    QTest::newRow("ShowOutput 7 keeps the design state")
        << QByteArray("[Info]\nShowOutput=7\n") << "ckbMitlesen" << QVariant(greyed);
    // The expert panel and its reset button show only with Expert=1. At first start the panel is
    // hidden.
    QTest::newRow("Expert shows the panel") << QByteArray("[Rhythm]\nExpert=1\n") << "pnlExpert" << QVariant(true);
    QTest::newRow("Expert shows the reset") << QByteArray("[Rhythm]\nExpert=1\n") << "btnResetRhythm" << QVariant(true);
    // 5 is below the ratio field's minimum, so the field shows 10.
    QTest::newRow("Ratio 5 shows 10") << QByteArray("[Rhythm]\nExpert=1\nRatio=5\n") << "spnRatio" << QVariant(10);
    // Without Expert, the field shows 50 rather than the file's 70.
    QTest::newRow("Ratio without Expert") << QByteArray("[Rhythm]\nRatio=70\n") << "spnRatio" << QVariant(50);
    // 63 / 5 = 12.6 shows rounded to 13 on the Farnsworth WpM field.
    QTest::newRow("FarnswStandard in WpM")
        << QByteArray("[Rhythm]\nFarnswStandard=63\n") << "spnFrnStdWpM" << QVariant(13);
    QTest::newRow("Letters") << QByteArray("[CharacterSet]\nLetters=abc\n") << "cmbBu"
                             << QVariant(QStringLiteral("abc"));
    QTest::newRow("Letters empty") << QByteArray("[CharacterSet]\nLetters=\n") << "cmbBu" << QVariant(QString());
    // The raw bytes are read as Windows-1252 and shown as Unicode text.
    QTest::newRow("Diacritics in Windows-1252")
        << QByteArray("[CharacterSet]\nDiacritics=\xE4\xDF\n") << "cmbUml" << QVariant(QStringLiteral("äß"));
    // 33 is 100001 in binary. Bit 0 is set, so ckbBu1 is ticked; bit 1 is clear, so ckbUml1 is
    // not.
    QTest::newRow("CharSet1Chars bit 0 of 33")
        << QByteArray("[CharacterSet]\nCharSet1Chars=33\n") << "ckbBu1" << QVariant(checked);
    QTest::newRow("CharSet1Chars bit 1 of 33")
        << QByteArray("[CharacterSet]\nCharSet1Chars=33\n") << "ckbUml1" << QVariant(unchecked);
    // 16 sets only bit 4, which ticks ckbSonder2 and leaves ckbZi2 unticked.
    QTest::newRow("CharSet2Chars 16") << QByteArray("[CharacterSet]\nCharSet2Chars=16\n") << "ckbSonder2"
                                      << QVariant(checked);
    QTest::newRow("CharSet2Chars 16: no numbers")
        << QByteArray("[CharacterSet]\nCharSet2Chars=16\n") << "ckbZi2" << QVariant(unchecked);
    // Language 0 chooses German, and an unknown value such as 5 gives English.
    QTest::newRow("Language 0") << QByteArray("[Settings]\nLanguage=0\n") << "rbtDeutsch" << QVariant(true);
    QTest::newRow("Language 5 is English") << QByteArray("[Settings]\nLanguage=5\n") << "rbtEnglisch" << QVariant(true);
    // German does not force BpM: Wpm=1 still chooses rbtWpm.
    QTest::newRow("German with WpM") << QByteArray("[Settings]\nLanguage=0\nWpm=1\n") << "rbtWpm" << QVariant(true);
    QTest::newRow("Wpm 0") << QByteArray("[Settings]\nWpm=0\n") << "rbtBpm" << QVariant(true);
    QTest::newRow("SaveOnExit 0") << QByteArray("[Settings]\nSaveOnExit=0\n") << "ckbSaveOnExit" << QVariant(unchecked);
    QTest::newRow("HintsOn 0") << QByteArray("[Settings]\nHintsOn=0\n") << "ckbHint" << QVariant(unchecked);
    // A timbre outside the buttons' values keeps the default sawtooth button.
    QTest::newRow("Timbre 9 keeps saw") << QByteArray("[Settings]\nTimbre=9\n") << "rbtTon3" << QVariant(true);
    QTest::newRow("Timbre 1") << QByteArray("[Settings]\nTimbre=1\n") << "rbtTon1" << QVariant(true);
    // The explicit length keeps the leading NUL byte, where the C-string constructor would stop at
    // once. Taking 24 of the literal's bytes leaves off its final newline. The broken section and
    // key lines leave the default speed.
    QTest::newRow("damaged file") << QByteArray("\0\x01\xFF[General\nParisSpeed\n=\n", 24) << "spnBpm" << QVariant(25);
}

void TestWindowSettings::controlsShowTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    // Rows without a file start with no settings file at all.
    if (!file.isNull())
        QVERIFY(writeAll(settingsPath(), file));
    openWindow();
    // The window must have found the file at the path the test wrote before its controls are
    // compared.
    QCOMPARE(m_window->settingsPath(), settingsPath());
    QCOMPARE(shown(name), expected);
}

void TestWindowSettings::categoryHistoryHoldsTheText()
{
    QVERIFY(writeAll(settingsPath(), "[CharacterSet]\nNumbers=12345\n"));
    openWindow();
    auto* numbers = control<QComboBox>(QStringLiteral("cmbZi"));
    // The combo box's history holds the file's text as its one and only item.
    QCOMPARE(numbers->count(), 1);
    QCOMPARE(numbers->itemText(0), QStringLiteral("12345"));
}

void TestWindowSettings::timbreFollowsTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Timbre>("timbre");

    QTest::newRow("sine") << QByteArray("[Settings]\nTimbre=1\n") << Timbre::Sine;
    QTest::newRow("rect") << QByteArray("[Settings]\nTimbre=4\n") << Timbre::Rect;
    // Out-of-range values such as 9 and 0 leave the default sawtooth in the audio output as well
    // as on the buttons.
    QTest::newRow("9 keeps saw") << QByteArray("[Settings]\nTimbre=9\n") << Timbre::Sawtooth;
    QTest::newRow("0 keeps saw") << QByteArray("[Settings]\nTimbre=0\n") << Timbre::Sawtooth;
}

void TestWindowSettings::timbreFollowsTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(Timbre, timbre);

    QVERIFY(writeAll(settingsPath(), file));
    openWindow();
    QCOMPARE(m_audio->timbre(), timbre);
}

void TestWindowSettings::timbreFollowsTheModel_data()
{
    QTest::addColumn<Timbre>("timbre");
    QTest::addColumn<QString>("button");

    QTest::newRow("sine") << Timbre::Sine << "rbtTon1";
    QTest::newRow("triangle") << Timbre::Triangle << "rbtTon2";
    QTest::newRow("rect") << Timbre::Rect << "rbtTon4";
}

void TestWindowSettings::timbreFollowsTheModel()
{
    QFETCH(Timbre, timbre);
    QFETCH(QString, button);

    openWindow();
    // Sawtooth is the default, so each row moves away from it.
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtTon3"))->isChecked());
    // The timbre is set through the model, not the button, and both the button group and the audio
    // output must follow the model.
    m_engine->model().setTimbre(static_cast<int>(timbre));
    QVERIFY(control<QRadioButton>(button)->isChecked());
    QVERIFY(!control<QRadioButton>(QStringLiteral("rbtTon3"))->isChecked());
    QCOMPARE(m_audio->timbre(), timbre);
}

void TestWindowSettings::liveRampFollowsTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("rampMs");

    // A file without a [Sound] section leaves the default ramp of 5.
    QTest::newRow("none: default") << QByteArray("[Settings]\nTimbre=1\n") << 5.0;
    QTest::newRow("hard edges") << QByteArray("[Sound]\nRampMs=0\n") << 0.0;
    QTest::newRow("12 ms") << QByteArray("[Sound]\nRampMs=12\n") << 12.0;
    // The ramp read is clamped to the range 0 to MaxLiveRampMs: -3 gives 0, and a very large value
    // gives the maximum.
    QTest::newRow("negative") << QByteArray("[Sound]\nRampMs=-3\n") << 0.0;
    QTest::newRow("absurd") << QByteArray("[Sound]\nRampMs=2000000000\n") << double(MaxLiveRampMs);
}

void TestWindowSettings::liveRampFollowsTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(double, rampMs);

    QVERIFY(writeAll(settingsPath(), file));
    openWindow();
    QCOMPARE(m_audio->rampMs(), rampMs);
}

void TestWindowSettings::closingWritesWhatTheControlsHold()
{
    // Lines of our own and of others that the program does not know stay where they are.
    QVERIFY(writeAll(settingsPath(), "; kept comment\r\n[General]\r\nUnknownKey=1\r\n[Elsewhere]\r\nfoo=bar\r\n"));
    // savePracticeSettings writes the changed settings into the file beside the foreign lines. The
    // window reads them at start and writes them back on closing.
    const PracticeSettings written = changedSettings();
    QVERIFY(savePracticeSettings(settingsPath(), written));

    openWindow();
    // Ratio 5 shows as the field's minimum, 10. The comparison after closing still expects 5,
    // because with Farnsworth on the value read goes back to the file.
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnRatio"))->value(), 10);
    QVERIFY(m_window->close());

    // The whole struct must come back unchanged, which turns every field of changedSettings into a
    // round-trip check.
    QCOMPARE(loadPracticeSettings(settingsPath()), written);
    const QByteArray raw = readAll(settingsPath());
    // Foreign lines keep their place and their CRLF line ends.
    QVERIFY(raw.startsWith("; kept comment\r\n[General]\r\n"));
    QVERIFY(raw.contains("UnknownKey=1"));
    QVERIFY(raw.contains("[Elsewhere]\r\nfoo=bar"));
}

void TestWindowSettings::saveOnExitOffWritesNothing()
{
    const QByteArray before("[General]\nParisSpeed=100\n[Settings]\nSaveOnExit=1\n");
    QVERIFY(writeAll(settingsPath(), before));
    openWindow();
    clickTab(PreferencesPageIndex);
    auto* saveOnExit = control<QCheckBox>(QStringLiteral("ckbSaveOnExit"));
    // A real click, so the change goes through the box's signal just as the learner's click would.
    QTest::mouseClick(saveOnExit, Qt::LeftButton);
    QVERIFY(!saveOnExit->isChecked());
    // A changed tone that must not reach the file.
    control<SpinSliderEdit>(QStringLiteral("spnTon"))->setValue(800);

    QVERIFY(m_window->close());
    // The file is byte for byte the same, SaveOnExit=1 included: with saving off, not even that
    // choice is written.
    QCOMPARE(readAll(settingsPath()), before);
}

void TestWindowSettings::failedWriteLeavesFilesAndTells_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("message"); // %1: the file

    QTest::newRow("English") << false
                             << QStringLiteral(
                                    "Unable to save settings.\nFile: %1\nReason: The folder does not exist.");
    QTest::newRow("German") << true
                            << QStringLiteral("Einstellungen konnten nicht gespeichert werden.\nDatei: %1\n"
                                              "Grund: Den Ordner gibt es nicht.");
}

void TestWindowSettings::failedWriteLeavesFilesAndTells()
{
    QFETCH(bool, german);
    QFETCH(QString, message);

    // The settings folder is a regular file: no file can be made in it, whoever runs the test.
    QTemporaryDir dir;
    // The "folder" is a file with contents of its own, so the test can check afterwards that it
    // was left untouched.
    const QString notAFolder = QDir(dir.path()).filePath(QStringLiteral("notAFolder"));
    const QByteArray contents("[General]\nParisSpeed=100\n");
    QVERIFY(writeAll(notAFolder, contents));
    useSettingsFolder(notAFolder);
    openWindow();
    QStringList messages;
    // Set after openWindow, because no message is expected during start here, only on closing.
    m_window->showMessage = [&messages](const QString& text) { messages << text; };
    // Choosing German switches the language of the message given on closing, which is what the
    // German row expects.
    if (german) {
        clickTab(PreferencesPageIndex);
        auto* germanButton = control<QRadioButton>(QStringLiteral("rbtDeutsch"));
        QTest::mouseClick(germanButton, Qt::LeftButton, {}, QPoint(8, germanButton->height() / 2));
        QVERIFY(germanButton->isChecked());
    }

    // Leaving goes on all the same; the message names the file and why it could not be written.
    QVERIFY(m_window->close());
    // Exactly one message, naming the file inside the folder path with the platform's separators.
    QCOMPARE(messages, QStringList{message.arg(QDir::toNativeSeparators(QDir(notAFolder).filePath(SettingsFileName)))});
    QCOMPARE(readAll(notAFolder), contents);
    // The temporary folder holds only its one entry, so the failed save left no other file beside
    // it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"notAFolder"});
}

void TestWindowSettings::fileNameInAnyCase_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("capitals, as copied from Windows") << "PILTRANE2.INI";
    QTest::newRow("lower case") << "piltrane2.ini";
}

void TestWindowSettings::fileNameInAnyCase()
{
    QFETCH(QString, name);

    const QString path = QDir(settingsFolder()).filePath(name);
    QVERIFY(writeAll(path, "[General]\nParisSpeed=100\n"));
    openWindow();
    // The window finds the file whatever the case of its name, and reports that exact path.
    QCOMPARE(m_window->settingsPath(), path);
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnBpm"))->value(), 100);
    auto* tone = control<SpinSliderEdit>(QStringLiteral("spnTon"));
    // Click into the inner line edit, select all with Ctrl+A and type 800, as the learner would.
    QTest::mouseClick(tone->findChild<QLineEdit*>(), Qt::LeftButton);
    QTest::keyClick(tone, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(tone, QStringLiteral("800"));

    // Written back under the name it was found by, with no second file beside it.
    QVERIFY(m_window->close());
    QCOMPARE(loadPracticeSettings(path).Freq, 800);
    // Hidden files are listed too, so a leftover temporary or second settings file would fail the
    // comparison.
    QCOMPARE(QDir(settingsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

void TestWindowSettings::failedWriteNamesTheReason_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder in the file's place") << "folder"
                                                  << "There is no regular file there but a folder or a device.";
    QTest::newRow("larger than may be written") << "file size limit"
                                                << "The file would be too large for this disk.";
}

void TestWindowSettings::failedWriteNamesTheReason()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);

    QStringList messages;
    // A folder with the settings file's name stands where the file would be.
    if (how == "folder")
        QVERIFY(QDir(settingsFolder()).mkdir(QLatin1String(SettingsFileName)));
    // The hook is installed through openWindow's callback, before the window starts, so the
    // message given while reading is caught.
    openWindow(
        [&messages](TfrmCW& window) { window.showMessage = [&messages](const QString& text) { messages << text; }; });
    if (how == "folder") {
        // Read as a file that cannot be read, which is told at start as well.
        QTRY_COMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith("The settings file \"" + QDir::toNativeSeparators(settingsPath()) +
                                        "\" cannot be read"),
                 qPrintable(messages[0]));
        // Cleared so that only the message from closing is compared below.
        messages.clear();
    }
    {
        // The optional lives only inside this block, so the limit object exists just around the
        // close. 64 is passed to it, and active() confirms it took hold.
        std::optional<piltrane::test::FileSizeLimit> limit;
        if (how == "file size limit") {
            limit.emplace(64);
            QVERIFY(limit->active());
        }
        QVERIFY(m_window->close());
    }
    // One message, naming the native path and the reason that the row expects.
    QCOMPARE(messages, QStringList{QStringLiteral("Unable to save settings.\nFile: %1\nReason: %2")
                                       .arg(QDir::toNativeSeparators(settingsPath()), reason)});
}

void TestWindowSettings::oversizedFileIsRefusedAndTold()
{
    // Sparse: it costs no disk space.
    QVERIFY(writeAll(settingsPath(), "[General]\r\nParisSpeed=100\r\n"));
    // One byte over MaxIniFileBytes is enough for the window to refuse the file.
    QVERIFY(QFile::resize(settingsPath(), MaxIniFileBytes + 1));
    QStringList messages;
    openWindow(
        [&messages](TfrmCW& window) { window.showMessage = [&messages](const QString& text) { messages << text; }; });
    // QTRY_COMPARE lets the event loop run until the start message arrives.
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages[0], QStringLiteral("The settings file \"%1\" is larger than 64 MB and is not read: Piltrane "
                                         "starts with the default settings and does not overwrite the file.")
                              .arg(QDir::toNativeSeparators(settingsPath())));
    // The file is not read, so the speed keeps its default of 25 instead of the file's 100.
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnBpm"))->value(), 25);

    QVERIFY(m_window->close());
    // Closing leaves the file at its size, and the second message says why it was not saved.
    QCOMPARE(QFileInfo(settingsPath()).size(), MaxIniFileBytes + 1);
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[1].endsWith("Reason: The existing file could not be read; it stays as it is."),
             qPrintable(messages[1]));
}

void TestWindowSettings::overlongTextIsCutAndToldOnce()
{
    // 6 × 6000 = 36000 characters, beyond the 32767 that the message names.
    const QByteArray letters = QByteArray("etaoin").repeated(6000);
    // Language=0 makes the message come in German.
    QVERIFY(writeAll(settingsPath(), "[CharacterSet]\r\nLetters=" + letters + "\r\n[Settings]\r\nLanguage=0\r\n"));
    QStringList messages;
    openWindow(
        [&messages](TfrmCW& window) { window.showMessage = [&messages](const QString& text) { messages << text; }; });
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages[0], QStringLiteral("Der Wert von Letters in der Einstellungsdatei ist länger als 32767 Zeichen; "
                                         "nur die ersten 32767 werden übernommen."));
    // The combo box holds only the first MaxCategoryTextLength characters.
    QCOMPARE(control<QComboBox>(QStringLiteral("cmbBu"))->currentText().size(), MaxCategoryTextLength);

    // Written back as it was cut, without a second word about it.
    QVERIFY(m_window->close());
    // Writing the cut text back gives no second message.
    QCOMPARE(messages.size(), 1);
    // The file now holds the first MaxCategoryTextLength characters of the original text.
    QCOMPARE(loadPracticeSettings(settingsPath()).Letters, letters.left(MaxCategoryTextLength));
}

void TestWindowSettings::readOnlyProgramFolderHandsOverToTheConfigFolder()
{
    // A program installed in a folder the learner may not write, with settings beside it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath("program");
    QVERIFY(QDir().mkpath(program));
    const QString programFile = QDir(program).filePath(SettingsFileName);
    const QByteArray installed("[General]\r\nParisSpeed=100\r\n");
    QVERIFY(writeAll(programFile, installed));
    // The old value is kept so the end of the test can restore it. qgetenv tells an unset variable
    // (null) from an empty one.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // Points the configuration folder into the temporary folder, so the handover writes nowhere
    // outside it. The check below makes sure the change took effect.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    const QString configFile = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                   .filePath(QLatin1String(SettingsFileName));
    QVERIFY(configFile.startsWith(dir.path()));
    // The second argument false is the read-only case this test is about. The end of the test sets
    // an empty folder with true.
    SettingsStore::setProgramFolder(program, false);
    // Builds the window by hand instead of through openWindow. It clears the settings folder so
    // the store chooses the location itself, and installs the message hook before show so that
    // start messages are caught.
    const auto start = [this](QStringList& messages) {
        SettingsStore::setSettingsFolder({});
        m_clock = std::make_unique<VirtualClock>();
        m_audio = std::make_unique<piltrane::test::RecordingOutput>();
        m_engine = std::make_unique<TrainerEngine>(*m_clock, *m_audio);
        m_window = std::make_unique<TfrmCW>(*m_engine);
        m_window->showMessage = [&messages](const QString& text) { messages << text; };
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    };

    QStringList messages;
    start(messages);
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages[0], QStringLiteral("The folder \"%1\" is read-only. The settings were read from there and are "
                                         "saved here from now on:\n%2")
                              .arg(QDir::toNativeSeparators(program), QDir::toNativeSeparators(configFile)));
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnBpm"))->value(), 100);
    control<SpinSliderEdit>(QStringLiteral("spnTon"))->setValue(800);
    QVERIFY(m_window->close());
    // The file beside the program stays as installed. The configuration file gets both the speed
    // read from the program folder and the changed tone.
    QCOMPARE(readAll(programFile), installed);
    QCOMPARE(loadPracticeSettings(configFile).ParisSpeed, 100);
    QCOMPARE(loadPracticeSettings(configFile).Freq, 800);
    // The window is destroyed before the second start builds a new one.
    m_window.reset();

    // Told once: the next start reads the configuration folder without a word.
    QStringList again;
    start(again);
    // The second start reads the tone saved in the configuration folder and names that file as its
    // settings path.
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnTon"))->value(), 800);
    QCOMPARE(m_window->settingsPath(), configFile);
    QVERIFY(m_window->close());
    // No message on the second start.
    QVERIFY(again.isEmpty());

    // Restores the program folder and the environment for the tests that run after this one in the
    // same process.
    SettingsStore::setProgramFolder({}, true);
    if (configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", configHome);
}

void TestWindowSettings::retype(const QString& name, const QString& text)
{
    auto* field = control<SpinSliderEdit>(name);
    // Only a field the learner could reach may be typed into, and the field's name is printed if
    // it cannot be reached.
    QVERIFY2(field->isVisible() && field->isEnabled(), qPrintable(name));
    QTest::mouseClick(field->findChild<QLineEdit*>(), Qt::LeftButton);
    // Ctrl+A selects the field's text so that the typed text replaces it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

void TestWindowSettings::ratioChangedUnderFarnsworthIsKept_data()
{
    QTest::addColumn<bool>("switchOnByHand"); // Farnsworth read from the file, or ticked by the learner
    QTest::addColumn<QByteArray>("ratio");

    // In the first row the box starts ticked from the file. In the second the file has
    // Farnsworth=0 and the box is clicked on.
    QTest::newRow("Farnsworth from the file") << false << QByteArray("70");
    QTest::newRow("Farnsworth ticked by hand") << true << QByteArray("35");
}

void TestWindowSettings::ratioChangedUnderFarnsworthIsKept()
{
    QFETCH(bool, switchOnByHand);
    QFETCH(QByteArray, ratio);

    // One folder for both starts.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    useSettingsFolder(dir.path());
    // Expert shows the ratio field, and Farnsworth is written as 0 or 1 depending on the row.
    QVERIFY(
        writeAll(settingsPath(), QByteArray("[Rhythm]\r\nExpert=1\r\nRatio=60\r\nDashLength=400\r\nCharSpace=400\r\n"
                                            "WordSpace=800\r\nFarnsworth=")
                                     .append(switchOnByHand ? "0" : "1")
                                     .append("\r\n")));
    openWindow();
    auto* farnsworth = control<QCheckBox>(QStringLiteral("ckbLerngerecht"));
    if (switchOnByHand) {
        QTest::mouseClick(farnsworth, Qt::LeftButton, {}, QPoint(6, farnsworth->height() / 2));
        QVERIFY(farnsworth->isChecked());
    }
    // The ratio is typed while Farnsworth is on.
    retype(QStringLiteral("spnRatio"), QString::fromLatin1(ratio));
    // Typing the ratio leaves Farnsworth on.
    QVERIFY(farnsworth->isChecked());
    QVERIFY(m_window->close());

    // The ratio the learner set and saw; the rhythm kept for Farnsworth off stays as it was.
    const PracticeSettings written = loadPracticeSettings(settingsPath());
    // The saved ratio is the one typed, while dash length, character space and word space keep the
    // file's 400, 400 and 800.
    QCOMPARE(written.Ratio, ratio.toInt());
    QCOMPARE(written.DashLength, 400);
    QCOMPARE(written.CharSpace, 400);
    QCOMPARE(written.WordSpace, 800);
    QVERIFY(written.Farnsworth);

    // useSettingsFolder is called again after closeWindow so that the second start reads the same
    // temporary folder.
    closeWindow();
    useSettingsFolder(dir.path());
    openWindow();
    // The second start shows the ratio that was saved.
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnRatio"))->value(), ratio.toInt());
    // Switching Farnsworth off brings back the learner's rhythm with the ratio last set.
    farnsworth = control<QCheckBox>(QStringLiteral("ckbLerngerecht"));
    QTest::mouseClick(farnsworth, Qt::LeftButton, {}, QPoint(6, farnsworth->height() / 2));
    QVERIFY(!farnsworth->isChecked());
    // With Farnsworth off, the rhythm fields show the file's values again, and the ratio stays as
    // typed.
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnRatio"))->value(), ratio.toInt());
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnStrLg"))->value(), 400);
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnZA"))->value(), 400);
    QCOMPARE(control<SpinSliderEdit>(QStringLiteral("spnWA"))->value(), 800);
}

QTEST_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
