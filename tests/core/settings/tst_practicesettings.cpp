/*
 * Tests how practice settings are loaded from, written into and saved to an INI file on disk,
 * including defaults, the read rules for each key, and the exact bytes of a new file. Each test
 * builds settings or raw file bytes, passes them through one of the settings functions (load,
 * read, write, save or readSettingsFile), and checks the resulting values or the bytes left on
 * disk. The data-driven tests pair a _data slot that fills named rows with a slot of the same name
 * that fetches them. The failure tests check that a refused save keeps the old bytes and reports a
 * reason.
 */
#include "core/files/WriteFailure.h"
#include "core/files/IniFile.h"
#include "core/settings/PracticeSettings.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <random>

#include <unistd.h>

using namespace piltrane;
using piltrane::test::FileSizeLimit;
using piltrane::test::readAll;
using piltrane::test::writeAll;

// Needed so QTest::addColumn and QFETCH can carry these types as row values; both appear as
// columns below.
Q_DECLARE_METATYPE(piltrane::PracticeSettings)
Q_DECLARE_METATYPE(piltrane::WriteFailureReason)

namespace {

// The settings as a file of their own: a readable picture for comparisons.
QByteArray asFile(const PracticeSettings& settings)
{
    // Writing into an empty IniFile and serializing gives a text form of every written key, so a
    // failing QCOMPARE prints two readable files instead of an opaque mismatch.
    IniFile file;
    writePracticeSettings(file, settings);
    return file.serialize();
}

// The text comparison runs first for its readable output; the == check then catches any difference
// the serialized text does not show. QCOMPARE returns from the test on failure, so the second
// check only runs after the first passes. The do/while(false) wrapper lets the macro stand as a
// single statement, for example after an unbraced if.
#define COMPARE_SETTINGS(actual, expected)                                                                             \
    do {                                                                                                               \
        QCOMPARE(asFile(actual), asFile(expected));                                                                    \
        QVERIFY((actual) == (expected));                                                                               \
    } while (false)

// Every key away from its default.
PracticeSettings changedSettings()
{
    PracticeSettings s;
    s.WindowMax = true;
    s.ParisSpeed = 63;
    s.DeltaParis = 120;
    s.DeltaSec = 300;
    s.Freq = 750;
    s.SpeedVariation = 2;
    s.NoDiacriticUmlaut = true;
    s.Groups = false;
    s.EasyGroups = true;
    s.SyntheticCalls = true;
    s.PlainText = true;
    s.Normal = false;
    s.Filter = false;
    s.RandomText = true;
    s.File = true;
    s.AllChars = false;
    s.FromFirstLesson = true;
    s.NewLesson = true;
    s.Lesson = 18;
    s.CharSet1Selected = true;
    s.CharSet2Selected = true;
    s.Separated = true;
    s.Mixed = false;
    s.Percentage = 0;
    s.Duration = 3600;
    s.Edited = true;
    s.GrpLngMin = 3;
    s.GrpLngMax = 12;
    s.ShowOutput = 1;
    s.Expert = true;
    s.Ratio = 5;
    s.DashLength = 900;
    s.CharSpace = 65535;
    s.WordSpace = 301;
    s.Farnsworth = false;
    s.FarnswSpeed = 75;
    s.FarnswStandard = 90;
    s.FarnswOld = 45;
    s.FarnswOldActive = true;
    // The value holds an equals sign and quotes, so a round trip shows that the writer and reader
    // keep such characters inside a value.
    s.Letters = "abc=\"x\"";
    s.Diacritics = "\xE4\xF6\xFC\xDF\xE6\xF8\xE5";
    s.Numbers = "13579";
    s.Punctuation = "?=/";
    s.Prosigns = "~>";
    s.CharSet1Chars = 31;
    s.CharSet2Chars = 0;
    for (int n = 0; n < SettingsLessonCount; ++n) {
        // Every lesson gets its own first letter plus '=' and '"', so a row written under the
        // wrong lesson number or cut at the equals sign would show up.
        s.Lessons[n].Ltr = QByteArray(1, char('a' + n)) + "=\"";
        s.Lessons[n].Num = QByteArray::number(n % 10);
        // Odd lessons get one byte and even ones stay empty, so both empty and non-empty values
        // must survive the round trip.
        s.Lessons[n].Spc = n % 2 ? QByteArray("\xE4") : QByteArray();
    }
    s.Language = 0;
    s.Scandinavian = true;
    s.SaveOnExit = false;
    s.HintsOn = false;
    s.SortFiltered = false;
    s.SoundCardAddr = 0x220;
    s.Timbre = 1;
    s.Wpm = false;
    s.RampMs = 0;
    s.CopyCheckOpenAtRunEnd = true;
    // Positional aggregate initialization fills the first eleven members of the band conditions in
    // their declaration order; the later members are set by name below.
    s.Band = {true, false, -3, 2400, false, 25, 60, true, -450, 40, -20};
    s.Band.Qrn = true;
    s.Band.QrnRatePerMin = 300;
    s.Band.QrnLevelDb = -20;
    s.Band.Flutter = true;
    s.Band.FlutterRateHz = 40;
    s.Band.FlutterDepthPct = 5;
    s.Band.Chirp = true;
    s.Band.ChirpHz = -200;
    s.Band.ChirpSettleMs = 200;
    s.Band.Fist = true;
    s.Band.FistDeviationPct = 30;
    s.Band.FistRatioTenths = 20;
    s.Band.FistLetterGapPct = 200;
    return s;
}

} // namespace

