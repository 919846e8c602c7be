#pragma once

#include <QByteArray>

namespace piltrane {

/// The kinds of on-air practice text.
enum class OnAirKind
{
    Qso,     ///< complete ragchew contacts
    Contest, ///< contest contacts: calls, 5NN and the exchange
    Calls,   ///< callsigns
    Words,   ///< the most frequent words of the language
};

/// Whose conventions a text follows: the words of a contact, the contests, the word list.
enum class OnAirLanguage
{
    English,
    German,
};

/// A source of on-air practice text, handed out in units: one transmission of a contact, one contest
/// contact, one callsign or one word. A unit is Windows-1252 text, words separated by single spaces, with
/// no space at either end. Generators draw from a seeded random source, so the same seed gives the same
/// text. Main thread only.
class OnAirGenerator
{
public:
    virtual ~OnAirGenerator() = default;
    /// The next unit. The text never runs out; a unit is empty only when built-in data is missing.
    virtual QByteArray nextUnit() = 0;
};

} // namespace piltrane
