#pragma once

#include <QByteArray>
#include <QList>

namespace piltrane {

class RandomSource;

/// A prefix as practice callsigns use it, with how often it is heard.
struct HeardPrefix
{
    QByteArray prefix;        ///< DL, K, HB, 2E, 9A
    QByteArray digits;        ///< the call-area digits used after it
    int weight = 1;           ///< relative frequency on the bands
    QByteArray suffixLengths; ///< the suffix lengths in use, as digits: "23"
    int cqZone = 0;           ///< CQ zone of its home area; 0 where the call area decides (United States, Canada)
    QByteArray country;       ///< as the ITU allocation table names it
};

/// The built-in prefixes (heard-prefixes.txt), drawn by weight. Main thread only.
class HeardPrefixTable
{
public:
    explicit HeardPrefixTable(QList<HeardPrefix> entries);
    static const HeardPrefixTable& builtIn();

    /// One entry, each with a chance in proportion to its weight.
    const HeardPrefix& draw(RandomSource& random) const;
    const QList<HeardPrefix>& entries() const { return m_entries; }

private:
    QList<HeardPrefix> m_entries;
    int m_totalWeight = 0;
};

} // namespace piltrane
