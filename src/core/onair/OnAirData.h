#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace piltrane {

/// The rows of one of the built-in data files of the on-air generators (":/onair/<name>"), each split into
/// fields at `separator` (runs of spaces when it is a space), as Windows-1252 bytes. Lines starting with #
/// and empty lines are left out. Empty when the file is missing.
QList<QList<QByteArray>> onAirDataRows(const QString& name, char separator = ' ');

} // namespace piltrane