// Each private slot runs as one test function; a slot ending in _data fills the rows for the slot
// of the same name and runs before it.
class TestPracticeSettings : public QObject
{
    Q_OBJECT

private slots:
    void firstStartWithoutFileGivesEveryDefault();
    void defaultLessonsHoldEveryCharacterOnce();
    void roundTrip_data();
    void roundTrip();
    void newFileHasEveryKeyInOrderAndForm();
    void readRules_data();
    void readRules();
    void soundCardAddrIsWrittenInDollarForm_data();
    void soundCardAddrIsWrittenInDollarForm();
    void writesIntoAnExistingFileInPlace();
    void laterBandConditionsAreWrittenOnceUsed();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void fileThatCouldNotBeReadIsNotReplaced();
    void failedSaveNamesTheReason_data();
    void failedSaveNamesTheReason();
    void overlongCategoryTextsAreCutAndNamed();
    void damagedFileReadsWhatParsesAndKeepsTheRest_data();
    void damagedFileReadsWhatParsesAndKeepsTheRest();
    void copyCheckOpensAtRunEndInANewFile_data();
    void copyCheckOpensAtRunEndInANewFile();
};

void TestPracticeSettings::firstStartWithoutFileGivesEveryDefault()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Piltrane2.ini");
    const PracticeSettings s = loadPracticeSettings(path);
    // Loading a missing file must not create it; only a save writes to disk.
    QVERIFY(!QFile::exists(path));

    QCOMPARE(s.ParisSpeed, 25);
    QCOMPARE(s.DeltaParis, 25);
    QCOMPARE(s.DeltaSec, 60);
    QCOMPARE(s.Freq, 666);
    QCOMPARE(s.SpeedVariation, 0);
    QVERIFY(s.Groups && !s.EasyGroups && !s.SyntheticCalls && !s.PlainText && !s.RandomText && !s.File);
    QVERIFY(s.Mixed && !s.Separated && !s.CharSet1Selected && !s.CharSet2Selected);
    QCOMPARE(s.Percentage, 20);
    QVERIFY(s.AllChars && !s.FromFirstLesson && !s.NewLesson);
    QCOMPARE(s.Lesson, 1);
    QCOMPARE(s.Duration, 60);
    QVERIFY(s.Normal && s.Filter && !s.Edited && !s.NoDiacriticUmlaut);
    QCOMPARE(s.GrpLngMin, 5);
    QCOMPARE(s.GrpLngMax, 5);
    QCOMPARE(s.ShowOutput, 0);
    QVERIFY(!s.Expert);
    QCOMPARE(s.Ratio, 50);
    QCOMPARE(s.DashLength, 300);
    QCOMPARE(s.CharSpace, 300);
    QCOMPARE(s.WordSpace, 700);
    QVERIFY(s.Farnsworth);
    QCOMPARE(s.FarnswSpeed, 60);
    QCOMPARE(s.FarnswStandard, 60);
    QCOMPARE(s.FarnswOld, 60);
    QVERIFY(!s.FarnswOldActive);
    QCOMPARE(s.Letters, QByteArray("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(s.Diacritics, QByteArray("\xE4\xF6\xFC"));
    QCOMPARE(s.Numbers, QByteArray("0123456789"));
    QCOMPARE(s.Punctuation, QByteArray(".,/=?"));
    QCOMPARE(s.Prosigns, QByteArray("~"));
    QCOMPARE(s.CharSet1Chars, 1);
    QCOMPARE(s.CharSet2Chars, 12);
    // LessonRow is compared as letters, numbers and other characters, in that order.
    QCOMPARE(s.Lessons[0], (LessonRow{"elv", "0", ">"}));
    QCOMPARE(s.Lessons[5], (LessonRow{"r", "", "/?"}));
    QCOMPARE(s.Lessons[17], (LessonRow{"", "16", ""}));
    QCOMPARE(s.Language, quint16(10000));
    QVERIFY(!s.Scandinavian && s.SaveOnExit && s.HintsOn && s.SortFiltered && s.Wpm);
    QCOMPARE(s.SoundCardAddr, 904);
    QCOMPARE(s.Timbre, 3);
    QCOMPARE(s.RampMs, 5);
}

// Concatenating every row's parts and sorting them turns the check into a string comparison: equal
// strings prove each character appears exactly once, with nothing missing and nothing doubled.
void TestPracticeSettings::defaultLessonsHoldEveryCharacterOnce()
{
    QByteArray letters;
    QByteArray numbers;
    QByteArray others;
    for (const LessonRow& row : defaultLessonRows()) {
        // Each part of a default lesson row holds at most three characters.
        QVERIFY(row.Ltr.size() <= 3 && row.Num.size() <= 3 && row.Spc.size() <= 3);
        letters += row.Ltr;
        numbers += row.Num;
        others += row.Spc;
    }
    std::sort(letters.begin(), letters.end());
    std::sort(numbers.begin(), numbers.end());
    std::sort(others.begin(), others.end());
    QCOMPARE(letters, QByteArray("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(numbers, QByteArray("0123456789"));
    // The expected characters are sorted as well, since the order within the literal has no
    // meaning.
    QByteArray expectedOthers(">=*&/?%~,.");
    std::sort(expectedOthers.begin(), expectedOthers.end());
    QCOMPARE(others, expectedOthers);
}

void TestPracticeSettings::roundTrip_data()
{
    QTest::addColumn<PracticeSettings>("written");
    QTest::addColumn<PracticeSettings>("expected");

    QTest::newRow("defaults") << PracticeSettings() << PracticeSettings();

    PracticeSettings changed = changedSettings();
    PracticeSettings changedRead = changed;
    // WindowMax reaches the file but the reader skips it, so it comes back as its default.
    changedRead.WindowMax = false; // written, never read
    QTest::newRow("every key changed") << changed << changedRead;

    // Same file as the row above but with Expert off; the reader then ignores the four rhythm
    // values in the file and returns the standard 50, 300, 300 and 700.
    PracticeSettings beginner = changed;
    beginner.Expert = false;
    PracticeSettings beginnerRead = changedRead;
    beginnerRead.Expert = false;
    beginnerRead.Ratio = 50;
    beginnerRead.DashLength = 300;
    beginnerRead.CharSpace = 300;
    beginnerRead.WordSpace = 700;
    QTest::newRow("outside expert mode the rhythm reads as the standard one") << beginner << beginnerRead;
}

void TestPracticeSettings::roundTrip()
{
    QFETCH(PracticeSettings, written);
    QFETCH(PracticeSettings, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Piltrane2.ini");
    QString error;
    // QVERIFY2 prints the save's error text if it fails, instead of a bare false.
    QVERIFY2(savePracticeSettings(path, written, &error), qPrintable(error));
    const PracticeSettings read = loadPracticeSettings(path);
    COMPARE_SETTINGS(read, expected);
}

void TestPracticeSettings::newFileHasEveryKeyInOrderAndForm()
{
    // The full default file: every section and key in the order the writer produces it, including
    // the band-condition keys that are always written; the later groups (Qrn, Flutter, Chirp,
    // Fist) do not appear at their defaults.
    QByteArray expected = R"([General]
WindowMax=0
ParisSpeed=25
DeltaParis=25
DeltaSec=60
Freq=666
SpeedVariation=0

[Mode]
Groups=1
SyntheticCalls=0
PlainText=0
Normal=1
Filter=1
RandomText=0
File=0
Lesson=1
AllChars=1
FromFirstLesson=0
NewLesson=0
Edited=0
CharSet1Selected=0
CharSet2Selected=0
Separated=0
Mixed=1
Percentage=20
Duration=60
EasyGroups=0
NoDiacriticUmlaut=0
GrpLngMin=5
GrpLngMax=5

[Info]
ShowOutput=0

[Rhythm]
Expert=0
Ratio=50
DashLength=300
CharSpace=300
WordSpace=700
Farnsworth=1
FarnswSpeed=60
FarnswStandard=60
FarnswOld=60
FarnswOldActive=0

[CharacterSet]
Letters=abcdefghijklmnopqrstuvwxyz
Diacritics=<umlauts>
Numbers=0123456789
Punctuation=.,/=?
Prosigns=~
Lesson1Ltr=elv
Lesson1Num=0
Lesson1Spc=>
Lesson2Ltr=asq
Lesson2Num=
Lesson2Spc=
Lesson3Ltr=t
Lesson3Num=2
Lesson3Spc==
Lesson4Ltr=oc
Lesson4Num=
Lesson4Spc=*
Lesson5Ltr=d
Lesson5Num=5
Lesson5Spc=&
Lesson6Ltr=r
Lesson6Num=
Lesson6Spc=/?
Lesson7Ltr=i
Lesson7Num=9
Lesson7Spc=%
Lesson8Ltr=gx
Lesson8Num=
Lesson8Spc=
Lesson9Ltr=f
Lesson9Num=4
Lesson9Spc=
Lesson10Ltr=jn
Lesson10Num=
Lesson10Spc=~
Lesson11Ltr=u
Lesson11Num=7
Lesson11Spc=
Lesson12Ltr=h
Lesson12Num=
Lesson12Spc=,
Lesson13Ltr=
Lesson13Num=8
Lesson13Spc=.
Lesson14Ltr=kb
Lesson14Num=
Lesson14Spc=
Lesson15Ltr=p
Lesson15Num=3
Lesson15Spc=
Lesson16Ltr=my
Lesson16Num=
Lesson16Spc=
Lesson17Ltr=zw
Lesson17Num=
Lesson17Spc=
Lesson18Ltr=
Lesson18Num=16
Lesson18Spc=
CharSet1Chars=1
CharSet2Chars=12

[Settings]
Language=10000
Wpm=1
SaveOnExit=1
HintsOn=1
SortFiltered=1
SoundCardAddr=$388
Timbre=3
Scandinavian=0

[Sound]
RampMs=5

[CopyCheck]
OpenAtRunEnd=0

[BandConditions]
On=0
Noise=1
SnrDb=10
BandwidthHz=500
Fading=1
FadingDepthDb=10
FadingPeriodS=10
Qrm=0
QrmOffsetHz=250
QrmWpm=25
QrmLevelDb=-6
)";
    // The literal uses plain newlines and an ASCII placeholder; the replacements turn it into CRLF
    // line ends and the raw non-ASCII bytes the writer emits. The placeholder holds no newline, so
    // the order of the two replacements does not matter.
    expected.replace("\n", "\r\n").replace("<umlauts>", "\xE4\xF6\xFC");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Piltrane2.ini");
    QVERIFY(savePracticeSettings(path, PracticeSettings()));
    QCOMPARE(readAll(path), expected);
}

void TestPracticeSettings::readRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<PracticeSettings>("expected");

    // d stays at every default; e is reset to d before each group of rows, so changes meant for
    // one group do not leak into the next.
    const PracticeSettings d;
    PracticeSettings e;

    e = d;
    e.SoundCardAddr = 904;
    // Both the $ and the 0x prefix read as hexadecimal: 0x388 = 3*256 + 8*16 + 8 = 904.
    QTest::newRow("SoundCardAddr $388") << QByteArray("[Settings]\nSoundCardAddr=$388\n") << e;
    QTest::newRow("SoundCardAddr 0x388") << QByteArray("[Settings]\nSoundCardAddr=0x388\n") << e;
    // A plain decimal is read as decimal: 544 = 0x220.
    e.SoundCardAddr = 0x220;
    QTest::newRow("SoundCardAddr decimal") << QByteArray("[Settings]\nSoundCardAddr=544\n") << e;

    e = d;
    e.Language = 0;
    QTest::newRow("Language 0 is German") << QByteArray("[Settings]\nLanguage=0\n") << e;
    // Any Language value other than 0 that the reader cannot use falls back to the default 10000;
    // 65536 would wrap to 0 in a quint16, yet it still reads as the default, not as 0.
    QTest::newRow("Language 1 reads as English") << QByteArray("[Settings]\nLanguage=1\n") << d;
    QTest::newRow("Language 65536 reads as English") << QByteArray("[Settings]\nLanguage=65536\n") << d;
    QTest::newRow("Language -1 reads as English") << QByteArray("[Settings]\nLanguage=-1\n") << d;
    QTest::newRow("Language no number reads as English") << QByteArray("[Settings]\nLanguage=de\n") << d;

    // With Expert=0 the rhythm keys are skipped however odd their values, so every rhythm field
    // keeps its default.
    QTest::newRow("outside expert mode the rhythm keys are not read")
        << QByteArray("[Rhythm]\nExpert=0\nRatio=5\nDashLength=900\nCharSpace=1\nWordSpace=2\n") << d;
    e = d;
    e.Expert = true;
    e.Ratio = 5;
    e.DashLength = 900;
    // With Expert=1 the values are taken as written, with no range clamp; CharSpace and WordSpace
    // are absent, so they keep their defaults.
    QTest::newRow("in expert mode the rhythm keys are read unclamped")
        << QByteArray("[Rhythm]\nExpert=1\nRatio=5\nDashLength=900\n") << e;

    e = d;
    e.Lessons[0].Ltr = "abcde";
    e.Lessons[2].Num = "9";
    e.Lessons[2].Spc = "=";
    e.Lessons[3].Spc = "";
    // Lesson1Ltr is cut from seven to its first five characters; "Lesson3Spc==" splits at the
    // first '=' into the value "="; an explicitly empty Lesson4Spc stays empty instead of taking
    // its default "*"; absent keys keep their defaults.
    QTest::newRow("lesson values: cut to five, missing ones default, empty ones empty")
        << QByteArray("[CharacterSet]\nLesson1Ltr=abcdefg\nLesson3Num=9\nLesson3Spc==\nLesson4Spc=\n") << e;

    e = d;
    e.SpeedVariation = -1;
    e.ShowOutput = 7;
    e.Timbre = 9;
    // The reader keeps these out-of-range values unchanged; the row's name leaves their handling
    // to the window.
    QTest::newRow("states and timbre as read; the window ignores what it cannot show")
        << QByteArray("[General]\nSpeedVariation=-1\n[Info]\nShowOutput=7\n[Settings]\nTimbre=9\n") << e;

    e = d;
    e.GrpLngMin = 8;
    e.GrpLngMax = 4;
    e.EasyGroups = true;
    // A minimum above the maximum and two radio options both on are kept exactly as read.
    QTest::newRow("group lengths and radio groups as read; the window settles them")
        << QByteArray("[Mode]\nGrpLngMin=8\nGrpLngMax=4\nGroups=1\nEasyGroups=1\n") << e;

    QTest::newRow("WindowMax is never read") << QByteArray("[General]\nWindowMax=1\n") << d;

    // Every value sits at an accepted end of its range; the matching row below moves each one step
    // past that end.
    e = d;
    e.Band.Qrn = true;
    e.Band.QrnRatePerMin = 1;
    e.Band.QrnLevelDb = 10;
    e.Band.Flutter = true;
    e.Band.FlutterRateHz = 5;
    e.Band.FlutterDepthPct = 100;
    e.Band.Chirp = true;
    e.Band.ChirpHz = 200;
    e.Band.ChirpSettleMs = 5;
    QTest::newRow("crashes, flutter and chirp at the ends of their ranges")
        << QByteArray("[BandConditions]\nQrn=1\nQrnRatePerMin=1\nQrnLevelDb=10\nFlutter=1\nFlutterRateHz=5\n"
                      "FlutterDepthPct=100\nChirp=1\nChirpHz=200\nChirpSettleMs=5\n")
        << e;
    // Each value one step outside its range (rate 0, level 11, flutter rate 41, depth 4, chirp
    // -201, settle 4) falls back to its own default, while the switches are still read as on.
    e = d;
    e.Band.Qrn = true;
    e.Band.Flutter = true;
    e.Band.Chirp = true;
    QTest::newRow("crash, flutter and chirp values outside their ranges take the default")
        << QByteArray("[BandConditions]\nQrn=1\nQrnRatePerMin=0\nQrnLevelDb=11\nFlutter=1\nFlutterRateHz=41\n"
                      "FlutterDepthPct=4\nChirp=1\nChirpHz=-201\nChirpSettleMs=4\n")
        << e;
    // Fist bounds accepted: deviation 0, ratio 45 tenths, letter gap 50 percent.
    e = d;
    e.Band.Fist = true;
    e.Band.FistDeviationPct = 0;
    e.Band.FistRatioTenths = 45;
    e.Band.FistLetterGapPct = 50;
    QTest::newRow("the fist at the ends of its ranges")
        << QByteArray("[BandConditions]\nFist=1\nFistDeviationPct=0\nFistRatioTenths=45\nFistLetterGapPct=50\n") << e;
    // e keeps Fist on from the row above; only the three values return to their defaults 10, 30
    // and 100.
    e.Band.FistDeviationPct = 10;
    e.Band.FistRatioTenths = 30;
    e.Band.FistLetterGapPct = 100;
    // One step past each end (31, 19, 201) is rejected, so the defaults stand.
    QTest::newRow("fist values outside their ranges take the default")
        << QByteArray("[BandConditions]\nFist=1\nFistDeviationPct=31\nFistRatioTenths=19\nFistLetterGapPct=201\n") << e;
    // "yes" is not a number, so Fist stays off; a lone minus sign, a decimal point and an empty
    // value also leave the defaults.
    QTest::newRow("fist values that do not parse take the default")
        << QByteArray("[BandConditions]\nFist=yes\nFistDeviationPct=-\nFistRatioTenths=3.5\nFistLetterGapPct=\n") << d;
    // Control bytes, words, empty values and a number too large for an int all count as unparsed,
    // so switches stay off and values keep their defaults.
    QTest::newRow("crash and flutter values that do not parse take the default, switches stay off")
        << QByteArray("[BandConditions]\nQrn=on\nQrnRatePerMin=\x01\xff\nQrnLevelDb=\nFlutter=\nFlutterRateHz=fast\n"
                      "FlutterDepthPct=99999999999999999999\nChirp=\nChirpHz=x\nChirpSettleMs=\n")
        << d;

    e = d;
    e.Letters = "";
    e.Prosigns = "\"~\"";
    // An empty value gives an empty text, not the default; quotes around a value are kept as part
    // of it.
    QTest::newRow("an empty text is empty; quotes are kept")
        << QByteArray("[CharacterSet]\nLetters=\nProsigns=\"~\"\n") << e;

    // Booleans are read as numbers too, so "yes" leaves Groups at its default, and an empty Freq
    // keeps 666.
    QTest::newRow("integers that do not parse take the default")
        << QByteArray("[General]\nParisSpeed=fast\nFreq=\n[Mode]\nGroups=yes\n") << d;

    // Keys are looked up only within their own section.
    QTest::newRow("keys in another section are not found") << QByteArray("[Mode]\nParisSpeed=40\n") << d;

    e = d;
    e.RampMs = 0;
    e.ParisSpeed = 40;
    // Section names and key names both match regardless of case.
    QTest::newRow("names in any case, our own key too")
        << QByteArray("[SOUND]\nrampms=0\n[general]\nPARISSPEED=40\n") << e;

    e = d;
    e.Diacritics = "\xE4\xF6\xFC\xDF";
    // Both encodings must yield the same four single bytes in the settings, so UTF-8 input is
    // converted to the single-byte form while single-byte input is kept.
    QTest::newRow("UTF-8 file") << QByteArray("[CharacterSet]\nDiacritics=\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\n") << e;
    QTest::newRow("Windows-1252 file") << QByteArray("[CharacterSet]\nDiacritics=\xE4\xF6\xFC\xDF\n") << e;
}

void TestPracticeSettings::readRules()
{
    QFETCH(QByteArray, file);
    QFETCH(PracticeSettings, expected);
    // Parses raw bytes straight into an IniFile, so the read rules are checked without touching
    // the disk.
    COMPARE_SETTINGS(readPracticeSettings(IniFile::parse(file)), expected);
}

// Written as uppercase hex with at least three digits: 15 gives $00F, 0x1234 keeps all four
// digits, and -1 shows its 32-bit pattern.
void TestPracticeSettings::soundCardAddrIsWrittenInDollarForm_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("904") << 904 << QByteArray("$388");
    QTest::newRow("0 has three digits") << 0 << QByteArray("$000");
    QTest::newRow("15 has three digits") << 15 << QByteArray("$00F");
    QTest::newRow("more than three digits") << 0x1234 << QByteArray("$1234");
    QTest::newRow("negative as 32 bits") << -1 << QByteArray("$FFFFFFFF");
}

void TestPracticeSettings::soundCardAddrIsWrittenInDollarForm()
{
    QFETCH(int, value);
    QFETCH(QByteArray, text);
    PracticeSettings settings;
    settings.SoundCardAddr = value;
    // The file already holds the key, so the write must replace its value instead of adding a
    // second line.
    IniFile file = IniFile::parse("[Settings]\r\nSoundCardAddr=904\r\n");
    writePracticeSettings(file, settings);
    QCOMPARE(file.value("Settings", "SoundCardAddr").value_or("missing"), text);
    // Reading the written form back must return the original int, so $FFFFFFFF comes back as -1.
    QCOMPARE(readPracticeSettings(IniFile::parse(file.serialize())).SoundCardAddr, value);
}

void TestPracticeSettings::writesIntoAnExistingFileInPlace()
{
    // A file as another program or an older version left it: other spelling, unknown keys and sections.
    const QByteArray before("; my settings\r\n[general]\r\nparisspeed = 40\r\nMyOwnKey=1\r\n\r\n[Window]\r\nLeft=3\r\n"
                            "\r\n[Settings]\r\nLanguage=0\r\nLanguage=10000\r\n");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Piltrane2.ini");
    // Unknown keys and sections, lowercase names, a comment and a duplicated key stand in for a
    // file left by another writer.
    QVERIFY(writeAll(path, before));

    PracticeSettings settings = loadPracticeSettings(path);
    QCOMPARE(settings.ParisSpeed, 40);
    // With Language listed twice, the first value, 0, is the one read.
    QCOMPARE(settings.Language, quint16(0));
    settings.ParisSpeed = 45;
    QVERIFY(savePracticeSettings(path, settings));

    const QByteArray after = readAll(path);
    // The existing key keeps its spelling and its spaces around '='; only the value changes.
    // Missing keys of the section are added after its last existing line, here after the unknown
    // MyOwnKey.
    QVERIFY2(after.startsWith("; my settings\r\n[general]\r\nparisspeed = 45\r\nMyOwnKey=1\r\nWindowMax=0\r\n"
                              "DeltaParis=25\r\n"),
             after.constData());
    // The unknown [Window] section and both Language lines stay as they were; the missing
    // [Settings] keys follow the last existing one.
    QVERIFY(after.contains("\r\nFreq=666\r\nSpeedVariation=0\r\n\r\n[Window]\r\nLeft=3\r\n\r\n[Settings]\r\n"
                           "Language=0\r\nLanguage=10000\r\nWpm=1\r\n"));
    QVERIFY(after.contains("\r\n[Mode]\r\nGroups=1\r\n"));
    // Sections absent from the file are appended at the end, in the writer's section order.
    QVERIFY(after.contains("\r\n\r\n[Sound]\r\nRampMs=5\r\n\r\n[CopyCheck]\r\nOpenAtRunEnd=0\r\n\r\n"
                           "[BandConditions]\r\nOn=0\r\n"));
    QVERIFY(after.endsWith("\r\nQrmLevelDb=-6\r\n"));
    // The count is case-sensitive: the lowercase key was updated, so no second ParisSpeed line was
    // added.
    QCOMPARE(after.count("ParisSpeed"), 0);
    QCOMPARE(loadPracticeSettings(path), settings);
}

// The Qrn, Flutter and Fist key groups reach the file only once one of their values differs from
// its default; after that they stay in the file.
void TestPracticeSettings::laterBandConditionsAreWrittenOnceUsed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Piltrane2.ini");
    PracticeSettings settings;
    QVERIFY(savePracticeSettings(path, settings));
    QVERIFY(!readAll(path).contains("Qrn"));
    QVERIFY(!readAll(path).contains("Flutter"));
    QVERIFY(!readAll(path).contains("Fist"));

    settings.Band.FlutterRateHz = 30;
    QVERIFY(savePracticeSettings(path, settings));
    // Changing one flutter value writes the whole group, switch included, with the other values at
    // their defaults.
    QVERIFY(readAll(path).contains("\r\nFlutter=0\r\nFlutterRateHz=30\r\nFlutterDepthPct=50\r\n"));
    // Other groups still at their defaults remain absent.
    QVERIFY(!readAll(path).contains("Qrn"));
    QCOMPARE(loadPracticeSettings(path), settings);

    // Back at the defaults, a file that holds the keys gets the defaults, not the old values.
    settings.Band.FlutterRateHz = BandConditionValues{}.FlutterRateHz;
    QVERIFY(savePracticeSettings(path, settings));
    // Once present, the keys stay and carry the default value rather than the old 30.
    QVERIFY(readAll(path).contains("\r\nFlutterRateHz=15\r\n"));
    QCOMPARE(loadPracticeSettings(path), settings);

    QVERIFY(!readAll(path).contains("Fist"));
    settings.Band.FistRatioTenths = 35;
    QVERIFY(savePracticeSettings(path, settings));
    // The same rule for the fist group: one changed value brings all four keys.
    QVERIFY(
        readAll(path).contains("\r\nFist=0\r\nFistDeviationPct=10\r\nFistRatioTenths=35\r\nFistLetterGapPct=100\r\n"));
    QCOMPARE(loadPracticeSettings(path), settings);
}

