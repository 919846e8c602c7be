#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace piltrane {

/// The characters one lesson introduces, as Windows-1252 bytes, in the order they were added. Named after the
/// suffixes of their keys in the settings and lesson files (`Lesson<n>Ltr`, `Lesson<n>Num`, `Lesson<n>Spc`).
struct LessonRecord
{
    QByteArray Ltr; ///< letters a..z
    QByteArray Num; ///< digits 0..9
    QByteArray Spc; ///< every other character: punctuation, prosigns, diacritics

    bool operator==(const LessonRecord&) const = default;
};

inline constexpr int LessonCount = 18;

/// The 18 lessons, lesson 1 first.
using LessonTable = std::array<LessonRecord, LessonCount>;

/// The built-in scheme: the 26 letters, the 10 digits and > = * & / ? % ~ , . each in exactly one lesson.
const LessonTable& DefaultLessonTable();

/// The main window's working copy holds at most this many characters per value.
inline constexpr int LessonValueLength = 5;

/// A lesson value as the working copy keeps it: its first `LessonValueLength` characters, less the blanks that
/// the cut leaves at its end (a file cannot keep those: blanks around a value are not part of it, so the value
/// would change on the next start).
QByteArray workingLessonValue(QByteArrayView value);

/// Every value cut to its first `LessonValueLength` characters, as the working copy keeps them.
LessonTable cutToWorkingCopy(const LessonTable& table);

/// The three columns of a lesson, in the order of their keys.
enum class LessonColumn
{
    Letters,
    Numbers,
    Others,
};
inline constexpr std::array<LessonColumn, 3> LessonColumns{LessonColumn::Letters, LessonColumn::Numbers,
                                                           LessonColumn::Others};

/// The column a character belongs in: digits to numbers, small letters a..z to letters, anything else to others.
LessonColumn lessonColumnOf(char c);

QByteArray& lessonCell(LessonRecord& record, LessonColumn column);
const QByteArray& lessonCell(const LessonRecord& record, LessonColumn column);

/// The key of a lesson value: "Lesson", the lesson number 1..18 without leading zeros, then "Ltr", "Num" or
/// "Spc" (for instance "Lesson12Spc").
QByteArray lessonKey(int lesson, LessonColumn column);

} // namespace piltrane
