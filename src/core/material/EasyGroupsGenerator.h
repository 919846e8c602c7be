#pragma once

#include "core/material/PracticeTextGenerator.h"

namespace piltrane {

struct CharacterPool;
struct GroupControls;
class RandomSource;

/// `ConsonantWeights`: 90 letters, each as often as it should be drawn.
inline constexpr char ConsonantWeights[] =
    "bbbbbcdddddfffffggggghhhhjkkkkklllllmmmmmnnnnnnnnppppppqrrrrrrsssssstttttttvvvvwwwwwwxzzzz";
/// `VowelWeights`: 26 letters, a e i o u five times each, y once.
inline constexpr char VowelWeights[] = "aeiouaeiouaeiouaeiouaeiouy";
inline constexpr int ConsonantCount = sizeof(ConsonantWeights) - 1;
inline constexpr int VowelCount = sizeof(VowelWeights) - 1;
/// Letters in every group of this mode, whatever the group length controls say.
inline constexpr int EasyGroupLength = 5;

/// Five-letter groups of small letters that alternate consonants and vowels (`EasyGroups` mode), each
/// followed by a space. A consonant is `ConsonantWeights[uniform(90)]`, a vowel `VowelWeights[uniform(26)]`.
///
/// `nextIsConsonant` is `NextIsConsonant`: false at program start and kept across groups and runs, so groups
/// begin alternately with a vowel and a consonant. Like the other group mode, the end of a group takes the
/// share into `set2Share` and, with a separate draw, picks the set for the next group (`uniform(100)`).
class EasyGroupsGenerator : public PracticeTextGenerator
{
public:
    EasyGroupsGenerator(bool& nextIsConsonant, CharacterPool& pool, const GroupControls& controls,
                        RandomSource& random);

    bool beginUnit() override;
    bool hasNextChar() const override;
    char nextChar(const QByteArray& echoLine = {}) override;

private:
    bool& m_nextIsConsonant;
    CharacterPool& m_pool;
    const GroupControls& m_controls;
    RandomSource& m_random;
    int m_lettersLeft = 0;
    bool m_spaceLeft = false;
};

} // namespace piltrane