void TestPracticeSettings::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a regular file where the folder should be") << "parent is a file";
    QTest::newRow("disk full") << "file size limit";
    QTest::newRow("read-only folder") << "read-only folder";
}

void TestPracticeSettings::failedSaveKeepsOldFile()
{
    QFETCH(QString, how);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray old("[General]\r\nParisSpeed=40\r\n; kept\r\n");
    QString path = dir.filePath("Piltrane2.ini");
    QVERIFY(writeAll(path, old));
    QString error;
    bool saved = true;

    if (how == "parent is a file") {
        // The parent path is a regular file, so no file can be created beneath it.
        saved = savePracticeSettings(path + "/Piltrane2.ini", changedSettings(), &error);
    } else if (how == "file size limit") {
        // While the limit object is in scope, the save is expected to fail partway through
        // writing.
        FileSizeLimit limit(64);
        QVERIFY(limit.active());
        saved = savePracticeSettings(path, changedSettings(), &error);
    } else {
        // Root may write into any folder, so this case can only be shown to an ordinary user.
        if (geteuid() == 0)
            QSKIP("running as root, which writes into read-only folders; the other rows make the write fail");
        // Taking away the owner's write permission means no new file can be created in the folder;
        // it is restored right after so the temporary folder can still be removed.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        saved = savePracticeSettings(path, changedSettings(), &error);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    // The old bytes must be untouched, comment line included.
    QCOMPARE(readAll(path), old);
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"Piltrane2.ini"});
}

