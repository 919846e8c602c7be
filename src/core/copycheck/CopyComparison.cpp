#include "core/copycheck/CopyComparison.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace piltrane {

std::optional<double> CopyCheckResult::accuracy() const
{
    const int places = sentCount + extraCount;
    if (places == 0)
        return std::nullopt;
    return 100.0 * rightCount / places;
}

std::uint8_t foldCase(std::uint8_t ch)
{
    if (ch >= 'A' && ch <= 'Z')
        return static_cast<std::uint8_t>(ch + 32);
    // Windows-1252 capitals: À..Þ except the multiplication sign, and Š Œ Ž Ÿ.
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)
        return static_cast<std::uint8_t>(ch + 32);
    switch (ch) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return static_cast<std::uint8_t>(ch + 16);
    case 0x9F:
        return 0xFF;
    default:
        return ch;
    }
}

bool isBlank(std::uint8_t ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v';
}

namespace {

// The character a bracketed notation stands for, or 0.
std::uint8_t notationCharacter(QByteArrayView inner)
{
    if (inner.size() != 2)
        return 0;
    const char first = static_cast<char>(foldCase(static_cast<std::uint8_t>(inner[0])));
    const char second = static_cast<char>(foldCase(static_cast<std::uint8_t>(inner[1])));
    struct Notation
    {
        char first, second, character;
    };
    static constexpr std::array<Notation, 7> notations{{
        {'v', 'e', '%'},
        {'a', 's', '&'},
        {'s', 'k', '*'},
        {'a', 'r', '+'},
        {'k', 'a', '>'},
        {'c', 't', '>'},
        {'b', 't', '='},
    }};
    for (const Notation& n : notations) {
        if (n.first == first && n.second == second)
            return static_cast<std::uint8_t>(n.character);
    }
    return 0;
}

} // namespace

QByteArray copyCharacters(QByteArrayView copy, std::vector<bool>* blankBefore)
{
    QByteArray out;
    out.reserve(copy.size());
    if (blankBefore)
        blankBefore->clear();
    bool blankSeen = false;
    for (qsizetype i = 0; i < copy.size(); ++i) {
        auto ch = static_cast<std::uint8_t>(copy[i]);
        if (isBlank(ch)) {
            blankSeen = true;
            continue;
        }
        if (ch == '[' && i + 3 < copy.size() && copy[i + 3] == ']') {
            if (const std::uint8_t sign = notationCharacter(copy.sliced(i + 1, 2))) {
                ch = sign;
                i += 3;
            }
        }
        out.append(static_cast<char>(foldCase(ch)));
        if (blankBefore)
            blankBefore->push_back(blankSeen);
        blankSeen = false;
    }
    return out;
}

namespace {

// The most cells of the edit table one comparison keeps (two bits each: 16 MiB).
constexpr qint64 MaxCells = qint64(1) << 26;
constexpr int FirstReach = 32;

// The most diagonals a band over `rows` rows may span within MaxCells.
int maxBandWidth(int rows)
{
    return static_cast<int>(std::min<qint64>(MaxCells / (qint64(rows) + 1), std::numeric_limits<int>::max()));
}

} // namespace

int comparedCopyLength(int sentCount)
{
    constexpr int MinimumAllowance = 1000;
    const int wanted = sentCount + std::max(sentCount / 4, MinimumAllowance);
    // A very long run leaves room for fewer extra characters: the band must still fit.
    return std::min(wanted, sentCount + std::max(0, maxBandWidth(sentCount) - 2 * FirstReach - 1));
}

