#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace piltrane {

struct CopyCheckResult;

/// How often a character was sent and copied right.
struct CharacterTally
{
    int sent = 0;
    int right = 0;

    /// right / sent in per cent; none when it was never sent.
    std::optional<double> accuracy() const;
    /// (sent - right) / sent, 0..1; 0 when it was never sent.
    double errorRate() const;

    bool operator==(const CharacterTally&) const = default;
};

/// One character's figures, for lists.
struct CharacterFigures
{
    std::uint8_t character = 0; ///< Windows-1252, folded to small letters
    CharacterTally tally;

    bool operator==(const CharacterFigures&) const = default;
};

/// "h copied as s: 7": a sent character, what was copied instead, how often.
struct Confusion
{
    std::uint8_t sent = 0;   ///< folded to small letters
    std::uint8_t copied = 0; ///< folded to small letters
    int count = 0;

    bool operator==(const Confusion&) const = default;
};

/// Per-character figures of one run or summed over many. Characters are keyed in folded form (foldCase), so
/// "H" sent and "h" sent are one character; blanks are never counted.
class CharacterStatistics
{
public:
    /// The figures of one compared run.
    static CharacterStatistics fromResult(const CopyCheckResult& result);

    /// Adds `tally` to `character`.
    void addTally(std::uint8_t character, CharacterTally tally);
    /// Adds `count` confusions of `sent` copied as `copied`.
    void addConfusion(std::uint8_t sent, std::uint8_t copied, int count);
    /// Sums `other` into these figures.
    void merge(const CharacterStatistics& other);

    const CharacterTally& tally(std::uint8_t character) const { return m_tallies[character]; }
    int confusionCount(std::uint8_t sent, std::uint8_t copied) const;
    bool isEmpty() const;

    /// Every character sent at least once, weakest first: by accuracy rising, then more often sent first,
    /// then by character code.
    std::vector<CharacterFigures> weakestFirst() const;
    /// The most frequent confusions, at most `limit` of them: by count falling, then by the two codes.
    std::vector<Confusion> topConfusions(int limit) const;
    /// Every confusion in code order.
    std::vector<Confusion> confusions() const;

private:
    std::array<CharacterTally, 256> m_tallies{};
    std::map<std::pair<std::uint8_t, std::uint8_t>, int> m_confusions;
};

} // namespace piltrane
