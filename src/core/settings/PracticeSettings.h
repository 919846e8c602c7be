#pragma once

#include "core/lessons/LessonTable.h"
#include "core/files/IniFile.h"
#include "core/practice/BandConditionValues.h"
#include "core/practice/PracticeValues.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace piltrane {

struct WriteFailure;

/// The settings file keeps the `LessonTable` under the same keys as the lesson file.
using LessonRow = LessonRecord;
inline constexpr int SettingsLessonCount = LessonCount;
using LessonRows = LessonTable;

/// The built-in lesson scheme, lesson 1 first.
inline LessonRows defaultLessonRows()
{
    return DefaultLessonTable();
}

/// The edge ramp the tone has without a setting, in ms (the audio output's default).
inline constexpr int DefaultRampMs = RampRange.standard;

/// Every persisted setting, each field named by its key and holding the key's default.
///
/// The values are as read: spin edits clamp them and the controls' handlers run when the window applies them,
/// which this struct leaves to the window. The comment of each field names the control (or variable) it is
/// applied to on reading and taken from on writing, and any rule the window has to follow there.
/// Booleans of radio buttons are checked states: true checks the button and unchecks its group, false only
/// unchecks it. A state field holds 0 unchecked, 1 checked, 2 grayed; any other value read leaves its check
/// box as it is.
struct PracticeSettings
{
    // [General]
    bool WindowMax = false;                         ///< written only (the window is maximised); never read
    int ParisSpeed = SpeedRange.standard;           ///< `spnBpm` (10..600); then `spnWPM` := (spnBpm × 10 + 25) div 50
    int DeltaParis = VariationTargetRange.standard; ///< `spnDeltaBpm` (10..600)
    int DeltaSec = VariationPeriodRange.standard;   ///< `spnDeltaSek` (10..1800)
    int Freq = ToneRange.standard;                  ///< `spnTon` (30..6600)
    int SpeedVariation = 0;                         ///< state of `ckbDeltaTempo`

    // [Mode]
    bool NoDiacriticUmlaut = false;            ///< `ckbUmlaute`
    bool Groups = true;                        ///< `rbtGruppen`
    bool EasyGroups = false;                   ///< `rbtGrpEinfach`
    bool SyntheticCalls = false;               ///< `rbtPseudorufzeichen`
    bool PlainText = false;                    ///< `rbtKlartext`
    bool Normal = true;                        ///< `rbtNormal`
    bool Filter = true;                        ///< `ckbFilter`
    bool RandomText = false;                   ///< `rbtZufallsKlartext`
    bool File = false;                         ///< `rbtDatei`
    bool AllChars = true;                      ///< `rbtAlle`
    bool FromFirstLesson = false;              ///< `rbtLektBis`
    bool NewLesson = false;                    ///< `rbtLektNeu`
    int Lesson = LessonRange.standard;         ///< `spnLekt` (1..18)
    bool CharSet1Selected = false;             ///< `rbtMenge1`
    bool CharSet2Selected = false;             ///< `rbtMenge2`
    bool Separated = false;                    ///< `rbtGetrennt`
    bool Mixed = true;                         ///< `rbtGemischt`
    int Percentage = ShareRange.standard;      ///< `spnAnteil` (0..100)
    int Duration = DurationRange.standard;     ///< `spnGruppenZahl` (1..3600), seconds
    bool Edited = false;                       ///< visibility of `lblE` (the character set was edited)
    int GrpLngMin = GroupLengthRange.standard; ///< `spnGrpMin` (1..12)
    int GrpLngMax =
        GroupLengthRange.standard; ///< `spnGrpMax` (1..12); then `spnGrpMin` := `spnGrpMax` when it is above it

    // [Info]
    int ShowOutput = 0; ///< state of `ckbMitlesen` (echo off / per word grayed / per character checked)

    // [Rhythm]
    bool Expert = false; ///< `ckbExpert`; then `pnlExpert` and `btnResetRhythm` shown exactly when checked
    /// `SavedRhythm` (ratio, dash length, letter space, word space), kept unclamped; then applied to `spnRatio`
    /// (10..90), `spnStrLg` (150..900), `spnZA` (150..65535), `spnWA` (300..65535) before Farnsworth.
    /// Read only when Expert is true (otherwise 50, 300, 300, 700). On writing: `SavedRhythm` when
    /// `ckbLerngerecht` is checked, the four spin edits when it is not.
    int Ratio = StandardRhythm.ratio;
    int DashLength = StandardRhythm.dashLength; ///< see Ratio
    int CharSpace = StandardRhythm.charSpace;   ///< see Ratio
    int WordSpace = StandardRhythm.wordSpace;   ///< see Ratio
    bool Farnsworth = true;                     ///< `ckbLerngerecht`; checked disables `spnStrLg`, `spnZA`, `spnWA`
    int FarnswSpeed = FarnsworthSpeedRange.standard; ///< `spnFarnswBpm` (30..600)
    int FarnswStandard =
        FarnsworthStandardRange.standard; ///< `spnFrnStdBpM` (30..600); then `spnFrnStdWpM` := (value × 10 + 25) div 50
    int FarnswOld = FarnsworthSpeedRange.standard; ///< `FarnswOld`: the Farnsworth speed kept while expert mode is off
    bool FarnswOldActive = false; ///< `FarnswOldActive`: the Farnsworth choice kept while expert mode is off

