/*
 * Chooses where the settings file is read and written. settingsFolder prefers a writable program
 * folder, then the configuration folder. settingsFiles adds the hand-over case: a read-only
 * program folder holds a file that the configuration folder lacks. settingsFilePath finds the file
 * in a folder whatever the case of its name.
 */
#include "core/settings/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>

namespace piltrane {

namespace {

QString withTrailingSeparator(const QString& folder)
{
    // An empty folder stays empty instead of turning into "/".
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
    // With no configuration folder known, even an unwritable program folder is used; both empty
    // gives the empty string.
    return withTrailingSeparator(programFolder);
}

SettingsFiles settingsFiles(const QString& programFolder, bool programFolderWritable, const QString& configFolder)
{
    const QString folder = settingsFolder(programFolder, programFolderWritable, configFolder);
    const QString path = settingsFilePath(folder);
    SettingsFiles files{path, path, false};
    // Read and write stay the same when there is no program folder, it is writable, there is no
    // configuration folder, or the chosen (configuration) folder already holds a settings file.
    if (programFolder.isEmpty() || programFolderWritable || configFolder.isEmpty() || QFileInfo(path).isFile())
        return files;
    const QString programFile = settingsFilePath(programFolder);
    if (QFileInfo(programFile).isFile()) {
        files.readPath = programFile;
        files.movedToConfigFolder = true;
    }
    return files;
}

QString settingsFilePath(const QString& folder)
{
    const QDir dir(folder);
    const QString name = QLatin1String(SettingsFileName);
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    // Name filters without QDir::CaseSensitive ignore case; sorted, so the choice among several is the same
    // every time.
    const QStringList found = dir.entryList({name}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& candidate : found) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(candidate);
    }
    return dir.filePath(name);
}

} // namespace piltrane
