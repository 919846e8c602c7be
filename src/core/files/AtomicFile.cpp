#include "core/files/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace piltrane {

bool writeFileAtomically(const QString& path, QByteArrayView bytes, QString* errorText)
{
    const auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the folder %1").arg(folder));
    QSaveFile out(path);
    // Unbuffered: a buffered QSaveFile commits a file cut short by a partial write (a full disk, a file size
    // limit) as a success; written directly, the shortfall shows at once.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(out.errorString());
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = out.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            const QString why = out.errorString();
            out.cancelWriting();
            return fail(why);
        }
        done += written;
    }
    if (!out.commit())
        return fail(out.errorString());
    return true;
}

} // namespace piltrane
