/*
 * Loads the weighted prefixes from heard-prefixes.txt once and draws them by weight: the
 * constructor sums the weights, and draw takes a number below that sum and walks the entries,
 * subtracting each weight until the number falls inside one.
 */
#include "core/onair/HeardPrefixTable.h"

#include "core/material/RandomSource.h"
#include "core/onair/OnAirData.h"

namespace piltrane {

HeardPrefixTable::HeardPrefixTable(QList<HeardPrefix> entries) : m_entries(std::move(entries))
{
    for (const HeardPrefix& e : m_entries)
        m_totalWeight += e.weight;
}

const HeardPrefixTable& HeardPrefixTable::builtIn()
{
    static const HeardPrefixTable table = [] {
        QList<HeardPrefix> entries;
        for (const QList<QByteArray>& row : onAirDataRows(QStringLiteral("heard-prefixes.txt"))) {
            if (row.size() < 6)
                continue;
            // The fields are prefix, digits, weight, suffix lengths and CQ zone; every field after
            // those is joined back as the country name, so names with spaces survive the split.
            HeardPrefix e{row[0], row[1], row[2].toInt(), row[3], row[4].toInt(), row.mid(5).join(' ')};
            if (e.weight > 0 && !e.digits.isEmpty() && !e.suffixLengths.isEmpty())
                entries.append(e);
        }
        return HeardPrefixTable(std::move(entries));
    }();
    return table;
}

const HeardPrefix& HeardPrefixTable::draw(RandomSource& random) const
{
    // Example: weights 3 and 1 sum to 4; draws 0 to 2 return the first entry, while 3 falls past
    // it, becomes 0 and returns the second.
    int pick = random.uniform(m_totalWeight);
    for (const HeardPrefix& e : m_entries) {
        if (pick < e.weight)
            return e;
        pick -= e.weight;
    }
    return m_entries.constLast();
}

} // namespace piltrane
