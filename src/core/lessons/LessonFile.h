#pragma once

#include "core/lessons/LessonTable.h"

#include <QString>

namespace piltrane {

class IniFile;

/// The lesson builder's file, in the settings file's folder.
inline constexpr char LessonFileName[] = "Piltrane.INI";

/// What the lesson builder keeps in its lesson file: the table, each value whole (not cut), and whether the
/// Scandinavian forms are shown.
struct LessonFileContents
{
    LessonTable table = DefaultLessonTable();
    bool Scandinavian = false;

    bool operator==(const LessonFileContents&) const = default;
};

/// The lesson file in `folder` (the settings file's folder): "Piltrane.INI" when it is there, else a file whose
/// name differs from it only in case (one copied from Windows), else "Piltrane.INI", to be created.
QString lessonFilePath(const QString& folder);

/// Every lesson value from `[CharacterSet]`, whole; the default entry where a key is missing. `Scandinavian`
/// from `[Settings]`, default false.
LessonFileContents readLessonFile(const IniFile& file);

/// All 54 lesson keys, lesson 1 letters, numbers, others first, then `Scandinavian`. Keys already in the file
/// keep their lines; a new file gets them in that order.
void writeLessonFile(IniFile& file, const LessonFileContents& contents);

/// The contents of the lesson file at `path`; a missing, unreadable or oversized file gives the defaults.
LessonFileContents loadLessonFile(const QString& path);

/// The lesson builder lets a lesson introduce at most this many characters.
inline constexpr int MaxLessonCharacters = 5;

/// A lesson file as the lesson builder takes it, and how many characters it left out.
struct CheckedLessonFile
{
    LessonFileContents contents;
    /// Characters left out: bytes that are no character of the Morse table, a character already standing in an
    /// earlier lesson (or earlier in the same one), and the characters of a lesson beyond its first five.
    int dropped = 0;
};

/// The table with the rules the lesson builder keeps: a lesson holds at most five characters, a character
/// stands in one lesson only (its first), and only characters of the Morse table stand in it. Characters are
/// looked at lesson by lesson, letters, numbers, others, in their order; a character left out for a full
/// lesson may still stand in a later one.
CheckedLessonFile checkLessonTable(const LessonFileContents& contents);

/// The lesson file at `path` with the rules of `checkLessonTable`; a missing, unreadable or oversized file
/// gives the defaults.
CheckedLessonFile loadCheckedLessonFile(const QString& path);

/// Writes the lesson file at `path` through a temporary file, keeping every line it does not replace. On failure
/// (no write access, disk full, an existing file that could not be read and so would be lost) the old file stays
/// exactly as it was and false is returned, with the reason in `errorText` when given.
bool saveLessonFile(const QString& path, const LessonFileContents& contents, QString* errorText = nullptr);

} // namespace piltrane
