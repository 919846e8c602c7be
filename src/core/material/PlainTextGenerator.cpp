#include "core/material/PlainTextGenerator.h"

#include "core/material/EditorWordList.h"

#include <algorithm>

namespace piltrane {

PlainTextGenerator::PlainTextGenerator(const EditorWordList& list, int startWord)
    : m_list(list), m_next(std::max(startWord - 1, 0))
{}

bool PlainTextGenerator::beginUnit()
{
    if (m_next >= m_list.count())
        return false;
    m_unit = m_list.word(m_next) + ' ';
    m_pos = 0;
    ++m_next;
    return true;
}

bool PlainTextGenerator::hasNextChar() const
{
    return m_pos < m_unit.size();
}

char PlainTextGenerator::nextChar(const QByteArray&)
{
    return m_unit[m_pos++];
}

} // namespace piltrane
