/*
 * Tests the mapping between PracticeSettings, the values a settings file holds, and PracticeModel,
 * in both directions. roundTrip reads each Case into otherwise default settings, applies them to a
 * fresh model, stores the model back and expects the file again, except for the fields
 * expectWritten says the model corrects. defaultsBothWays checks that default settings and a
 * default model map onto each other, and valuesInTheModel checks what the model holds after
 * reading one file.
 */
#include "core/session/PracticeModel.h"
#include "core/settings/PracticeSettingsMapping.h"
#include "core/settings/PracticeSettings.h"

#include <QTest>

using namespace piltrane;

namespace {

// How a row changes the settings read from a file, and what the file holds after the model wrote it back.
enum class Case
{
    WordsPerMinute,
    LettersPerMinuteRounded,
    SpeedOfTheFigureShown,
    OutOfRange,
    OwnRhythmWithoutFarnsworth,
    KeptRhythmUnderFarnsworth,
    ExpertKeptFarnsworth,
    GroupLengths,
    UnknownStates,
    FileMode,
    RandomPlainText,
    NewLesson,
    CharacterSets,
    Sound,
};

// Each Case changes only a few fields of default settings, as a file would hold them.
void read(Case c, PracticeSettings& s)
{
    switch (c) {
    case Case::WordsPerMinute:
        s.ParisSpeed = 100;
        s.DeltaParis = 150;
        s.FarnswSpeed = 90;
        return;
    case Case::LettersPerMinuteRounded:
        s.Wpm = false;
        s.ParisSpeed = 47;
        s.DeltaParis = 121;
        s.FarnswSpeed = 61;
        return;
    case Case::SpeedOfTheFigureShown:
        // 27 letters are 5 words per minute, as the 25 before: the twin has nothing to write back.
        s.ParisSpeed = 27;
        return;
    case Case::OutOfRange:
        s.Wpm = false;
        // Each is outside its range: 2000 letters per minute, 7000 Hz, a duration of 0 and 101
        // percent.
        s.ParisSpeed = 2000;
        s.Freq = 7000;
        s.Duration = 0;
        s.Percentage = 101;
        return;
    case Case::OwnRhythmWithoutFarnsworth:
        s.Expert = true;
        s.Farnsworth = false;
        s.Ratio = 40;
        s.DashLength = 350;
        s.CharSpace = 400;
        s.WordSpace = 900;
        return;
    case Case::KeptRhythmUnderFarnsworth:
        s.Expert = true;
        // Farnsworth stays at its default, on, so the ratio and dash read are the kept rhythm and
        // must come back as read.
        s.Ratio = 45;
        s.DashLength = 320;
        return;
    case Case::ExpertKeptFarnsworth:
        // The expert-mode Farnsworth choice kept while expert mode is off, as the model's kept
        // values hold it.
        s.FarnswOld = 120;
        s.FarnswOldActive = true;
        s.FarnswStandard = 75;
        return;
    case Case::GroupLengths:
        s.GrpLngMin = 7;
        // The shortest is read above the longest and follows it down, as expectWritten shows.
        s.GrpLngMax = 4;
        return;
    case Case::UnknownStates:
        // Values outside their known states.
        s.Timbre = 9;
        s.ShowOutput = 5;
        s.SpeedVariation = 7;
        return;
    case Case::FileMode:
        s.Groups = false;
        s.File = true;
        // Known states, so they come back as read.
        s.SpeedVariation = 2;
        s.ShowOutput = 1;
        return;
    case Case::RandomPlainText:
        s.Groups = false;
        s.PlainText = true;
        s.Normal = false;
        s.RandomText = true;
        return;
    case Case::NewLesson:
        s.AllChars = false;
        s.NewLesson = true;
        s.Lesson = 7;
        return;
    case Case::CharacterSets:
        s.Letters = "kmrs";
        s.CharSet1Chars = 5;
        s.CharSet2Chars = 24;
        return;
    case Case::Sound:
        s.Timbre = 1;
        s.RampMs = 0;
        s.Band.On = true;
        s.Band.SnrDb = 3;
        return;
    }
}

// Names only the fields the model changes; every other Case leaves the file as the expected
// result.
void expectWritten(Case c, PracticeSettings& s)
{
    switch (c) {
    case Case::LettersPerMinuteRounded:
        // 47 letters per minute round to 45, while the variation target 121 and the Farnsworth
        // speed 61 are written back as read.
        s.ParisSpeed = 45;
        return; // only the set speed, by its WpM twin
    case Case::OutOfRange:
        // Each value is clamped to the end of its range.
        s.ParisSpeed = 600;
        s.Freq = 6600;
        s.Duration = 1;
        s.Percentage = 100;
        return;
    case Case::GroupLengths:
        s.GrpLngMin = 4;
        return;
    case Case::UnknownStates:
        // Unknown states fall back to their defaults.
        s.Timbre = 3;
        s.ShowOutput = 0;
        s.SpeedVariation = 0;
        return;
    default:
        return;
    }
}

} // namespace

