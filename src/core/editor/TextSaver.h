#pragma once

#include <QString>
#include <QStringList>

namespace piltrane {

/// Writes `lines` to `path` as UTF-8, each followed by CR LF. The new content goes to a temporary file that
/// replaces the old file only when it is complete, so a failure (no such folder, a full disk) leaves the old
/// file as it was. Something that exists but is no regular file (a folder, a device, a pipe) is never
/// replaced. Returns whether the file was written.
bool saveTextLines(const QString& path, const QStringList& lines);

} // namespace piltrane
