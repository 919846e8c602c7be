#include "core/files/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace piltrane {

bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* errorText, int* systemError)
{
    if (systemError)
        *systemError = 0;
    // errno is read right after the call that failed, before anything else can change it.
    const auto fail = [errorText, systemError](const QString& text, int error) {
        if (errorText)
            *errorText = text;
        if (systemError)
            *systemError = error;
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    errno = 0;
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the folder %1").arg(folder), errno);
    QSaveFile out(path);
    // Unbuffered: a buffered QSaveFile commits a file cut short by a partial write (a full disk, a file size
    // limit) as a success; written directly, the shortfall shows at once.
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(out.errorString(), errno);
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 written = out.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            const int error = errno;
            const QString why = out.errorString();
            out.cancelWriting();
            return fail(why, error);
        }
        done += written;
    }
    errno = 0;
    if (!out.commit())
        return fail(out.errorString(), errno);
    return true;
}

} // namespace piltrane
