#include "core/onair/OnAirData.h"

#include "core/text/Cp1252.h"

#include <QFile>

// Q_INIT_RESOURCE declares the registration function at the scope it is used in, so it must run outside
// any namespace. Calling it also makes the linker keep the resource object of this static library.
static void initOnAirResources()
{
    Q_INIT_RESOURCE(onair);
}

namespace piltrane {

QList<QList<QByteArray>> onAirDataRows(const QString& name, char separator)
{
    initOnAirResources();
    QFile file(QStringLiteral(":/onair/") + name);
    QList<QList<QByteArray>> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    // The files are UTF-8 so that they read well in an editor; inside the program text is Windows-1252.
    const QByteArray text = Cp1252::fromUnicode(QString::fromUtf8(file.readAll())).bytes;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QList<QByteArray> fields;
        for (const QByteArray& field : line.split(separator)) {
            const QByteArray trimmed = field.trimmed();
            if (!trimmed.isEmpty() || separator != ' ')
                fields.append(trimmed);
        }
        rows.append(fields);
    }
    return rows;
}

} // namespace piltrane
