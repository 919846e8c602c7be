#include "core/material/SyntheticCallsGenerator.h"

#include "core/material/RandomSource.h"

namespace piltrane {

char ExpandCallsignChar(char templateChar, RandomSource& random)
{
    switch (templateChar) {
    case 'B': {
        // Q rarely opens a real callsign; D takes its place.
        const char c = static_cast<char>('A' + random.uniform(26));
        return c == 'Q' ? 'D' : c;
    }
    case 'b':
        return static_cast<char>('A' + random.uniform(26));
    case 'z':
        return static_cast<char>('0' + random.uniform(10));
    case '1':
        return static_cast<char>('1' + random.uniform(9));
    default:
        return templateChar;
    }
}

SyntheticCallsGenerator::SyntheticCallsGenerator(RandomSource& random) : m_random(random) {}

bool SyntheticCallsGenerator::beginUnit()
{
    m_template = CallsignTemplates[m_random.uniform(int(CallsignTemplates.size()))].toByteArray();
    const int suffix = m_random.uniform(20);
    if (suffix == 19)
        m_template += "/z";
    if (suffix <= 1)
        m_template += "/p";
    m_pos = 0;
    return true;
}

bool SyntheticCallsGenerator::hasNextChar() const
{
    return m_pos <= m_template.size();
}

char SyntheticCallsGenerator::nextChar(const QByteArray&)
{
    const qsizetype pos = m_pos++;
    if (pos < m_template.size())
        return ExpandCallsignChar(m_template[pos], m_random);
    return ' ';
}

} // namespace piltrane
