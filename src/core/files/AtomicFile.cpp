#include "core/files/AtomicFile.h"

#include "core/files/WriteFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace piltrane {

bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* errorText, WriteFailure* failure)
{
    // `systemError` is errno of the call that failed, read before anything else can change it.
    const auto fail = [errorText, failure](const QString& text, int systemError, WriteFailureReason reason) {
        if (errorText)
            *errorText = text;
        if (failure)
            *failure = WriteFailure{reason, systemError, text};
        return false;
    };
    const auto failWith = [&fail](const QString& text, int systemError) {
        return fail(text, systemError, writeFailureReason(systemError));
    };
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return fail(QStringLiteral("%1 is not a regular file").arg(path), target.isDir() ? EISDIR : 0,
                    WriteFailureReason::NotRegularFile);
    const QString folder = target.absolutePath();
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int error = errno;
        const WriteFailureReason reason = writeFailureReason(error);
        // A file where a folder should be, or no cause given: the folder is not there.
        return fail(QStringLiteral("Cannot create the folder %1").arg(folder), error,
                    reason == WriteFailureReason::Other || reason == WriteFailureReason::NotRegularFile
                        ? WriteFailureReason::MissingFolder
                        : reason);
    }
    QSaveFile out(path);
    // Unbuffered: a buffered QSaveFile commits a file cut short by a partial write (a full disk, a file size
    // limit) as a success; written directly, the shortfall shows at once.
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        return failWith(out.errorString(), error);
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 written = out.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            const int error = errno;
            const QString why = out.errorString();
            out.cancelWriting();
            return failWith(why, error);
        }
        done += written;
    }
    errno = 0;
    if (!out.commit()) {
        const int error = errno;
        return failWith(out.errorString(), error);
    }
    return true;
}

} // namespace piltrane
