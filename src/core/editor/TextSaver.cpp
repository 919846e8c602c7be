#include "core/editor/TextSaver.h"

#include <QFileInfo>
#include <QSaveFile>

namespace piltrane {

bool saveTextLines(const QString& path, const QStringList& lines)
{
    if (path.isEmpty())
        return false;
    // The temporary file would be renamed over a device or pipe as well, which is never what saving a
    // text means.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        return false;

    // Unbuffered: a write error in the last buffered piece, found only when the file is closed, would not
    // stop commit() from putting the cut-short file in place of the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;

    constexpr qsizetype WriteBytes = 256 * 1024;
    QByteArray buffer;
    buffer.reserve(WriteBytes + 4096);
    for (const QString& line : lines) {
        buffer.append(line.toUtf8());
        buffer.append("\r\n", 2);
        if (buffer.size() >= WriteBytes) {
            if (file.write(buffer) != buffer.size())
                return false; // the temporary file goes with `file`
            buffer.resize(0);
        }
    }
    if (!buffer.isEmpty() && file.write(buffer) != buffer.size())
        return false;
    return file.commit();
}

} // namespace piltrane
