#pragma once

#include "core/material/PracticeTextGenerator.h"

namespace piltrane {

class EditorWordList;
class RandomSource;

/// Words of the editor drawn at random, with repetition, from the start word to the last (`RandomText` mode),
/// each followed by a space: with p the start word number, word index `uniform(count - p + 1) + p - 1`.
/// Never exhausted while the list has a word; an empty list ends the text at once.
class RandomTextGenerator : public PracticeTextGenerator
{
public:
    /// `startWord` is the 1-based start word number (`scrWort`); one outside 1..count is taken as the
    /// nearest of the two.
    RandomTextGenerator(const EditorWordList& list, int startWord, RandomSource& random);

    bool beginUnit() override;
    bool hasNextChar() const override;
    char nextChar(const QByteArray& echoLine = {}) override;

    /// 0-based index of the word of the current unit.
    qsizetype wordIndex() const { return m_index; }

private:
    const EditorWordList& m_list;
    int m_startWord;
    RandomSource& m_random;
    qsizetype m_index = -1;
    QByteArray m_unit;
    qsizetype m_pos = 0;
};

} // namespace piltrane
