#pragma once

#include "core/material/EditorWordList.h"
#include "core/onair/OnAirGenerator.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>

namespace piltrane {

class RandomSource;

/// What an on-air practice text is made of.
struct OnAirTextOptions
{
    OnAirKind kind = OnAirKind::Qso;
    OnAirLanguage language = OnAirLanguage::English;
    bool randomWords = false; ///< words drawn at random instead of in frequency order
};

/// The generator of `options.kind`, drawing from `random`, which must outlive it.
std::unique_ptr<OnAirGenerator> makeOnAirGenerator(const OnAirTextOptions& options, RandomSource& random);

/// `unit` without the words that hold a character outside `known`, as the editor text's filter leaves them
/// out (capitals, umlauts among them, count as their small letters); single spaces between the words kept.
QByteArray keepKnownWords(const QByteArray& unit, const FilterAlphabet& known);

/// The shortest run of whole units of `generator`, joined by `separator`, for which `longEnough` holds; it must
/// hold for a text when it holds for any shorter start of it (a keyed duration, a length). With `known`, each
/// unit passes keepKnownWords first and units left empty are skipped. When 1000 units in a row are left
/// empty, the text so far is returned (perhaps empty): the known characters make no text.
QByteArray generateOnAirText(OnAirGenerator& generator, const FilterAlphabet* known,
                             const std::function<bool(const QByteArray& text)>& longEnough, char separator = ' ');

} // namespace piltrane
