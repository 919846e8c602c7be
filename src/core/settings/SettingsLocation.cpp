#include "core/settings/SettingsLocation.h"

namespace piltrane {

namespace {

QString withTrailingSeparator(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace

QString settingsFolder(const QString& programFolder, bool programFolderWritable, const QString& configFolder)
{
    if (!programFolder.isEmpty() && programFolderWritable)
        return withTrailingSeparator(programFolder);
    if (!configFolder.isEmpty())
        return withTrailingSeparator(configFolder);
    return withTrailingSeparator(programFolder);
}

} // namespace piltrane