Q_DECLARE_METATYPE(Case)

class tst_PracticeSettingsMapping : public QObject
{
    Q_OBJECT

private slots:
    void defaultsBothWays();
    void roundTrip_data();
    void roundTrip();
    void valuesInTheModel();
};

void tst_PracticeSettingsMapping::defaultsBothWays()
{
    // A first start: the file's defaults and the model's are the same values.
    PracticeModel fresh;
    PracticeSettings written;
    storeModelInSettings(fresh, written);
    // The whole struct is compared, so a stray change in any field fails.
    QCOMPARE(written, PracticeSettings{});

    PracticeModel read;
    applySettingsToModel(PracticeSettings{}, read);
    PracticeSettings again;
    storeModelInSettings(read, again);
    QCOMPARE(again, PracticeSettings{});
}

void tst_PracticeSettingsMapping::roundTrip_data()
{
    QTest::addColumn<Case>("which");
    QTest::newRow("words per minute") << Case::WordsPerMinute;
    QTest::newRow("letters per minute, speed rounded on reading") << Case::LettersPerMinuteRounded;
    QTest::newRow("speed of the words-per-minute figure shown stays") << Case::SpeedOfTheFigureShown;
    QTest::newRow("out of range") << Case::OutOfRange;
    QTest::newRow("own rhythm without Farnsworth") << Case::OwnRhythmWithoutFarnsworth;
    QTest::newRow("kept rhythm under Farnsworth") << Case::KeptRhythmUnderFarnsworth;
    QTest::newRow("Farnsworth kept outside expert mode") << Case::ExpertKeptFarnsworth;
    QTest::newRow("shortest group follows the longest down") << Case::GroupLengths;
    QTest::newRow("states the file does not name") << Case::UnknownStates;
    QTest::newRow("file mode, variation once, echo per character") << Case::FileMode;
    QTest::newRow("plain text at random") << Case::RandomPlainText;
    QTest::newRow("new characters of lesson 7") << Case::NewLesson;
    QTest::newRow("character sets") << Case::CharacterSets;
    QTest::newRow("timbre, ramp, band conditions") << Case::Sound;
}

void tst_PracticeSettingsMapping::roundTrip()
{
    QFETCH(Case, which);
    PracticeSettings file;
    read(which, file);
    PracticeModel model;
    applySettingsToModel(file, model);
    PracticeSettings written;
    storeModelInSettings(model, written);
    // Starting from the file means every field expectWritten does not name must survive the round
    // trip.
    PracticeSettings expected = file;
    expectWritten(which, expected);
    QCOMPARE(written, expected);
}

void tst_PracticeSettingsMapping::valuesInTheModel()
{
    PracticeSettings file;
    file.Wpm = false;
    file.ParisSpeed = 47;
    file.Expert = true;
    file.Ratio = 45;
    file.SpeedVariation = 1;
    file.Groups = false;
    file.PlainText = true;
    file.FromFirstLesson = true;
    file.AllChars = false;
    file.Lesson = 30;
    PracticeModel model;
    applySettingsToModel(file, model);
    // 47 is read as 45 even though the file keeps letters per minute.
    QCOMPARE(model.speed(), 45);
    QVERIFY(!model.speedInWpm());
    // SpeedVariation 1 reads as continuous variation.
    QCOMPARE(model.variationMode(), SpeedVariationMode::Continuous);
    QCOMPARE(model.mode(), PracticeMode::PlainText);
    QCOMPARE(model.lessonMode(), LessonMode::UpTo);
    // Lesson 30 is clamped to 18, and the lesson to run follows.
    QCOMPARE(model.lesson(), 18);
    QCOMPARE(model.runLesson(), 18);
    // Farnsworth spacing is on: the ratio read is in effect and is also the kept one.
    QVERIFY(model.farnsworth());
    QCOMPARE(model.rhythm().ratio, 45);
    QCOMPARE(model.keptRhythm().ratio, 45);
    // The default Farnsworth speed of 60 lies above the speed 45, so the spacing takes effect.
    QVERIFY(model.farnsworthInEffect(model.speed()));
}

QTEST_GUILESS_MAIN(tst_PracticeSettingsMapping)
#include "tst_practicesettingsmapping.moc"
