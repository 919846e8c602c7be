#pragma once

#include "core/lessons/LessonTable.h"

#include <QString>

namespace piltrane {

class IniFile;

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

/// Writes the lesson file at `path` through a temporary file, keeping every line it does not replace. On failure
/// (no write access, disk full, an existing file that could not be read and so would be lost) the old file stays
/// exactly as it was and false is returned, with the reason in `errorText` when given.
bool saveLessonFile(const QString& path, const LessonFileContents& contents, QString* errorText = nullptr);

} // namespace piltrane
