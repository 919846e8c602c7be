/*
 * Finds the country holding the ITU series that a call or prefix lies in. The series are read once
 * from itu-prefixes.txt; only rows whose first two fields have three characters each are kept.
 * holderOf matches the first character exactly, takes the second within the series range, and uses
 * the third letter only at the edges of a range. A letter followed by a digit that no series
 * matches goes to the holder of all series of that letter.
 */
#include "core/onair/ItuPrefixTable.h"

#include "core/onair/OnAirData.h"

namespace piltrane {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Keeps a digit from falling inside a letter range and the other way round, since a range test
// alone compares character codes.
bool sameKind(char a, char b)
{
    return (isDigit(a) && isDigit(b)) || (isLetter(a) && isLetter(b));
}

} // namespace

ItuPrefixTable::ItuPrefixTable(QList<ItuSeries> series) : m_series(std::move(series)) {}

const ItuPrefixTable& ItuPrefixTable::builtIn()
{
    static const ItuPrefixTable table = [] {
        QList<ItuSeries> series;
        for (const QList<QByteArray>& row : onAirDataRows(QStringLiteral("itu-prefixes.txt"))) {
            if (row.size() >= 3 && row[0].size() == 3 && row[1].size() == 3)
                series.append({row[0], row[1], row.mid(2).join(' ')});
        }
        return ItuPrefixTable(std::move(series));
    }();
    return table;
}

QByteArray ItuPrefixTable::wholeLetterHolder(char letter) const
{
    for (const ItuSeries& s : m_series) {
        // Only a series running from xAA to xZZ counts as holding the whole letter, such as KAA to
        // KZZ for K.
        if (s.first[0] == letter && s.first.mid(1) == "AA" && s.last[0] == letter && s.last.mid(1) == "ZZ")
            return s.holder;
    }
    return {};
}

QByteArray ItuPrefixTable::holderOf(QByteArrayView call) const
{
    if (call.isEmpty())
        return {};
    // A lone letter such as F maps to the holder of the whole letter; a lone digit has no holder.
    if (call.size() == 1)
        return isLetter(call[0]) ? wholeLetterHolder(call[0]) : QByteArray();
    const char c0 = call[0];
    const char c1 = call[1];
    for (const ItuSeries& s : m_series) {
        // The second character must be the same kind as the series' and lie between its first and
        // last second characters.
        if (s.first[0] != c0 || !sameKind(s.first[1], c1) || c1 < s.first[1] || c1 > s.last[1])
            continue;
        // A series that splits a two-character prefix (SSA to SSM) is told apart by a third letter.
        if (call.size() > 2 && isLetter(call[2])) {
            // Example: for a series SSA to SSM, the call SSN has c1 equal to the last second
            // character and N above M, so this series is skipped and a later one is tried.
            if (c1 == s.first[1] && call[2] < s.first[2])
                continue;
            if (c1 == s.last[1] && call[2] > s.last[2])
                continue;
        }
        return s.holder;
    }
    // Reached when no series matched: for K1ABC no series with a letter as its second character
    // accepts the digit 1, so K goes to its whole-letter holder.
    if (isLetter(c0) && isDigit(c1))
        return wholeLetterHolder(c0);
    return {};
}

} // namespace piltrane
