#pragma once

#include "core/material/EditorWordList.h"
#include "core/onair/OnAirText.h"

#include <QStringList>

#include <cstdint>

namespace piltrane {

struct KeyingParameters;

/// What the learner asks the editor to be filled with.
struct GenerateChoice
{
    OnAirTextOptions text;
    int minutes = 5; ///< how long the text keys at the speed set, start signal and AR included
};

/// The range of GenerateChoice::minutes and its first value.
struct GenerateMinutesRange
{
    int min;
    int max;
    int standard;
};
inline constexpr GenerateMinutesRange GenerateMinutes{1, 60, 5};

/// Editor lines of on-air practice text as `choice` asks, from `seed` (the same seed, the same lines): the
/// shortest run of whole units that keys at least `choice.minutes` with `keying`. With `known`, only words
/// made of those characters are kept, as the editor text's filter keeps them. A contact's transmissions and
/// contest contacts take a line each; callsigns and words fill lines of about a screen line. Empty when the
/// known characters make no text of the kind.
QStringList generateEditorLines(const GenerateChoice& choice, const KeyingParameters& keying,
                                const FilterAlphabet* known, std::uint64_t seed);

} // namespace piltrane
