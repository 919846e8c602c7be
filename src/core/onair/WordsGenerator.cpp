#include "core/onair/WordsGenerator.h"

#include "core/material/RandomSource.h"
#include "core/onair/FrequentWords.h"

namespace piltrane {

WordsGenerator::WordsGenerator(OnAirLanguage language, Order order, RandomSource& random)
    : m_words(FrequentWords(language)), m_order(order), m_random(random)
{}

QByteArray WordsGenerator::nextUnit()
{
    if (m_words.isEmpty())
        return {};
    if (m_order == Order::Random)
        return m_words.at(m_random.uniform(int(m_words.size())));
    const QByteArray& word = m_words.at(m_next);
    m_next = (m_next + 1) % m_words.size();
    return word;
}

} // namespace piltrane
