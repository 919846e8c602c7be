#include "core/material/GroupsGenerator.h"

#include "core/material/CharacterPool.h"
#include "core/material/GroupControls.h"
#include "core/material/RandomSource.h"
#include "core/material/RepeatText.h"

#include <algorithm>
#include <climits>

namespace piltrane {

GroupsGenerator::GroupsGenerator(CharacterPool& pool, const GroupControls& controls, RandomSource& random)
    : m_pool(pool), m_controls(controls), m_random(random)
{}

bool GroupsGenerator::beginUnit()
{
    // Wide arithmetic: the spin edits hold 1..12, but a typed value is read before it is clamped.
    const long long spread = static_cast<long long>(m_controls.groupMax) - m_controls.groupMin + 1;
    const int draw = m_random.uniform(static_cast<int>(std::min<long long>(spread, INT_MAX)));
    m_length =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(draw) + m_controls.groupMin, 0, INT_MAX - 1));
    m_position = 1;
    return true;
}

bool GroupsGenerator::hasNextChar() const
{
    return m_repeatPending || m_repeatPos < m_repeat.size() || m_position <= m_length + 1;
}

char GroupsGenerator::nextChar(const QByteArray& echoLine)
{
    if (m_repeatPending) {
        m_repeatPending = false;
        m_repeat = BuildRepeatText(echoLine, m_random);
        m_repeatPos = 0;
    }
    if (m_repeatPos < m_repeat.size())
        return m_repeat[m_repeatPos++];

    const int position = m_position++;
    if (position <= m_length)
        return drawCharacter(position == 1);

    m_pool.set2Share = std::clamp(m_controls.share, 0, 100);
    if (m_pool.separateDraw)
        m_pool.drawFromSet1 = m_random.uniform(100) > m_pool.set2Share;
    return ' ';
}

char GroupsGenerator::drawCharacter(bool opensGroup)
{
    if (m_pool.mixedDraw)
        m_pool.drawFromSet1 = m_random.uniform(100) > m_pool.set2Share;

    const QByteArray* set = m_pool.drawFromSet1 ? &m_pool.set1 : &m_pool.set2;
    // Building the pools never leaves the set in use empty; should the pool be changed by hand into that
    // state, the other set, and failing that the fallback letters, keep the run going.
    static const QByteArray fallback(FallbackSet1);
    if (set->isEmpty())
        set = m_pool.drawFromSet1 ? &m_pool.set2 : &m_pool.set1;
    if (set->isEmpty())
        set = &fallback;
    const int length = static_cast<int>(std::min<qsizetype>(set->size(), INT_MAX));

    char c = set->at(m_random.uniform(length));
    if (m_repeatCountdown > 0)
        --m_repeatCountdown;
    if (c != ErrorSign)
        return c;

    if (!opensGroup && m_repeatCountdown == 0) {
        m_repeatPending = true;
        m_repeatCountdown = RepeatCountdownStart;
        return c;
    }
    // A set of nothing but error signs would make the redraw endless: then the error sign is sent as an
    // ordinary character, without a repeat and without touching the countdown.
    if (set->count(ErrorSign) == set->size())
        return c;
    while (c == ErrorSign)
        c = set->at(m_random.uniform(length));
    return c;
}

} // namespace piltrane
