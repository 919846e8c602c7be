/*
 * Loads each language's word list from its data file, keeping the first field of each row in file
 * order.
 */
#include "core/onair/FrequentWords.h"

#include "core/onair/OnAirData.h"

namespace piltrane {

namespace {

QList<QByteArray> load(const QString& name)
{
    QList<QByteArray> list;
    for (const QList<QByteArray>& row : onAirDataRows(name)) {
        if (!row.isEmpty())
            list.append(row[0]);
    }
    return list;
}

} // namespace

const QList<QByteArray>& FrequentWords(OnAirLanguage language)
{
    // Both lists load on the first call, whichever language is asked for, and are then kept for
    // the rest of the run.
    static const QList<QByteArray> english = load(QStringLiteral("words-en.txt"));
    static const QList<QByteArray> german = load(QStringLiteral("words-de.txt"));
    return language == OnAirLanguage::German ? german : english;
}

} // namespace piltrane
