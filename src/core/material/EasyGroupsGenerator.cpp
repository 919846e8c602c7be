/*
 * Hands out EasyGroups text one byte per call: beginUnit arms five letters and a space, and
 * nextChar returns the letters while flipping the shared consonant flag, which is held by
 * reference so the alternation carries into the next group and run.
 */
#include "core/material/EasyGroupsGenerator.h"

#include "core/material/CharacterPool.h"
#include "core/material/GroupControls.h"
#include "core/material/RandomSource.h"

#include <algorithm>

namespace piltrane {

EasyGroupsGenerator::EasyGroupsGenerator(bool& nextIsConsonant, CharacterPool& pool, const GroupControls& controls,
                                         RandomSource& random)
    : m_nextIsConsonant(nextIsConsonant), m_pool(pool), m_controls(controls), m_random(random)
{}

bool EasyGroupsGenerator::beginUnit()
{
    m_lettersLeft = EasyGroupLength;
    m_spaceLeft = true;
    return true;
}

bool EasyGroupsGenerator::hasNextChar() const
{
    return m_lettersLeft > 0 || m_spaceLeft;
}

char EasyGroupsGenerator::nextChar(const QByteArray&)
{
    if (m_lettersLeft > 0) {
        --m_lettersLeft;
        const char c = m_nextIsConsonant ? ConsonantWeights[m_random.uniform(ConsonantCount)]
                                         : VowelWeights[m_random.uniform(VowelCount)];
        m_nextIsConsonant = !m_nextIsConsonant;
        return c;
    }
    m_spaceLeft = false;
    // The space closes the group, so the share is refreshed here; with a separate draw and share
    // 20, only a draw above 20 keeps set 1 for the next group.
    m_pool.set2Share = std::clamp(m_controls.share, 0, 100);
    if (m_pool.separateDraw)
        m_pool.drawFromSet1 = m_random.uniform(100) > m_pool.set2Share;
    return ' ';
}

} // namespace piltrane