namespace {

enum Step : std::uint8_t
{
    Diagonal = 0, // right or wrong
    Up = 1,       // a sent character missed
    Left = 2,     // an extra copied character
};

// Directions of a band of the edit table, two bits a cell: row i holds the columns max(0, i + lo) to
// min(m, i + hi), so a short copy of a long text keeps only the cells it has.
class StepTable
{
public:
    StepTable(int n, int m, int lo, int hi) : m_lo(lo), m_rowStart(static_cast<std::size_t>(n) + 2)
    {
        for (int i = 0; i <= n; ++i) {
            const int first = std::max(0, i + lo);
            const int last = std::min(m, i + hi);
            m_rowStart[i + 1] = m_rowStart[i] + static_cast<std::size_t>(std::max(0, last - first + 1));
        }
        m_bits.assign((m_rowStart[n + 1] + 3) / 4, 0);
    }
    void set(int row, int column, Step step)
    {
        const std::size_t cell = index(row, column);
        m_bits[cell / 4] |= static_cast<std::uint8_t>(step << (2 * (cell % 4)));
    }
    Step get(int row, int column) const
    {
        const std::size_t cell = index(row, column);
        return static_cast<Step>((m_bits[cell / 4] >> (2 * (cell % 4))) & 3);
    }

private:
    std::size_t index(int row, int column) const
    {
        return m_rowStart[row] + static_cast<std::size_t>(column - std::max(0, row + m_lo));
    }
    int m_lo;
    std::vector<std::size_t> m_rowStart;
    std::vector<std::uint8_t> m_bits;
};

// The cheapest alignment of `a` (sent) and `b` (copy) as a sequence of steps, by dynamic programming over the
// diagonals lo..hi of the table only (diagonal = column - row). A path that leaves that band costs at least
// |m - n| + 2 (k + 1), where k is how far the band reaches beyond the two corners' diagonals; a result within
// that bound is therefore optimal. Otherwise the result is still the cost of some alignment, so the cheapest
// one keeps within (cost - |m - n|) / 2 of the corners' diagonals: a second pass over that band is final.
// Small differences keep the band narrow.
std::vector<Step> align(const QByteArray& a, const QByteArray& b)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    const auto* sent = reinterpret_cast<const std::uint8_t*>(a.constData());
    const auto* copy = reinterpret_cast<const std::uint8_t*>(b.constData());
    constexpr int Infinite = std::numeric_limits<int>::max() / 2;

    std::vector<int> previous(static_cast<std::size_t>(m) + 2);
    std::vector<int> current(static_cast<std::size_t>(m) + 2);
    // The widest band memory allows; a copy so unlike the sent text that its cheapest alignment strays further
    // gets the cheapest alignment within it.
    const bool wholeFits = (qint64(n) + 1) * (qint64(m) + 1) <= MaxCells;
    const int maxReach =
        wholeFits ? std::max(n, m) + 1 : std::max(FirstReach, (maxBandWidth(n) - std::abs(m - n) - 1) / 2);
    for (int reach = std::min(FirstReach, maxReach);;) {
        const int lo = std::max(std::min(0, m - n) - reach, -n);
        const int hi = std::min(std::max(0, m - n) + reach, m);
        const bool whole = lo == -n && hi == m;
        StepTable steps(n, m, lo, hi);

        // Row 0: only extra characters.
        int previousLast = std::min(m, hi);
        for (int j = 0; j <= previousLast; ++j) {
            previous[j] = j;
            if (j > 0)
                steps.set(0, j, Left);
        }
        int previousFirst = 0;
        for (int i = 1; i <= n; ++i) {
            const int first = std::max(0, i + lo);
            const int last = std::min(m, i + hi);
            // Cells just outside the last row's band read as unreachable.
            if (previousFirst > 0)
                previous[previousFirst - 1] = Infinite;
            if (previousLast < m)
                previous[previousLast + 1] = Infinite;
            int left = Infinite;
            int j = first;
            if (j == 0) {
                current[0] = i;
                steps.set(i, 0, Up);
                left = i;
                ++j;
            }
            const std::uint8_t sentChar = sent[i - 1];
            for (; j <= last; ++j) {
                int best = previous[j - 1] + (sentChar != copy[j - 1] ? 1 : 0);
                Step step = Diagonal;
                const int up = previous[j] + 1;
                if (up < best) {
                    best = up;
                    step = Up;
                }
                if (left + 1 < best) {
                    best = left + 1;
                    step = Left;
                }
                current[j] = best;
                left = best;
                if (step != Diagonal)
                    steps.set(i, j, step);
            }
            std::swap(previous, current);
            previousFirst = first;
            previousLast = last;
        }
        const int cost = previous[m];
        if (!whole && reach < maxReach && cost > std::abs(m - n) + 2 * reach + 1) {
            reach = std::min(maxReach, (cost - std::abs(m - n) + 1) / 2);
            continue;
        }

        std::vector<Step> path;
        path.reserve(static_cast<std::size_t>(n + m));
        int i = n;
        int j = m;
        while (i > 0 || j > 0) {
            const Step step = steps.get(i, j);
            path.push_back(step);
            if (step != Left)
                --i;
            if (step != Up)
                --j;
        }
        std::reverse(path.begin(), path.end());
        return path;
    }
}

} // namespace