// A file the reader could not read must not be replaced, since the save would otherwise overwrite
// content that was never loaded.
void TestPracticeSettings::fileThatCouldNotBeReadIsNotReplaced()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // Too large to be read: saving would lose all of it. A sparse file costs no disk space.
    const QString huge = dir.filePath("huge.ini");
    QVERIFY(writeAll(huge, "[General]\r\nParisSpeed=40\r\n"));
    QVERIFY(QFile::resize(huge, MaxIniFileBytes + 1));
    // The oversized file is not read, so ParisSpeed is the default 25 rather than the 40 written
    // at its start.
    QCOMPARE(loadPracticeSettings(huge).ParisSpeed, 25);
    QString error;
    QVERIFY(!savePracticeSettings(huge, changedSettings(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QFileInfo(huge).size(), MaxIniFileBytes + 1);
    QFile file(huge);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 26 bytes is exactly the header written above: 11 for "[General]\r\n" plus 15 for
    // "ParisSpeed=40\r\n".
    QCOMPARE(file.read(26), QByteArray("[General]\r\nParisSpeed=40\r\n"));

    // A folder where the file should be.
    const QString folder = dir.filePath("Piltrane2.ini");
    // The folder has content, so after the refused save its survival shows it was neither removed
    // nor replaced.
    QVERIFY(QDir().mkpath(folder + "/inside"));
    QVERIFY(!savePracticeSettings(folder, changedSettings(), &error));
    QVERIFY(QFileInfo(folder + "/inside").isDir());
}

void TestPracticeSettings::damagedFileReadsWhatParsesAndKeepsTheRest_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("inside");
    // before is placed ahead of the [General] section; inside goes between that section and
    // [Mode].
    QTest::addColumn<int>("megabytes"); // of generated binary lines inside

    // The explicit length of 19 is needed because the literal holds NUL bytes, which would
    // otherwise end it early.
    QTest::newRow("binary bytes") << QByteArray() << QByteArray("\x00\x01\xFF garbage\xFE\x81\r\n\x7F\x00\r\n", 19)
                                  << 0;
    QTest::newRow("lines without equals sign")
        << QByteArray() << QByteArray("this line has no equals sign\r\nFreq 900\r\n") << 0;
    // Keys before any section header are not read, so Freq stays 666; Lesson comes only from
    // [Mode].
    QTest::newRow("keys without a section") << QByteArray("Freq=900\r\nLesson=9\r\n") << QByteArray() << 0;
    QTest::newRow("50 MB of binary lines") << QByteArray() << QByteArray() << 50;
}

