#include "core/lessons/LessonFile.h"

#include "core/keying/MorseTable.h"
#include "core/files/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <bitset>

namespace piltrane {

namespace {

constexpr char CharacterSet[] = "CharacterSet";
constexpr char Settings[] = "Settings";

} // namespace

QString lessonFilePath(const QString& folder)
{
    const QDir dir(folder);
    const QString name = QString::fromLatin1(LessonFileName);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList found = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& entry : found) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return dir.filePath(name);
}

LessonFileContents readLessonFile(const IniFile& file)
{
    LessonFileContents contents;
    const LessonTable& defaults = DefaultLessonTable();
    for (int n = 1; n <= LessonCount; ++n) {
        for (LessonColumn column : LessonColumns) {
            lessonCell(contents.table[n - 1], column) =
                file.readString(CharacterSet, lessonKey(n, column), lessonCell(defaults[n - 1], column));
        }
    }
    contents.Scandinavian = file.readBool(Settings, "Scandinavian", false);
    return contents;
}

void writeLessonFile(IniFile& file, const LessonFileContents& contents)
{
    for (int n = 1; n <= LessonCount; ++n) {
        for (LessonColumn column : LessonColumns)
            file.writeString(CharacterSet, lessonKey(n, column), lessonCell(contents.table[n - 1], column));
    }
    file.writeBool(Settings, "Scandinavian", contents.Scandinavian);
}

LessonFileContents loadLessonFile(const QString& path)
{
    const IniFileLoad load = loadIniFile(path);
    if (load.status != IniFileStatus::Read)
        return {};
    return readLessonFile(load.file);
}

CheckedLessonFile checkLessonTable(const LessonFileContents& contents)
{
    static const MorseTable morse;
    const auto keyable = [](char c) {
        const QByteArrayView pattern = morse[static_cast<std::uint8_t>(c)].view();
        return pattern.contains('.') || pattern.contains('-');
    };
    CheckedLessonFile checked;
    checked.contents.Scandinavian = contents.Scandinavian;
    std::bitset<256> used;
    for (int n = 0; n < LessonCount; ++n) {
        int kept = 0;
        for (LessonColumn column : LessonColumns) {
            QByteArray& cell = lessonCell(checked.contents.table[n], column);
            cell.clear();
            for (const char c : lessonCell(contents.table[n], column)) {
                const auto code = static_cast<std::uint8_t>(c);
                if (!keyable(c) || used[code] || kept >= MaxLessonCharacters) {
                    ++checked.dropped;
                    continue;
                }
                used[code] = true;
                cell += c;
                ++kept;
            }
        }
    }
    return checked;
}

CheckedLessonFile loadCheckedLessonFile(const QString& path)
{
    return checkLessonTable(loadLessonFile(path));
}

bool saveLessonFile(const QString& path, const LessonFileContents& contents, QString* errorText)
{
    IniFileLoad load = loadIniFile(path);
    if (!load.mayReplaceFile()) {
        if (errorText)
            *errorText = QStringLiteral("the existing file could not be read");
        return false;
    }
    writeLessonFile(load.file, contents);
    return saveIniFile(path, load.file, errorText);
}

} // namespace piltrane