    // [CharacterSet] (Windows-1252 texts)
    QByteArray Letters =
        QByteArrayLiteral("abcdefghijklmnopqrstuvwxyz");       ///< text of `cmbBu`, also added to its drop-down list
    QByteArray Diacritics = QByteArrayLiteral("\xE4\xF6\xFC"); ///< `cmbUml` likewise ("äöü")
    QByteArray Numbers = QByteArrayLiteral("0123456789");      ///< `cmbZi` likewise
    QByteArray Punctuation = QByteArrayLiteral(".,/=?");       ///< `cmbSatzZ` likewise
    QByteArray Prosigns = QByteArrayLiteral("~");              ///< `cmbSonderZ` likewise
    /// Set 1 categories, bit 0 (1) `ckbBu1`, bit 1 (2) `ckbUml1`, bit 2 (4) `ckbZi1`, bit 3 (8) `ckbSatzZ1`,
    /// bit 4 (16) `ckbSonder1`; higher bits are ignored.
    int CharSet1Chars = 1;
    int CharSet2Chars = 12; ///< the same bits for `ckbBu2`, `ckbUml2`, `ckbZi2`, `ckbSatzZ2`, `ckbSonder2`
    /// The `LessonTable`, lesson 1 first; each value cut to `LessonValueLength` characters on reading.
    LessonRows Lessons = defaultLessonRows();

    // [Settings]
    /// `LanguageOffset`: 0 German, 10000 English; any other value reads as 10000.
    quint16 Language = 10000;
    bool Scandinavian = false; ///< the lesson builder's choice of Scandinavian characters
    bool SaveOnExit = true;    ///< `ckbSaveOnExit`
    bool HintsOn = true;       ///< `ckbHint`
    bool SortFiltered = true;  ///< `ckbFilterSort`
    int SoundCardAddr = 904;   ///< kept only to be written back (as "$" and at least three hex digits)
    /// 1..4 checks `rbtTon1`..`rbtTon4`; any other value changes no button. `Timbre` is 3 before it is applied.
    int Timbre = TimbreRange.standard;
    /// `rbtWpm`, and `rbtBpm` the opposite; applied last, after the language.
    bool Wpm = true;

    // [Sound] (ours)
    int RampMs = DefaultRampMs; ///< the raised-cosine ramp on every key edge, in ms; 0 gives hard edges

    // [BandConditions] (ours): each value outside its range reads as its default
    BandConditionValues Band;

    // [CopyCheck] (ours)
    /// The copy-check window opens by itself when a run ends; off for a file without the key, but a new settings
    /// file starts with it on (`readSettingsFile`).
    bool CopyCheckOpenAtRunEnd = false;

    bool operator==(const PracticeSettings&) const = default;
};

/// Every key from the file, with the key's default where it is missing or does not parse.
PracticeSettings readPracticeSettings(const IniFile& file);

/// Writes every key into the file in place, section by section in the program's order.
void writePracticeSettings(IniFile& file, const PracticeSettings& settings);

/// The settings in a settings file; a missing, unreadable or oversized file gives every default.
PracticeSettings loadPracticeSettings(const QString& path);

/// A character category text holds at most this many characters: the most its combo box can show and keep.
inline constexpr int MaxCategoryTextLength = 32767;

/// The settings file as the program starts with it: the settings, what reading found, and the keys whose text
/// was cut to `MaxCategoryTextLength`.
struct SettingsFileRead
{
    PracticeSettings settings;
    IniFileStatus status = IniFileStatus::Missing;
    QList<QByteArray> cutKeys;
};

/// Reads the settings file at `path` (as `loadPracticeSettings` does) and cuts each category text (Letters,
/// Diacritics, Numbers, Punctuation, Prosigns) longer than `MaxCategoryTextLength` to that length, naming it.
/// Where there is no file yet, the copy check opens by itself at a run's end.
SettingsFileRead readSettingsFile(const QString& path);

/// Writes the settings into the file at `path`, keeping every line they do not replace, through a temporary
/// file: on failure (no write access, disk full, a file that could not be read and so would be lost) the old
/// file stays exactly as it was and false is returned, with the reason in `errorText` and `failure` when given.
bool savePracticeSettings(const QString& path, const PracticeSettings& settings, QString* errorText = nullptr,
                          WriteFailure* failure = nullptr);

} // namespace piltrane