void TestPracticeSettings::damagedFileReadsWhatParsesAndKeepsTheRest()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, inside);
    QFETCH(int, megabytes);

    if (megabytes > 0) {
        // Lines of random bytes without line breaks, brackets or equals signs: no section, no key.
        std::mt19937 random(8);
        // 50 MB is 52,428,800 bytes; the loop stops once past this, overshooting by at most one
        // line of 200 bytes plus CRLF, which the extra 256 bytes reserved cover.
        const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
        inside.reserve(size + 256);
        while (inside.size() < size) {
            const int length = 1 + int(random() % 200);
            for (int i = 0; i < length; ++i) {
                char c = char(random() & 0xFF);
                // These four bytes could end a line, open a section or form a key, so they become
                // 'x' and every junk line stays unreadable.
                if (c == '\r' || c == '\n' || c == '[' || c == '=')
                    c = 'x';
                inside.append(c);
            }
            inside.append("\r\n");
        }
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Piltrane2.ini");
    const QByteArray general("[General]\r\nParisSpeed=40\r\n");
    // The readable keys sit before and after the junk, so the reader has to step over every
    // damaged line.
    QVERIFY(writeAll(path, before + general + inside + "[Mode]\r\nLesson=7\r\n"));

    PracticeSettings read = loadPracticeSettings(path);
    PracticeSettings expected;
    expected.ParisSpeed = 40;
    expected.Lesson = 7;
    COMPARE_SETTINGS(read, expected);

    read.ParisSpeed = 50;
    QString error;
    QVERIFY2(savePracticeSettings(path, read, &error), qPrintable(error));
    const QByteArray written = readAll(path);
    // The junk belongs to the [General] section, so the keys missing from it are inserted after
    // the junk, starting with WindowMax, while the junk itself is copied byte for byte.
    QVERIFY(written.startsWith(before + "[General]\r\nParisSpeed=50\r\n"));
    const qsizetype at = before.size() + general.size();
    QVERIFY(written.mid(at, inside.size()) == inside);
    QVERIFY(written.mid(at + inside.size()).startsWith("WindowMax=0\r\n"));
    COMPARE_SETTINGS(loadPracticeSettings(path), read);
}

