#pragma once

#include "audio/SoundExport.h"
#include "core/keying/AudioOutput.h"
#include "core/settings/PracticeSettings.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

class QMessageBox;
class QProgressDialog;
class QThread;
class QUrl;
class QWidget;

namespace piltrane {

class TextResources;

/// `text` (Windows-1252) with every umlaut written as its two letters, as a run keys it while the character set
/// page transcribes umlauts (the file is keyed with the standard table).
QByteArray transcribeUmlauts(const QByteArray& text);

/// The band conditions of the settings for the audio layer; nothing is active while they are off.
BandConditionSettings bandConditionSettings(const BandConditionValues& values, std::uint64_t seed);

/// Why writing a file failed, in the learner's language where it is something the learner can mend (a full
/// disk, no permission, a read-only disk, a missing folder, a file too large); anything else as the system and
/// the encoder word it (`result.error`).
QString failureReason(const ExportResult& result, const TextResources& texts);

/// Where and how a chosen name is written: the format its extension names, else the chosen filter's, whose
/// extension is then appended. `filters` is the list of the save dialog in QFileDialog's form, one filter per
/// format in the order of SoundFormat.
struct SoundTarget
{
    QString path;
    SoundFormat format = SoundFormat::Wav;
};
SoundTarget soundTargetFor(const QString& chosenName, const QString& selectedFilter);

/// What the learner reads when a file is written: its name, its length in minutes (one decimal) and its size, in
/// the number format of `locale`.
QString savedAudioText(const QString& format, const QString& fileName, std::int64_t frames, int frameRate, qint64 bytes,
                       const QLocale& locale);

/// Writes practice audio off the UI thread, one file at a time, with a progress dialog whose Cancel stops it.
/// A cancelled or failed export leaves no file behind (see exportToFile); a complete one is told in a box with
/// the file's name, length and size and a button that opens its folder. UI thread only, except cancel().
class AudioExporter : public QObject
{
    Q_OBJECT

public:
    /// The longest recording written.
    static constexpr int MaxHours = 24;

    /// `texts` must outlive the exporter; the progress dialog belongs to `dialogParent`.
    AudioExporter(const TextResources& texts, QWidget* dialogParent);
    /// Cancels a running export and waits for it.
    ~AudioExporter() override;

    /// Starts writing `job` to `target`; false (and nothing happens) while another export runs.
    bool start(const ExportJob& job, const QString& target);
    bool running() const { return m_thread != nullptr; }
    /// Any thread: stops the export after the block in progress; its file is removed.
    void cancel() { m_cancel.store(true, std::memory_order_relaxed); }
    /// Any thread: a cancel was asked for since the export began.
    bool cancelRequested() const { return m_cancel.load(std::memory_order_relaxed); }
    /// Cancels and returns once the worker has ended and removed its file (closing the program).
    void cancelAndWait();
    /// The progress dialog of the running export, or null.
    QProgressDialog* progressDialog() const;

    /// Called on the worker thread with the frames written so far, as the progress dialog gets them.
    std::function<void(std::int64_t frames)> progressObserver;
    /// Opens a folder in the desktop's file manager. Unset: QDesktopServices::openUrl.
    std::function<bool(const QUrl& folder)> openUrl;
    /// The box that told the last complete export while it shows, or null.
    QMessageBox* savedBox() const;

signals:
    /// An export began (true) or ended (false).
    void runningChanged(bool running);
    /// An export failed; `text` is in the interface language.
    void failed(const QString& text);
    /// An export ended: written completely, or not.
    void finished(bool complete);

private:
    enum class Refusal
    {
        None,
        TooLong,
        WavTooLarge,
    };
    void showProgress(std::int64_t frames);
    void done(const ExportResult& result, Refusal refusal);
    void endWorker();
    void showSaved();

    const TextResources& m_texts;
    QWidget* m_dialogParent;
    QPointer<QProgressDialog> m_dialog;
    QThread* m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    QPointer<QMessageBox> m_savedBox;
    std::int64_t m_totalFrames = 0;
    int m_frameRate = 0;
    QString m_target;
};

} // namespace piltrane