CopyCheckResult compareCopy(QByteArrayView sent, QByteArrayView copy)
{
    CopyCheckResult result;

    // The sent characters to compare, each with the blanks that stand before it; the blanks after the last
    // character go with the end.
    QByteArray sentChars;
    std::vector<QByteArray> blanksBefore(1);
    for (const char c : sent) {
        const auto ch = static_cast<std::uint8_t>(c);
        if (isBlank(ch)) {
            blanksBefore.back().append(c);
            continue;
        }
        sentChars.append(c);
        blanksBefore.emplace_back();
    }
    QByteArray foldedSent(sentChars.size(), Qt::Uninitialized);
    for (qsizetype k = 0; k < sentChars.size(); ++k)
        foldedSent[k] = static_cast<char>(foldCase(static_cast<std::uint8_t>(sentChars[k])));

    std::vector<bool> copyBlankBefore;
    const QByteArray copied = copyCharacters(copy, &copyBlankBefore);
    const int n = static_cast<int>(sentChars.size());
    // With nothing sent every copied character is extra; there is nothing to align.
    const int compared =
        n == 0 ? static_cast<int>(copied.size()) : std::min(static_cast<int>(copied.size()), comparedCopyLength(n));
    result.sentCount = n;
    result.uncomparedCount = static_cast<int>(copied.size()) - compared;

    std::vector<Step> path;
    if (n > 0)
        path = align(foldedSent, copied.first(compared));
    else
        path.assign(static_cast<std::size_t>(compared), Left);

    result.marks.reserve(path.size() + static_cast<std::size_t>(sent.size() - n) + result.uncomparedCount);
    int i = 0; // next sent character
    int j = 0; // next copied character
    bool blanksDone = false;
    const auto emitBlanks = [&] {
        if (blanksDone)
            return;
        for (const char c : blanksBefore[static_cast<std::size_t>(i)])
            result.marks.push_back({CopyMarkKind::Separator, static_cast<std::uint8_t>(c), 0});
        blanksDone = true;
    };
    const auto emitExtra = [&](int index) {
        // An extra copied character that began a new group goes behind the sent text's separator.
        if (copyBlankBefore[static_cast<std::size_t>(index)])
            emitBlanks();
        result.marks.push_back({CopyMarkKind::Extra, 0, static_cast<std::uint8_t>(copied[index])});
        ++result.extraCount;
    };
    for (const Step step : path) {
        if (step == Left) {
            emitExtra(j++);
            continue;
        }
        emitBlanks();
        const auto s = static_cast<std::uint8_t>(sentChars[i]);
        if (step == Up) {
            result.marks.push_back({CopyMarkKind::Missed, s, 0});
            ++result.missedCount;
        } else {
            const auto c = static_cast<std::uint8_t>(copied[j++]);
            const bool right = c == static_cast<std::uint8_t>(foldedSent[i]);
            result.marks.push_back({right ? CopyMarkKind::Right : CopyMarkKind::Wrong, s, c});
            ++(right ? result.rightCount : result.wrongCount);
        }
        ++i;
        blanksDone = false;
    }
    for (; j < static_cast<int>(copied.size()); ++j)
        emitExtra(j);
    emitBlanks();
    return result;
}

} // namespace piltrane