void TestPracticeSettings::failedSaveNamesTheReason_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<WriteFailureReason>("reason");
    // Each row creates one kind of obstacle and names the reason the save must report for it.
    QTest::newRow("a regular file where the folder should be")
        << "parent is a file" << WriteFailureReason::MissingFolder;
    QTest::newRow("a folder where the file should be") << "folder" << WriteFailureReason::NotRegularFile;
    QTest::newRow("a device where the file should be") << "device" << WriteFailureReason::NotRegularFile;
    QTest::newRow("larger than the process may write") << "file size limit" << WriteFailureReason::FileTooLarge;
    QTest::newRow("an existing file too large to read") << "huge file" << WriteFailureReason::UnreadableFile;
    QTest::newRow("a folder the user may not write") << "no permission" << WriteFailureReason::NoPermission;
}

void TestPracticeSettings::failedSaveNamesTheReason()
{
    QFETCH(QString, how);
    QFETCH(WriteFailureReason, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath("Piltrane2.ini");
    WriteFailure failure;
    bool saved = true;
    if (how == "parent is a file") {
        QVERIFY(writeAll(path, "x"));
        // No error text is asked for; the structured failure is filled instead.
        saved = savePracticeSettings(path + "/Piltrane2.ini", changedSettings(), nullptr, &failure);
    } else if (how == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("Piltrane2.ini"));
        saved = savePracticeSettings(path, changedSettings(), nullptr, &failure);
        QVERIFY(QFileInfo(path).isDir());
    } else if (how == "device") {
        // Never replaced, whoever runs the test.
        path = QStringLiteral("/dev/full");
        saved = savePracticeSettings(path, changedSettings(), nullptr, &failure);
        QVERIFY(!QFileInfo(path).isFile());
        QVERIFY(QFileInfo(path).exists());
    } else if (how == "file size limit") {
        FileSizeLimit limit(64);
        QVERIFY(limit.active());
        saved = savePracticeSettings(path, changedSettings(), nullptr, &failure);
        // EFBIG is the system error for writing past the process's file size limit.
        QCOMPARE(failure.systemError, EFBIG);
    } else if (how == "huge file") {
        QVERIFY(writeAll(path, "[General]\r\n"));
        QVERIFY(QFile::resize(path, MaxIniFileBytes + 1));
        saved = savePracticeSettings(path, changedSettings(), nullptr, &failure);
        // The unread file keeps its size, so it was not replaced.
        QCOMPARE(QFileInfo(path).size(), MaxIniFileBytes + 1);
    } else {
        // Root writes into any folder: the write runs as an ordinary user, in a folder only root may enter.
        const QString folder = dir.filePath("closed");
        QVERIFY(QDir(dir.path()).mkdir("closed"));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // When running as root, the effective user changes for the save and back right after,
        // since root could write into the closed folder.
        const uid_t user = geteuid();
        if (user == 0)
            QVERIFY(seteuid(65534) == 0);
        saved = savePracticeSettings(folder + "/Piltrane2.ini", changedSettings(), nullptr, &failure);
        if (user == 0)
            QVERIFY(seteuid(0) == 0);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The refused save leaves nothing behind in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
    }
    QVERIFY(!saved);
    QCOMPARE(failure.reason, reason);
    // Every failure carries a non-empty system text as well as a reason.
    QVERIFY(!failure.systemText.isEmpty());
}

