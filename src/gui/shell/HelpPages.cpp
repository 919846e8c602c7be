#include "gui/shell/HelpPages.h"

#include "core/files/AtomicFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

// Q_INIT_RESOURCE must run outside any namespace; calling it also keeps the pages in the static library.
static void initHelpResources()
{
    Q_INIT_RESOURCE(help);
}

namespace piltrane {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

QString helpFileName(bool english)
{
    return english ? QStringLiteral("piltrn_e.html") : QStringLiteral("piltrn_d.html");
}

QString helpFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("help"));
}

QString writeHelpFile(bool english, const QString& folder)
{
    initHelpResources();
    const QByteArray page = readAll(QStringLiteral(":/help/") + helpFileName(english));
    if (page.isEmpty() || !QDir().mkpath(folder))
        return {};

    const QString path = QDir(folder).filePath(helpFileName(english));
    // A copy from an older version of the program is replaced; an identical one is left alone.
    if (readAll(path) == page)
        return path;
    return writeFileAtomically(path, page) ? path : QString();
}

bool showHelp(bool english)
{
    const QString path = writeHelpFile(english, helpFolder());
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace piltrane
