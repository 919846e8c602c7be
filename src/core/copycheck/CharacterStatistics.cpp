/*
 * Counts, per case-folded character, how often it was sent and how often it was copied right, and
 * how often one character was copied as another, from the marks of a compared run. merge sums the
 * figures of several runs. Tallies sit in a 256-entry array indexed by character code. Confusions
 * sit in a map keyed by the (sent, copied) pair, so walking the map gives code order. weakestFirst
 * and topConfusions read this shared state and return sorted lists.
 */
#include "core/copycheck/CharacterStatistics.h"

#include "core/copycheck/CopyComparison.h"

#include <algorithm>
#include <cstdint>

namespace piltrane {

std::optional<double> CharacterTally::accuracy() const
{
    if (sent <= 0)
        return std::nullopt;
    // The 100.0 makes the division floating-point: 3 right of 4 sent gives 75.0.
    return 100.0 * right / sent;
}

double CharacterTally::errorRate() const
{
    if (sent <= 0)
        return 0.0;
    // For example, 1 right of 4 sent gives 0.75.
    return static_cast<double>(sent - right) / sent;
}

CharacterStatistics CharacterStatistics::fromResult(const CopyCheckResult& result)
{
    CharacterStatistics stats;
    for (const CopyMark& mark : result.marks) {
        // mark.sent keeps the case it was sent in, so it is folded here so that "H" and "h" share
        // one tally.
        const std::uint8_t sent = foldCase(mark.sent);
        switch (mark.kind) {
        case CopyMarkKind::Right:
            stats.addTally(sent, {1, 1});
            break;
        case CopyMarkKind::Wrong:
            stats.addTally(sent, {1, 0});
            // Only a wrong mark records a confusion, since a missed mark has no copied character.
            stats.addConfusion(sent, mark.copied, 1);
            break;
        case CopyMarkKind::Missed:
            stats.addTally(sent, {1, 0});
            break;
        // Extra and separator marks stand for nothing sent, so they add to no tally.
        case CopyMarkKind::Extra:
        case CopyMarkKind::Separator:
            break;
        }
    }
    return stats;
}

void CharacterStatistics::addTally(std::uint8_t character, CharacterTally tally)
{
    m_tallies[character].sent += tally.sent;
    m_tallies[character].right += tally.right;
}

void CharacterStatistics::addConfusion(std::uint8_t sent, std::uint8_t copied, int count)
{
    // A count of zero or less is dropped, so such a call creates no map entry and leaves isEmpty
    // unchanged.
    if (count > 0)
        m_confusions[{sent, copied}] += count;
}

void CharacterStatistics::merge(const CharacterStatistics& other)
{
    // Tallies of all 256 codes are summed through addTally; confusions of `other` are added
    // directly, creating pairs that are not yet present.
    for (int c = 0; c < 256; ++c)
        addTally(static_cast<std::uint8_t>(c), other.m_tallies[c]);
    for (const auto& [key, count] : other.m_confusions)
        m_confusions[key] += count;
}

int CharacterStatistics::confusionCount(std::uint8_t sent, std::uint8_t copied) const
{
    const auto found = m_confusions.find({sent, copied});
    return found == m_confusions.end() ? 0 : found->second;
}

bool CharacterStatistics::isEmpty() const
{
    return m_confusions.empty() &&
           std::all_of(m_tallies.begin(), m_tallies.end(), [](const CharacterTally& t) { return t.sent == 0; });
}

std::vector<CharacterFigures> CharacterStatistics::weakestFirst() const
{
    std::vector<CharacterFigures> list;
    for (int c = 0; c < 256; ++c) {
        if (m_tallies[c].sent > 0)
            list.push_back({static_cast<std::uint8_t>(c), m_tallies[c]});
    }
    // Compared as cross products, so equal ratios tie exactly.
    std::stable_sort(list.begin(), list.end(), [](const CharacterFigures& a, const CharacterFigures& b) {
        // Products are taken in 64 bits so that right times sent of two large int tallies cannot
        // overflow. For example, 3/4 against 6/8 gives 24 and 24, a tie, so the tally with 8 sent
        // comes first.
        const std::int64_t left = static_cast<std::int64_t>(a.tally.right) * b.tally.sent;
        const std::int64_t right = static_cast<std::int64_t>(b.tally.right) * a.tally.sent;
        if (left != right)
            return left < right;
        // Items still tied keep their loop order, rising character code, because the sort is
        // stable.
        return a.tally.sent > b.tally.sent;
    });
    return list;
}

std::vector<Confusion> CharacterStatistics::confusions() const
{
    std::vector<Confusion> list;
    list.reserve(m_confusions.size());
    for (const auto& [key, count] : m_confusions)
        list.push_back({key.first, key.second, count});
    return list;
}

std::vector<Confusion> CharacterStatistics::topConfusions(int limit) const
{
    std::vector<Confusion> list = confusions();
    // The stable sort keeps the map's (sent, copied) order among equal counts.
    std::stable_sort(list.begin(), list.end(),
                     [](const Confusion& a, const Confusion& b) { return a.count > b.count; });
    // A negative limit keeps every confusion.
    if (limit >= 0 && list.size() > static_cast<std::size_t>(limit))
        list.resize(static_cast<std::size_t>(limit));
    return list;
}

} // namespace piltrane