void TestPracticeSettings::overlongCategoryTextsAreCutAndNamed()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Piltrane2.ini");
    // 60,000 bytes of letters, used as a value longer than the category maximum.
    const QByteArray letters = QByteArray("abc").repeated(20000);
    QVERIFY(writeAll(path, "[CharacterSet]\r\nLetters=" + letters +
                               "\r\nNumbers=" + QByteArray(MaxCategoryTextLength, '1') +
                               "\r\nProsigns=" + QByteArray(MaxCategoryTextLength + 1, '~') + "\r\n"));
    const SettingsFileRead read = readSettingsFile(path);
    QCOMPARE(read.status, IniFileStatus::Read);
    // Only keys longer than the maximum are cut and named: Numbers at exactly the maximum is kept
    // whole, while Prosigns at one more is cut.
    QCOMPARE(read.cutKeys, (QList<QByteArray>{"Letters", "Prosigns"}));
    QCOMPARE(read.settings.Letters, letters.left(MaxCategoryTextLength));
    QCOMPARE(read.settings.Numbers.size(), MaxCategoryTextLength);
    QCOMPARE(read.settings.Prosigns, QByteArray(MaxCategoryTextLength, '~'));

    // A file too large to read is named as such, with every default.
    QVERIFY(QFile::resize(path, MaxIniFileBytes + 1));
    const SettingsFileRead huge = readSettingsFile(path);
    QCOMPARE(huge.status, IniFileStatus::TooLarge);
    QCOMPARE(huge.settings, PracticeSettings());
    QVERIFY(huge.cutKeys.isEmpty());
}

