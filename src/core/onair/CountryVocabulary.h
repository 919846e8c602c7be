#pragma once

#include "core/onair/OnAirGenerator.h"

#include <QByteArray>
#include <QList>

namespace piltrane {

/// The towns and first names a contact gives for one country.
struct CountryWords
{
    QByteArray country;
    QList<QByteArray> townsGerman;  ///< as a German operator sends them
    QList<QByteArray> townsEnglish; ///< as they are sent in an English contact
    QList<QByteArray> names;

    const QList<QByteArray>& towns(OnAirLanguage language) const
    {
        return language == OnAirLanguage::German ? townsGerman : townsEnglish;
    }
};

/// The built-in towns and names by country (countries.txt). Main thread only.
class CountryVocabulary
{
public:
    static const CountryVocabulary& builtIn();
    /// The words of `country`, or nullptr when the table has none.
    const CountryWords* find(const QByteArray& country) const;
    const QList<CountryWords>& countries() const { return m_countries; }

private:
    QList<CountryWords> m_countries;
};

} // namespace piltrane
