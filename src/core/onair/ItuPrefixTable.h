#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace piltrane {

/// One series of call signs the ITU allocates to a country, e.g. DAA to DRZ for Germany.
struct ItuSeries
{
    QByteArray first; ///< three characters
    QByteArray last;  ///< three characters, same kinds of character as `first`
    QByteArray holder;
};

/// The international allocation of call sign series (built in from itu-prefixes.txt). Main thread only.
class ItuPrefixTable
{
public:
    explicit ItuPrefixTable(QList<ItuSeries> series);
    /// The table shipped with the program.
    static const ItuPrefixTable& builtIn();

    /// The holder of the series that `call` (a home call such as DL1ABC, or a prefix such as HB9 or F) lies
    /// in; empty when none does. A letter followed by a digit (K1ABC, F5XY) belongs to the country that holds
    /// every series starting with that letter, as the allocation rules require.
    QByteArray holderOf(QByteArrayView call) const;

    const QList<ItuSeries>& series() const { return m_series; }

private:
    QByteArray wholeLetterHolder(char letter) const;

    QList<ItuSeries> m_series;
};

} // namespace piltrane
