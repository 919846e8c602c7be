#pragma once

#include <QByteArrayView>
#include <QString>

namespace piltrane {

struct WriteFailure;

/// Puts `bytes` in place of the file at `path` all at once: the old file stays whole until the new one is
/// complete on disk, and any shortfall (a full disk, a file size limit, a folder without write permission) is a
/// failure with the reason in `errorText` and `failure`, never a cut-short file in its place. The folder is
/// created first. A folder or a device standing at `path` is never replaced.
bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* errorText = nullptr,
                         WriteFailure* failure = nullptr);

} // namespace piltrane
