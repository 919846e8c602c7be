#include "core/settings/PracticeSettings.h"

#include "core/files/WriteFailure.h"
#include "core/files/IniFile.h"

#include <QFileInfo>

#include <cstdio>

namespace piltrane {

namespace {

constexpr char General[] = "General";
constexpr char Mode[] = "Mode";
constexpr char Info[] = "Info";
constexpr char Rhythm[] = "Rhythm";
constexpr char CharacterSet[] = "CharacterSet";
constexpr char Settings[] = "Settings";
constexpr char Sound[] = "Sound";
constexpr char BandConditions[] = "BandConditions";
constexpr char CopyCheck[] = "CopyCheck";

constexpr quint16 GermanOffset = 0;
constexpr quint16 EnglishOffset = 10000;

// "Lesson", the number without leading zeros, the column: Lesson1Ltr .. Lesson18Spc.
class LessonKey
{
public:
    LessonKey(int lesson, const char* column)
    {
        const int length = std::snprintf(m_text, sizeof m_text, "Lesson%d%s", lesson, column);
        m_length = length < 0 ? 0 : qMin<int>(length, sizeof m_text - 1);
    }
    operator QByteArrayView() const { return QByteArrayView(m_text, m_length); }

private:
    char m_text[24];
    int m_length = 0;
};

// "$" and at least three upper-case hexadecimal digits; a negative number as its 32 bits.
QByteArray dollarHex(int value)
{
    return '$' + QByteArray::number(static_cast<quint32>(value), 16).toUpper().rightJustified(3, '0');
}

} // namespace

PracticeSettings readPracticeSettings(const IniFile& file)
{
    const PracticeSettings d;
    PracticeSettings s;

    s.ParisSpeed = file.readInteger(General, "ParisSpeed", d.ParisSpeed);
    s.DeltaParis = file.readInteger(General, "DeltaParis", d.DeltaParis);
    s.DeltaSec = file.readInteger(General, "DeltaSec", d.DeltaSec);
    s.Freq = file.readInteger(General, "Freq", d.Freq);
    s.SpeedVariation = file.readInteger(General, "SpeedVariation", d.SpeedVariation);

    s.NoDiacriticUmlaut = file.readBool(Mode, "NoDiacriticUmlaut", d.NoDiacriticUmlaut);
    s.Groups = file.readBool(Mode, "Groups", d.Groups);
    s.EasyGroups = file.readBool(Mode, "EasyGroups", d.EasyGroups);
    s.SyntheticCalls = file.readBool(Mode, "SyntheticCalls", d.SyntheticCalls);
    s.PlainText = file.readBool(Mode, "PlainText", d.PlainText);
    s.Normal = file.readBool(Mode, "Normal", d.Normal);
    s.Filter = file.readBool(Mode, "Filter", d.Filter);
    s.RandomText = file.readBool(Mode, "RandomText", d.RandomText);
    s.File = file.readBool(Mode, "File", d.File);
    s.AllChars = file.readBool(Mode, "AllChars", d.AllChars);
    s.FromFirstLesson = file.readBool(Mode, "FromFirstLesson", d.FromFirstLesson);
    s.NewLesson = file.readBool(Mode, "NewLesson", d.NewLesson);
    s.Lesson = file.readInteger(Mode, "Lesson", d.Lesson);
    s.CharSet1Selected = file.readBool(Mode, "CharSet1Selected", d.CharSet1Selected);
    s.CharSet2Selected = file.readBool(Mode, "CharSet2Selected", d.CharSet2Selected);
    s.Separated = file.readBool(Mode, "Separated", d.Separated);
    s.Mixed = file.readBool(Mode, "Mixed", d.Mixed);
    s.Percentage = file.readInteger(Mode, "Percentage", d.Percentage);
    s.Duration = file.readInteger(Mode, "Duration", d.Duration);
    s.Edited = file.readBool(Mode, "Edited", d.Edited);
    s.GrpLngMin = file.readInteger(Mode, "GrpLngMin", d.GrpLngMin);
    s.GrpLngMax = file.readInteger(Mode, "GrpLngMax", d.GrpLngMax);

    s.ShowOutput = file.readInteger(Info, "ShowOutput", d.ShowOutput);

    s.Expert = file.readBool(Rhythm, "Expert", d.Expert);
    // Outside expert mode the rhythm is always the standard one, whatever the file holds.
    if (s.Expert) {
        s.Ratio = file.readInteger(Rhythm, "Ratio", d.Ratio);
        s.DashLength = file.readInteger(Rhythm, "DashLength", d.DashLength);
        s.CharSpace = file.readInteger(Rhythm, "CharSpace", d.CharSpace);
        s.WordSpace = file.readInteger(Rhythm, "WordSpace", d.WordSpace);
    }
    s.Farnsworth = file.readBool(Rhythm, "Farnsworth", d.Farnsworth);
    s.FarnswSpeed = file.readInteger(Rhythm, "FarnswSpeed", d.FarnswSpeed);
    s.FarnswStandard = file.readInteger(Rhythm, "FarnswStandard", d.FarnswStandard);
    s.FarnswOld = file.readInteger(Rhythm, "FarnswOld", d.FarnswOld);
    s.FarnswOldActive = file.readBool(Rhythm, "FarnswOldActive", d.FarnswOldActive);

    s.Letters = file.readString(CharacterSet, "Letters", d.Letters);
    s.Diacritics = file.readString(CharacterSet, "Diacritics", d.Diacritics);
    s.Numbers = file.readString(CharacterSet, "Numbers", d.Numbers);
    s.Punctuation = file.readString(CharacterSet, "Punctuation", d.Punctuation);
    s.Prosigns = file.readString(CharacterSet, "Prosigns", d.Prosigns);
    s.CharSet1Chars = file.readInteger(CharacterSet, "CharSet1Chars", d.CharSet1Chars);
    s.CharSet2Chars = file.readInteger(CharacterSet, "CharSet2Chars", d.CharSet2Chars);
    for (int n = 1; n <= SettingsLessonCount; ++n) {
        const LessonRow& standard = d.Lessons[n - 1];
        LessonRow& row = s.Lessons[n - 1];
        row.Ltr = workingLessonValue(file.readString(CharacterSet, LessonKey(n, "Ltr"), standard.Ltr));
        row.Num = workingLessonValue(file.readString(CharacterSet, LessonKey(n, "Num"), standard.Num));
        row.Spc = workingLessonValue(file.readString(CharacterSet, LessonKey(n, "Spc"), standard.Spc));
    }

    const int language = file.readInteger(Settings, "Language", d.Language);
    s.Language = language == GermanOffset ? GermanOffset : EnglishOffset;
    s.Scandinavian = file.readBool(Settings, "Scandinavian", d.Scandinavian);
    s.SaveOnExit = file.readBool(Settings, "SaveOnExit", d.SaveOnExit);
    s.HintsOn = file.readBool(Settings, "HintsOn", d.HintsOn);
    s.SortFiltered = file.readBool(Settings, "SortFiltered", d.SortFiltered);
    s.SoundCardAddr = file.readInteger(Settings, "SoundCardAddr", d.SoundCardAddr);
    s.Timbre = file.readInteger(Settings, "Timbre", d.Timbre);
    s.Wpm = file.readBool(Settings, "Wpm", d.Wpm);

    s.RampMs = file.readInteger(Sound, "RampMs", d.RampMs);
    s.CopyCheckOpenAtRunEnd = file.readBool(CopyCheck, "OpenAtRunEnd", d.CopyCheckOpenAtRunEnd);

    auto bandValue = [&file](const char* key, int fallback, BandConditionRange range) {
        const int value = file.readInteger(BandConditions, key, fallback);
        return range.contains(value) ? value : fallback;
    };
    const BandConditionValues db;
    BandConditionValues& b = s.Band;
    b.On = file.readBool(BandConditions, "On", db.On);
    b.Noise = file.readBool(BandConditions, "Noise", db.Noise);
    b.SnrDb = bandValue("SnrDb", db.SnrDb, SnrRangeDb);
    b.BandwidthHz = bandValue("BandwidthHz", db.BandwidthHz, BandwidthRangeHz);
    b.Fading = file.readBool(BandConditions, "Fading", db.Fading);
    b.FadingDepthDb = bandValue("FadingDepthDb", db.FadingDepthDb, FadingDepthRangeDb);
    b.FadingPeriodS = bandValue("FadingPeriodS", db.FadingPeriodS, FadingPeriodRangeS);
    b.Qrm = file.readBool(BandConditions, "Qrm", db.Qrm);
    b.QrmOffsetHz = bandValue("QrmOffsetHz", db.QrmOffsetHz, QrmOffsetRangeHz);
    b.QrmWpm = bandValue("QrmWpm", db.QrmWpm, QrmWpmRange);
    b.QrmLevelDb = bandValue("QrmLevelDb", db.QrmLevelDb, QrmLevelRangeDb);
    b.Qrn = file.readBool(BandConditions, "Qrn", db.Qrn);
    b.QrnRatePerMin = bandValue("QrnRatePerMin", db.QrnRatePerMin, QrnRatePerMinRange);
    b.QrnLevelDb = bandValue("QrnLevelDb", db.QrnLevelDb, QrnLevelRangeDb);
    b.Flutter = file.readBool(BandConditions, "Flutter", db.Flutter);
    b.FlutterRateHz = bandValue("FlutterRateHz", db.FlutterRateHz, FlutterRateRangeHz);
    b.FlutterDepthPct = bandValue("FlutterDepthPct", db.FlutterDepthPct, FlutterDepthRangePct);
    b.Chirp = file.readBool(BandConditions, "Chirp", db.Chirp);
    b.ChirpHz = bandValue("ChirpHz", db.ChirpHz, ChirpRangeHz);
    b.ChirpSettleMs = bandValue("ChirpSettleMs", db.ChirpSettleMs, ChirpSettleRangeMs);
    b.Fist = file.readBool(BandConditions, "Fist", db.Fist);
    b.FistDeviationPct = bandValue("FistDeviationPct", db.FistDeviationPct, FistDeviationRangePct);
    b.FistRatioTenths = bandValue("FistRatioTenths", db.FistRatioTenths, FistRatioRangeTenths);
    b.FistLetterGapPct = bandValue("FistLetterGapPct", db.FistLetterGapPct, FistLetterGapRangePct);
    return s;
}

void writePracticeSettings(IniFile& file, const PracticeSettings& s)
{
    file.writeBool(General, "WindowMax", s.WindowMax);
    file.writeInteger(General, "ParisSpeed", s.ParisSpeed);
    file.writeInteger(General, "DeltaParis", s.DeltaParis);
    file.writeInteger(General, "DeltaSec", s.DeltaSec);
    file.writeInteger(General, "Freq", s.Freq);
    file.writeInteger(General, "SpeedVariation", s.SpeedVariation);

    file.writeBool(Mode, "Groups", s.Groups);
    file.writeBool(Mode, "SyntheticCalls", s.SyntheticCalls);
    file.writeBool(Mode, "PlainText", s.PlainText);
    file.writeBool(Mode, "Normal", s.Normal);
    file.writeBool(Mode, "Filter", s.Filter);
    file.writeBool(Mode, "RandomText", s.RandomText);
    file.writeBool(Mode, "File", s.File);
    file.writeInteger(Mode, "Lesson", s.Lesson);
    file.writeBool(Mode, "AllChars", s.AllChars);
    file.writeBool(Mode, "FromFirstLesson", s.FromFirstLesson);
    file.writeBool(Mode, "NewLesson", s.NewLesson);
    file.writeBool(Mode, "Edited", s.Edited);
    file.writeBool(Mode, "CharSet1Selected", s.CharSet1Selected);
    file.writeBool(Mode, "CharSet2Selected", s.CharSet2Selected);
    file.writeBool(Mode, "Separated", s.Separated);
    file.writeBool(Mode, "Mixed", s.Mixed);
    file.writeInteger(Mode, "Percentage", s.Percentage);
    file.writeInteger(Mode, "Duration", s.Duration);
    file.writeBool(Mode, "EasyGroups", s.EasyGroups);
    file.writeBool(Mode, "NoDiacriticUmlaut", s.NoDiacriticUmlaut);

    file.writeInteger(Info, "ShowOutput", s.ShowOutput);

    file.writeInteger(Mode, "GrpLngMin", s.GrpLngMin);
    file.writeInteger(Mode, "GrpLngMax", s.GrpLngMax);

    file.writeBool(Rhythm, "Expert", s.Expert);
    file.writeInteger(Rhythm, "Ratio", s.Ratio);
    file.writeInteger(Rhythm, "DashLength", s.DashLength);
    file.writeInteger(Rhythm, "CharSpace", s.CharSpace);
    file.writeInteger(Rhythm, "WordSpace", s.WordSpace);
    file.writeBool(Rhythm, "Farnsworth", s.Farnsworth);
    file.writeInteger(Rhythm, "FarnswSpeed", s.FarnswSpeed);
    file.writeInteger(Rhythm, "FarnswStandard", s.FarnswStandard);
    file.writeInteger(Rhythm, "FarnswOld", s.FarnswOld);
    file.writeBool(Rhythm, "FarnswOldActive", s.FarnswOldActive);

    file.writeString(CharacterSet, "Letters", s.Letters);
    file.writeString(CharacterSet, "Diacritics", s.Diacritics);
    file.writeString(CharacterSet, "Numbers", s.Numbers);
    file.writeString(CharacterSet, "Punctuation", s.Punctuation);
    file.writeString(CharacterSet, "Prosigns", s.Prosigns);
    for (int n = 1; n <= SettingsLessonCount; ++n) {
        const LessonRow& row = s.Lessons[n - 1];
        file.writeString(CharacterSet, LessonKey(n, "Ltr"), row.Ltr);
        file.writeString(CharacterSet, LessonKey(n, "Num"), row.Num);
        file.writeString(CharacterSet, LessonKey(n, "Spc"), row.Spc);
    }
    file.writeInteger(CharacterSet, "CharSet1Chars", s.CharSet1Chars);
    file.writeInteger(CharacterSet, "CharSet2Chars", s.CharSet2Chars);

    file.writeInteger(Settings, "Language", s.Language);
    file.writeBool(Settings, "Wpm", s.Wpm);
    file.writeBool(Settings, "SaveOnExit", s.SaveOnExit);
    file.writeBool(Settings, "HintsOn", s.HintsOn);
    file.writeBool(Settings, "SortFiltered", s.SortFiltered);
    file.writeString(Settings, "SoundCardAddr", dollarHex(s.SoundCardAddr));
    file.writeInteger(Settings, "Timbre", s.Timbre);
    file.writeBool(Settings, "Scandinavian", s.Scandinavian);

    file.writeInteger(Sound, "RampMs", s.RampMs);
    file.writeBool(CopyCheck, "OpenAtRunEnd", s.CopyCheckOpenAtRunEnd);

    const BandConditionValues& b = s.Band;
    file.writeBool(BandConditions, "On", b.On);
    file.writeBool(BandConditions, "Noise", b.Noise);
    file.writeInteger(BandConditions, "SnrDb", b.SnrDb);
    file.writeInteger(BandConditions, "BandwidthHz", b.BandwidthHz);
    file.writeBool(BandConditions, "Fading", b.Fading);
    file.writeInteger(BandConditions, "FadingDepthDb", b.FadingDepthDb);
    file.writeInteger(BandConditions, "FadingPeriodS", b.FadingPeriodS);
    file.writeBool(BandConditions, "Qrm", b.Qrm);
    file.writeInteger(BandConditions, "QrmOffsetHz", b.QrmOffsetHz);
    file.writeInteger(BandConditions, "QrmWpm", b.QrmWpm);
    file.writeInteger(BandConditions, "QrmLevelDb", b.QrmLevelDb);
    // The later conditions are written once the learner has changed them (or the file holds them already), so
    // a file that never used them stays as it was.
    const BandConditionValues db;
    auto inFile = [&file](const char* key) { return file.value(BandConditions, key).has_value(); };
    if (b.Qrn != db.Qrn || b.QrnRatePerMin != db.QrnRatePerMin || b.QrnLevelDb != db.QrnLevelDb || inFile("Qrn") ||
        inFile("QrnRatePerMin") || inFile("QrnLevelDb")) {
        file.writeBool(BandConditions, "Qrn", b.Qrn);
        file.writeInteger(BandConditions, "QrnRatePerMin", b.QrnRatePerMin);
        file.writeInteger(BandConditions, "QrnLevelDb", b.QrnLevelDb);
    }
    if (b.Flutter != db.Flutter || b.FlutterRateHz != db.FlutterRateHz || b.FlutterDepthPct != db.FlutterDepthPct ||
        inFile("Flutter") || inFile("FlutterRateHz") || inFile("FlutterDepthPct")) {
        file.writeBool(BandConditions, "Flutter", b.Flutter);
        file.writeInteger(BandConditions, "FlutterRateHz", b.FlutterRateHz);
        file.writeInteger(BandConditions, "FlutterDepthPct", b.FlutterDepthPct);
    }
    if (b.Chirp != db.Chirp || b.ChirpHz != db.ChirpHz || b.ChirpSettleMs != db.ChirpSettleMs || inFile("Chirp") ||
        inFile("ChirpHz") || inFile("ChirpSettleMs")) {
        file.writeBool(BandConditions, "Chirp", b.Chirp);
        file.writeInteger(BandConditions, "ChirpHz", b.ChirpHz);
        file.writeInteger(BandConditions, "ChirpSettleMs", b.ChirpSettleMs);
    }
    if (b.Fist != db.Fist || b.FistDeviationPct != db.FistDeviationPct || b.FistRatioTenths != db.FistRatioTenths ||
        b.FistLetterGapPct != db.FistLetterGapPct || inFile("Fist") || inFile("FistDeviationPct") ||
        inFile("FistRatioTenths") || inFile("FistLetterGapPct")) {
        file.writeBool(BandConditions, "Fist", b.Fist);
        file.writeInteger(BandConditions, "FistDeviationPct", b.FistDeviationPct);
        file.writeInteger(BandConditions, "FistRatioTenths", b.FistRatioTenths);
        file.writeInteger(BandConditions, "FistLetterGapPct", b.FistLetterGapPct);
    }
}

PracticeSettings loadPracticeSettings(const QString& path)
{
    return readPracticeSettings(loadIniFile(path).file);
}

SettingsFileRead readSettingsFile(const QString& path)
{
    const IniFileLoad load = loadIniFile(path);
    SettingsFileRead read{readPracticeSettings(load.file), load.status, {}};
    // A learner starting afresh is led from the run's end to checking the copy. A file without the key was
    // written by another program or by hand, and keeps the copy check closed as it was there.
    if (load.status == IniFileStatus::Missing)
        read.settings.CopyCheckOpenAtRunEnd = true;
    const std::array<std::pair<QByteArray*, const char*>, 5> texts{{{&read.settings.Letters, "Letters"},
                                                                    {&read.settings.Diacritics, "Diacritics"},
                                                                    {&read.settings.Numbers, "Numbers"},
                                                                    {&read.settings.Punctuation, "Punctuation"},
                                                                    {&read.settings.Prosigns, "Prosigns"}}};
    for (const auto& [text, key] : texts) {
        if (text->size() <= MaxCategoryTextLength)
            continue;
        text->truncate(MaxCategoryTextLength);
        read.cutKeys << QByteArray(key);
    }
    return read;
}

bool savePracticeSettings(const QString& path, const PracticeSettings& settings, QString* errorText,
                          WriteFailure* failure)
{
    IniFileLoad current = loadIniFile(path);
    if (!current.mayReplaceFile()) {
        const QFileInfo info(path);
        const bool regular = !info.exists() || info.isFile();
        const QString text = !regular ? QStringLiteral("%1 is not a regular file").arg(path)
                             : current.status == IniFileStatus::TooLarge
                                 ? QStringLiteral("%1 is too large to be rewritten").arg(path)
                                 : QStringLiteral("%1 could not be read and would be lost").arg(path);
        if (errorText)
            *errorText = text;
        if (failure) {
            *failure = WriteFailure{regular ? WriteFailureReason::UnreadableFile : WriteFailureReason::NotRegularFile,
                                    0, text};
        }
        return false;
    }
    writePracticeSettings(current.file, settings);
    return saveIniFile(path, current.file, errorText, failure);
}

} // namespace piltrane
