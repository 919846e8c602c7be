#include "gui/shell/HelpPages.h"

#include "core/files/AtomicFile.h"
#include "core/text/TextResources.h"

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

QString helpFilePath(bool english)
{
    return QDir(helpFolder()).filePath(helpFileName(english));
}

bool showHelp(bool english, const UrlOpener& open)
{
    const QString path = writeHelpFile(english, helpFolder());
    if (path.isEmpty())
        return false;
    const QUrl url = QUrl::fromLocalFile(path);
    return open ? open(url) : QDesktopServices::openUrl(url);
}

bool openHelp(const TextResources& texts, const std::function<void(const QString& text)>& tell, const UrlOpener& open,
              const QString& folder)
{
    const bool english = texts.EnglishActive();
    const QString path = writeHelpFile(english, folder);
    if (path.isEmpty()) {
        // Without the page there is nothing a browser could show.
        if (tell)
            tell(texts.LoadText(HelpNotWrittenText).arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (open ? open(url) : QDesktopServices::openUrl(url))
        return true;
    // No browser here: the learner can still open the page by hand.
    if (tell)
        tell(texts.LoadText(HelpNotShownText).arg(QDir::toNativeSeparators(path)));
    return false;
}

} // namespace piltrane
