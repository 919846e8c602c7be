#pragma once

#include "core/onair/OnAirGenerator.h"

#include <QByteArray>
#include <QList>

namespace piltrane {

/// The most frequent words of a language, most frequent first, in lower case (words-en.txt,
/// words-de.txt). Main thread only.
const QList<QByteArray>& FrequentWords(OnAirLanguage language);

} // namespace piltrane
