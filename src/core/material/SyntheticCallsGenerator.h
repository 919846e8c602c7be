#pragma once

#include "core/material/PracticeTextGenerator.h"

#include <QByteArrayView>

#include <array>

namespace piltrane {

class RandomSource;

/// `CallsignTemplates`. "B" a capital letter where Q becomes D, "b" a capital letter, "z" a digit 0..9,
/// "1" a digit 1..9; any other character stands for itself.
inline constexpr std::array<QByteArrayView, 27> CallsignTemplates{
    "Bbzbb", "Bbzbbb", "Bzbbb",  "Bbzbb",    "Bbzbbb", "Bzbbb",  "Bbzbb", "Bbzbbb", "Bbzbbb",
    "Bbzbb", "Bbzbbb", "Bbzbbb", "Bbzbb",    "Bbzbbb", "Bbzbbb", "zbzbb", "zbzbbb", "zbzb",
    "Bbzbb", "Bbzbbb", "Bzbbb",  "Bb/Bbzbb", "Bbzbbb", "Bzbbb",  "B11bb", "B11bbb", "Bbzb",
};

/// The expansion of one template character, drawing what it needs from `random`.
char ExpandCallsignChar(char templateChar, RandomSource& random);

/// Synthetic amateur-radio callsigns (`SyntheticCalls` mode), each followed by a space.
/// A callsign is `CallsignTemplates[uniform(27)]`; then `uniform(20)` decides the suffix: 19 appends "/z",
/// 0 and 1 append "/p" (the p stays small). Its characters are expanded one by one as they are handed over.
class SyntheticCallsGenerator : public PracticeTextGenerator
{
public:
    explicit SyntheticCallsGenerator(RandomSource& random);

    bool beginUnit() override;
    bool hasNextChar() const override;
    char nextChar(const QByteArray& echoLine = {}) override;

    /// The template of the current callsign, its suffix included.
    QByteArray currentTemplate() const { return m_template; }

private:
    RandomSource& m_random;
    QByteArray m_template;
    qsizetype m_pos = 1; ///< next template character, the size being the space; past both before the first callsign
};

} // namespace piltrane
