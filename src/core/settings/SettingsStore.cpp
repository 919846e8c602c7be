#include "core/settings/SettingsStore.h"

#include "core/files/InstallLayout.h"
#include "core/files/WriteFailure.h"
#include "core/text/TextResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace piltrane {

namespace {

// What reading and writing the settings file tells the learner, beyond "Unable to save settings.".
constexpr int SettingsNotSavedWhyText = 9861; // %1: the settings file, %2: why it could not be written
constexpr int SettingsTooLargeText = 9864;    // %1: the settings file, %2: the limit in MB
constexpr int SettingsUnreadableText = 9865;  // %1: the settings file
constexpr int SettingsValueCutText = 9866;    // %1: the key, %2: the characters kept
constexpr int SettingsMovedText = 9867;       // %1: the read-only program folder, %2: the new file

QString& settingsFolderOverride()
{
    static QString folder;
    return folder;
}

// The program's folder and whether it is writable, as tests pretend it; empty: the real one.
std::pair<QString, bool>& programFolderOverride()
{
    static std::pair<QString, bool> folder;
    return folder;
}

} // namespace

void SettingsStore::setSettingsFolder(const QString& folder)
{
    settingsFolderOverride() = folder;
}

void SettingsStore::setProgramFolder(const QString& folder, bool writable)
{
    programFolderOverride() = {folder, writable};
}

SettingsStore::SettingsStore()
{
    const QString appDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const bool pretended = !programFolderOverride().first.isEmpty();
    const QString programFolder = pretended ? programFolderOverride().first : appDir;
    // An installed program keeps its settings in the personal folder even where it could write its own.
    const bool writable = pretended ? programFolderOverride().second : isPortableProgramFolder(appDir);
    m_files =
        !settingsFolderOverride().isEmpty()
            ? SettingsFiles{settingsFilePath(settingsFolderOverride()), settingsFilePath(settingsFolderOverride())}
            : settingsFiles(programFolder, writable,
                            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

SettingsFileRead SettingsStore::read() const
{
    return readSettingsFile(m_files.readPath);
}

SettingsFileRead SettingsStore::load()
{
    SettingsFileRead read = this->read();
    m_settings = read.settings;
    return read;
}

QStringList SettingsStore::noteSettingsRead(const SettingsFileRead& read, const TextResources& texts) const
{
    QStringList notes;
    const QString file = QDir::toNativeSeparators(m_files.readPath);
    switch (read.status) {
    case IniFileStatus::TooLarge:
        notes << texts.LoadText(SettingsTooLargeText).arg(file).arg(MaxIniFileBytes / (1024 * 1024));
        break;
    case IniFileStatus::Unreadable:
        notes << texts.LoadText(SettingsUnreadableText).arg(file);
        break;
    case IniFileStatus::Missing:
    case IniFileStatus::Read:
        break;
    }
    for (const QByteArray& key : read.cutKeys)
        notes << texts.LoadText(SettingsValueCutText).arg(QString::fromLatin1(key)).arg(MaxCategoryTextLength);
    if (m_files.movedToConfigFolder) {
        notes << texts.LoadText(SettingsMovedText)
                     .arg(QDir::toNativeSeparators(QFileInfo(m_files.readPath).absolutePath()),
                          QDir::toNativeSeparators(m_files.writePath));
    }
    return notes;
}

std::optional<QString> SettingsStore::write(const PracticeSettings& settings, const TextResources& texts) const
{
    WriteFailure failure;
    if (savePracticeSettings(m_files.writePath, settings, nullptr, &failure))
        return std::nullopt;
    return texts.LoadText(SettingsNotSavedText) + QLatin1Char('\n') +
           texts.LoadText(SettingsNotSavedWhyText)
               .arg(QDir::toNativeSeparators(m_files.writePath), writeFailureText(texts, failure));
}

} // namespace piltrane
