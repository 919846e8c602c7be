#pragma once

#include "core/settings/PracticeSettings.h"
#include "core/settings/SettingsLocation.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace piltrane {

class TextResources;

/// The program's settings file: where it lives, reading it into PracticeSettings and writing them back. `main`
/// owns the one store and hands it to the main window, which maps the settings to its controls; the store keeps
/// the settings it loaded for the program's run, so that the values no window shows (the lesson table, the
/// Scandinavian forms, whether the copy check opens by itself, the numbers kept as read) have one holder.
///
/// The file lives beside the program when the program's folder is a portable install, else in the personal
/// configuration folder (`QStandardPaths::AppConfigLocation`); a read-only program folder that holds a settings
/// file hands it over: it is read once, and written to the personal folder from then on (see settingsFiles()).
class SettingsStore
{
public:
    /// The place the usual rules (or the test hooks below) give now.
    SettingsStore();

    /// Makes stores created from now on keep their settings file in `folder` instead of beside the program or in
    /// the configuration folder (tests, or a second set of settings); empty returns to the usual place.
    static void setSettingsFolder(const QString& folder);
    /// Makes stores created from now on look for their settings as if the program lived in `folder`, writable or
    /// not (tests of a read-only install); empty returns to the program's own folder. A settings folder set by
    /// setSettingsFolder comes first.
    static void setProgramFolder(const QString& folder, bool writable);

    /// Where the settings are written (and, but for a hand-over, read).
    QString path() const { return m_files.writePath; }
    /// Where the settings are read from.
    QString readPath() const { return m_files.readPath; }

    /// Reads the settings file: the settings (every default for a missing, unreadable or oversized file), what
    /// reading found, and the category texts cut.
    SettingsFileRead read() const;
    /// Reads the settings file as read() does and keeps its settings as settings().
    SettingsFileRead load();
    /// The settings as last loaded (every default before), with what the program changed in them since. The
    /// main window writes them back with its own values at closing.
    const PracticeSettings& settings() const { return m_settings; }
    PracticeSettings& settings() { return m_settings; }
    /// What the learner should know about `read`, in the language of `texts`, one text per point: a file refused,
    /// a text cut, the settings handed over from a read-only program folder. Empty when there is nothing to tell.
    QStringList noteSettingsRead(const SettingsFileRead& read, const TextResources& texts) const;
    /// Writes `settings`, keeping the file's other lines; nothing when that worked, else what to tell the learner
    /// in the language of `texts` (the old file stays as it was).
    std::optional<QString> write(const PracticeSettings& settings, const TextResources& texts) const;

private:
    SettingsFiles m_files;
    PracticeSettings m_settings;
};

} // namespace piltrane
