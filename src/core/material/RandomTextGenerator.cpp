#include "core/material/RandomTextGenerator.h"

#include "core/material/EditorWordList.h"
#include "core/material/RandomSource.h"

#include <algorithm>
#include <climits>

namespace piltrane {

RandomTextGenerator::RandomTextGenerator(const EditorWordList& list, int startWord, RandomSource& random)
    : m_list(list), m_startWord(startWord), m_random(random)
{}

bool RandomTextGenerator::beginUnit()
{
    const int count = static_cast<int>(std::min<qsizetype>(m_list.count(), INT_MAX));
    if (count < 1)
        return false;
    // The start word bar never leaves 1..count; a number from elsewhere is kept inside so the index is too.
    const int p = std::clamp(m_startWord, 1, count);
    m_index = m_random.uniform(count - p + 1) + p - 1;
    m_unit = m_list.word(m_index) + ' ';
    m_pos = 0;
    return true;
}

bool RandomTextGenerator::hasNextChar() const
{
    return m_pos < m_unit.size();
}

char RandomTextGenerator::nextChar(const QByteArray&)
{
    return m_unit[m_pos++];
}

} // namespace piltrane
