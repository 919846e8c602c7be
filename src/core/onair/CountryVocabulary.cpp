/*
 * Builds, on first use, a table of towns and first names per country from countries.txt, whose
 * rows are split at semicolons into country, towns and names. A town may carry a German and an
 * English form split at a bar. find then looks a country up by exact name with a linear scan over
 * the table.
 */
#include "core/onair/CountryVocabulary.h"

#include "core/onair/OnAirData.h"

namespace piltrane {

namespace {

QList<QByteArray> words(const QByteArray& field)
{
    QList<QByteArray> list;
    // simplified() turns runs of whitespace into one space before the split, so an underscore
    // stands for a space inside one entry: NEW_YORK becomes "NEW YORK".
    for (const QByteArray& w : field.simplified().split(' ')) {
        if (!w.isEmpty())
            list.append(QByteArray(w).replace('_', ' '));
    }
    return list;
}

} // namespace

const CountryVocabulary& CountryVocabulary::builtIn()
{
    static const CountryVocabulary vocabulary = [] {
        CountryVocabulary v;
        for (const QList<QByteArray>& row : onAirDataRows(QStringLiteral("countries.txt"), ';')) {
            if (row.size() < 3)
                continue;
            CountryWords c;
            c.country = row[0];
            for (const QByteArray& town : words(row[1])) {
                // A town without a bar is the same in both languages; "MUENCHEN|MUNICH" would give
                // the German list MUENCHEN and the English list MUNICH.
                const qsizetype bar = town.indexOf('|');
                c.townsGerman.append(bar < 0 ? town : town.left(bar));
                c.townsEnglish.append(bar < 0 ? town : town.mid(bar + 1));
            }
            c.names = words(row[2]);
            // Countries without towns or names are dropped, so a found entry always has at least
            // one of each to draw from.
            if (!c.townsGerman.isEmpty() && !c.names.isEmpty())
                v.m_countries.append(c);
        }
        return v;
    }();
    return vocabulary;
}

const CountryWords* CountryVocabulary::find(const QByteArray& country) const
{
    for (const CountryWords& c : m_countries) {
        if (c.country == country)
            return &c;
    }
    return nullptr;
}

} // namespace piltrane
