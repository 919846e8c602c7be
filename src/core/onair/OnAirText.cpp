/*
 * Creates the generator for the chosen kind of on-air text and builds practice text from its
 * units. generateOnAirText pulls units, filtering each through keepKnownWords when an alphabet is
 * given, until the caller's length test passes. It then narrows down to the shortest run of whole
 * units from the start that still passes.
 */
#include "core/onair/OnAirText.h"

#include "core/onair/CallsignGenerator.h"
#include "core/onair/ContestGenerator.h"
#include "core/onair/QsoGenerator.h"
#include "core/onair/WordsGenerator.h"

#include <algorithm>

namespace piltrane {

std::unique_ptr<OnAirGenerator> makeOnAirGenerator(const OnAirTextOptions& options, RandomSource& random)
{
    switch (options.kind) {
    case OnAirKind::Qso:
        return std::make_unique<QsoGenerator>(options.language, random);
    case OnAirKind::Contest:
        return std::make_unique<ContestGenerator>(options.language, random);
    case OnAirKind::Calls:
        return std::make_unique<CallsignGenerator>(random);
    case OnAirKind::Words:
        // Words leaves the switch to the return below, which also serves any value not listed.
        break;
    }
    return std::make_unique<WordsGenerator>(
        options.language, options.randomWords ? WordsGenerator::Order::Random : WordsGenerator::Order::Frequency,
        random);
}

QByteArray keepKnownWords(const QByteArray& unit, const FilterAlphabet& known)
{
    QList<QByteArray> kept;
    for (const QByteArray& word : unit.split(' ')) {
        if (word.isEmpty())
            continue;
        QByteArray folded = foldCapitals(word);
        // Contacts are written in capitals, umlauts too; a capital keys as its small letter, so it counts as one.
        for (char& c : folded) {
            const auto code = static_cast<unsigned char>(c);
            // In Windows-1252, 0xC0 to 0xDE are accented capitals, each 0x20 below its small
            // letter, as with Ä and ä; 0xD7 is the multiplication sign and is left as it is.
            if (code >= 0xC0 && code <= 0xDE && code != 0xD7)
                c = static_cast<char>(code + 0x20);
        }
        if (std::all_of(folded.cbegin(), folded.cend(),
                        [&](char c) { return known.test(static_cast<unsigned char>(c)); }))
            kept.append(word);
    }
    return kept.join(' ');
}

QByteArray generateOnAirText(OnAirGenerator& generator, const FilterAlphabet* known,
                             const std::function<bool(const QByteArray& text)>& longEnough, char separator)
{
    constexpr int MostEmptyInARow = 1000;
    QList<QByteArray> units;
    // Every candidate text is a run of units from the start, so a shorter candidate is always a
    // start of a longer one.
    auto textOf = [&](qsizetype count) { return units.first(count).join(separator); };

    // Double the number of units until the text is long enough, then find the shortest start that is: the
    // measure is asked a logarithmic number of times, however long the text.
    qsizetype tooShort = 0;
    qsizetype wanted = 1;
    for (;;) {
        int emptyInARow = 0;
        while (units.size() < wanted) {
            QByteArray unit = generator.nextUnit();
            if (known)
                unit = keepKnownWords(unit, *known);
            if (unit.isEmpty()) {
                // Without this limit, a generator whose every unit is filtered away would loop for
                // ever.
                if (++emptyInARow >= MostEmptyInARow)
                    return textOf(units.size());
                continue;
            }
            emptyInARow = 0;
            units.append(unit);
        }
        if (longEnough(textOf(units.size())))
            break;
        tooShort = units.size();
        // Example: one unit is too short, two too short, four enough; then tooShort is 2 and
        // enough is 4, and the search below tests three.
        wanted = units.size() * 2;
    }
    qsizetype enough = units.size();
    // Binary search keeps textOf(tooShort) failing, or being zero units, and textOf(enough)
    // passing, until the two counts are adjacent.
    while (enough - tooShort > 1) {
        const qsizetype middle = tooShort + (enough - tooShort) / 2;
        if (longEnough(textOf(middle)))
            enough = middle;
        else
            tooShort = middle;
    }
    return textOf(enough);
}

} // namespace piltrane
