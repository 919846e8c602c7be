#pragma once

#include "core/onair/OnAirGenerator.h"

#include <QList>

namespace piltrane {

class RandomSource;

/// The most frequent words of a language, one word a unit: in frequency order, starting again at the top
/// after the last, or each drawn at random from the whole list.
class WordsGenerator : public OnAirGenerator
{
public:
    enum class Order
    {
        Frequency,
        Random,
    };

    WordsGenerator(OnAirLanguage language, Order order, RandomSource& random);
    QByteArray nextUnit() override;

private:
    const QList<QByteArray>& m_words;
    Order m_order;
    RandomSource& m_random;
    qsizetype m_next = 0;
};

} // namespace piltrane
