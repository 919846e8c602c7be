#pragma once

#include "core/lessons/LessonTable.h"
#include "core/material/CharacterPool.h"

#include <QByteArray>
#include <QString>

namespace piltrane {

/// Space, `,` `.` `/` `0`..`9` `:` `=` `?` `A`..`Z` `a`..`z`: shown as themselves on the new-character
/// buttons, and the punctuation class among a lesson's other characters.
bool inPlainCharacterSet(char c);
/// The diacritics and special letters (Windows-1252): the sign 0xA9 that stands for ch, Ä Å Æ Ð Ö Ø Ü Þ ß
/// à ä å æ é ð ñ ö ø ü þ.
bool inDiacriticSet(char c);

/// Where a lesson's other character goes in the pools.
enum class LessonCharClass
{
    Punctuation,
    Diacritic,
    Prosign,
};
LessonCharClass lessonCharClass(char c);

/// The lesson a typed lesson number uses for its pools and buttons: the number within 1..18.
int usableLesson(int typedLesson);

/// `NewCharacters`: lesson v's letters, numbers and other characters followed by five spaces; for a typed number
/// of 19 and above only the five spaces. Numbers below 1 give lesson 1.
QByteArray NewCharacters(const LessonTable& table, int typedLesson);

/// The caption of a button for a character outside the plain set: the bracketed prosign for % & * + >
/// (">" reads "[CT]" in English and "[KA]" in German), any other character itself.
QByteArray ProsignCaption(char c, bool englishActive);
/// The caption of a new-character button: the character's one name, as the Check page writes it (a plain
/// character itself, a prosign bracketed, "=" as [BT] in English).
QByteArray newCharacterCaption(char c, bool englishActive);

/// The word beside the lesson number: empty for lessons 1..18, "All"/"Alle" from 19 on and "All+"/"Alle+"
/// for 20.
QString lessonNumberWord(int typedLesson, bool englishActive);

/// The five category texts of a lesson mode and the two flags that decide the set boxes.
struct LessonPools
{
    CategoryTexts texts;
    bool diacritics = false; ///< a diacritic in any lesson up to the chosen one: diacritics join set 1
    bool prosigns = false;   ///< the chosen lesson itself has a prosign-class character: prosigns join set 2
};

/// The category texts from lessons 1..`lesson` (clamped to 1..18). Up-to mode takes every character of those
/// lessons once. New mode keeps only the chosen lesson's characters, weighted (letters and numbers 20 times,
/// punctuation 21, diacritics and prosigns 11) plus the earlier lessons' diacritics once.
LessonPools ComposeLessonPools(const LessonTable& table, int lesson, bool newMode);

/// The set boxes of a lesson mode, from the boxes as they are: the standard categories (numbers and
/// punctuation in set 2 only, set 2 without letters and diacritics), diacritics in set 1 and prosigns in set 2
/// by the flags. The letters box of set 1 keeps its state.
SetBoxes lessonSetBoxes(const SetBoxes& current, const LessonPools& pools);

} // namespace piltrane
