#include "core/files/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

namespace piltrane {

QString installedDataFolder(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return {};
    // The build puts the way from the installed "bin" to "share/piltrane" here ("../share/piltrane").
    const QString folder =
        QDir::cleanPath(QDir(programFolder).absoluteFilePath(QStringLiteral(PILTRANE_DATA_FROM_BIN)));
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString installedHelpFolder(const QString& programFolder)
{
    const QString data = installedDataFolder(programFolder);
    if (data.isEmpty())
        return {};
    const QString help = QDir(data).filePath(QStringLiteral("help"));
    return QFileInfo(help).isDir() ? help : QString();
}

bool isPortableProgramFolder(const QString& programFolder)
{
    return !programFolder.isEmpty() && QFileInfo(programFolder).isWritable() &&
           installedDataFolder(programFolder).isEmpty();
}

} // namespace piltrane
