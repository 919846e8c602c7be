#pragma once

#include <QByteArrayView>
#include <QString>

namespace piltrane {

/// Puts `bytes` in place of the file at `path` all at once: the old file stays whole until the new one is
/// complete on disk, and any shortfall (a full disk, a file size limit, a folder without write permission) is a
/// failure with the reason in `errorText`, never a cut-short file in its place. The folder is created first.
/// `systemError` receives the errno of the system call that failed, 0 when there was none.
bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* errorText = nullptr,
                         int* systemError = nullptr);

} // namespace piltrane
