#pragma once

#include "core/material/PracticeTextGenerator.h"

namespace piltrane {

class EditorWordList;

/// The editor's words in list order from the start word on (`PlainText` mode), each followed by a space.
/// The text is exhausted after the last word.
class PlainTextGenerator : public PracticeTextGenerator
{
public:
    /// `startWord` is the 1-based start word number (`scrWort`); the first word sent has index
    /// startWord - 1, but not below 0.
    PlainTextGenerator(const EditorWordList& list, int startWord);

    bool beginUnit() override;
    bool hasNextChar() const override;
    char nextChar(const QByteArray& echoLine = {}) override;

    /// 0-based index of the word the next unit sends.
    qsizetype nextWordIndex() const { return m_next; }

private:
    const EditorWordList& m_list;
    qsizetype m_next = 0;
    QByteArray m_unit;
    qsizetype m_pos = 0;
};

} // namespace piltrane