// The run-end copy check defaults to on only when no settings file exists; an existing file
// without the key reads as off.
void TestPracticeSettings::copyCheckOpensAtRunEndInANewFile_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("opens");

    QTest::newRow("no file yet: on") << false << QByteArray() << true;
    QTest::newRow("file without the key: off") << true << QByteArray("[General]\r\nParisSpeed=40\r\n") << false;
    QTest::newRow("turned off by the learner") << true << QByteArray("[CopyCheck]\r\nOpenAtRunEnd=0\r\n") << false;
    QTest::newRow("turned on by the learner") << true << QByteArray("[CopyCheck]\r\nOpenAtRunEnd=1\r\n") << true;
}

void TestPracticeSettings::copyCheckOpensAtRunEndInANewFile()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, file);
    QFETCH(bool, opens);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Piltrane2.ini");
    if (fileExists)
        QVERIFY(writeAll(path, file));
    const SettingsFileRead read = readSettingsFile(path);
    QCOMPARE(read.settings.CopyCheckOpenAtRunEnd, opens);

    // The choice read is the choice kept: saved and read again it stays, whatever the default.
    QVERIFY(savePracticeSettings(path, read.settings));
    QCOMPARE(readSettingsFile(path).settings.CopyCheckOpenAtRunEnd, opens);
}

// Generates a main function that runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestPracticeSettings)
#include "tst_practicesettings.moc"
