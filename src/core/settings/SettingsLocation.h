#pragma once

#include <QString>

namespace piltrane {

/// The settings file's name in its folder.
inline constexpr char SettingsFileName[] = "Piltrane2.ini";

/// The folder the settings file and the lesson file live in, ending in "/": the program's folder when it is
/// writable (a portable install), otherwise the user's configuration folder. With no configuration folder
/// known, the program's folder still serves for reading.
/// `programFolder` is the folder of the program file; `configFolder` the user's configuration folder for
/// this program (`QStandardPaths::AppConfigLocation`), which need not exist yet.
QString settingsFolder(const QString& programFolder, bool programFolderWritable, const QString& configFolder);

/// Where the settings are read from and written to.
struct SettingsFiles
{
    QString readPath;  ///< the file read at start
    QString writePath; ///< the file written at exit; the lesson file lives beside it
    /// The program's folder is read-only and holds the settings read; they go to the configuration folder from
    /// now on, which the learner is told once (the next start finds them there).
    bool movedToConfigFolder = false;
};

/// The settings files: in the folder `settingsFolder` chooses, except when the program's folder is not writable
/// and holds a settings file while the configuration folder holds none yet: that file is read, and the settings
/// are written to the configuration folder.
SettingsFiles settingsFiles(const QString& programFolder, bool programFolderWritable, const QString& configFolder);

/// The settings file in `folder`: a file there whose name is SettingsFileName in any case (as copied from
/// Windows, where names ignore case), the exact spelling first; otherwise `folder` joined with
/// SettingsFileName, where a new file is made.
QString settingsFilePath(const QString& folder);

} // namespace piltrane
