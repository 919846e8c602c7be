#pragma once

#include "core/material/PracticeTextGenerator.h"

namespace piltrane {

struct CharacterPool;
struct GroupControls;
class RandomSource;

/// The error sign (keyed as eight dots). Kept in a group, it is followed by a repeat of the text before it.
inline constexpr char ErrorSign = '~';
/// Characters drawn before an error sign may be kept, at the start of a run and after each kept one.
inline constexpr int RepeatCountdownStart = 12;

/// Groups of random characters from the two sets of the pool (`Groups` mode), each followed by a space.
///
/// A group has `uniform(groupMax - groupMin + 1) + groupMin` characters. With a mixed draw every character
/// first picks its set, set 1 when `uniform(100)` is above the share; then the character is
/// `set[uniform(length)]`. With a separate draw the set is picked the same way once after each group's space.
/// So set 2 gets share + 1 percent of the picks.
///
/// An error sign is kept only when it does not open a group and at least `RepeatCountdownStart` characters
/// have been drawn since the start of the run or the last kept one; otherwise it is drawn again from the same
/// set. A kept one is followed by `BuildRepeatText` of the echo, then the group goes on.
///
/// Reads the pool and the controls live (the learner may change the draw choice, share or sets during a
/// run) and writes `set2Share` and `drawFromSet1` after each group. Construct one per run.
class GroupsGenerator : public PracticeTextGenerator
{
public:
    GroupsGenerator(CharacterPool& pool, const GroupControls& controls, RandomSource& random);

    bool beginUnit() override;
    bool hasNextChar() const override;
    char nextChar(const QByteArray& echoLine = {}) override;

    /// Characters of the current group, its space not counted.
    int groupLength() const { return m_length; }
    /// `RepeatCountdown`: characters still to be drawn before an error sign may be kept.
    int repeatCountdown() const { return m_repeatCountdown; }

private:
    char drawCharacter(bool opensGroup);

    CharacterPool& m_pool;
    const GroupControls& m_controls;
    RandomSource& m_random;
    bool m_repeatPending = false;
    int m_repeatCountdown = RepeatCountdownStart;
    int m_length = 0;
    int m_position = 2; ///< 1-based position of the next character; length + 1 is the space
    QByteArray m_repeat;
    qsizetype m_repeatPos = 0;
};

} // namespace piltrane
