/*
 * Writes practice audio to a sound file on a worker thread while the UI thread shows a progress
 * dialog. The free helpers turn settings into what the export needs: the band conditions for the
 * audio layer, umlauts written as two letters, the path and format from a save dialog's answer,
 * and the texts for failure and success. start() creates the thread. The worker posts every result
 * back as a queued call, so done(), showProgress() and the member writes they make run on the UI
 * thread. Cancellation goes only through the atomic m_cancel flag, which any thread may set.
 * cancelAndWait() and the destructor join the worker themselves; done() then finds no thread and
 * does nothing.
 */
#include "gui/audioexport/AudioExporter.h"

#include "core/files/WriteFailure.h"
#include "core/keying/ElementTiming.h"
#include "core/keying/MorseTable.h"
#include "core/session/TrainerEngine.h"
#include "core/text/TextResources.h"
#include "gui/audioexport/AudioTexts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace piltrane {

namespace {

/// The progress dialog counts in thousandths, which an int holds for any length.
constexpr int ProgressSteps = 1000;

} // namespace

QString failureReason(const ExportResult& result, const TextResources& texts)
{
    // The system error is first sorted into a reason the learner can act on. The raw code and the
    // encoder's own error text go along too, so writeFailureText can still word a cause it does
    // not recognise.
    return writeFailureText(texts,
                            WriteFailure{writeFailureReason(result.systemError), result.systemError, result.error});
}

QByteArray transcribeUmlauts(const QByteArray& text)
{
    QByteArray out;
    // Each umlaut grows by one byte. An extra eighth covers ordinary text without reallocating,
    // and text with more umlauts simply grows the array.
    out.reserve(text.size() + text.size() / 8);
    // Whether byte `c` is one of the codes in a MorseTable umlaut list. Each list may hold more
    // than one code for the same letter.
    auto among = [](const auto& codes, std::uint8_t c) {
        return std::find(codes.begin(), codes.end(), c) != codes.end();
    };
    for (const char ch : text) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (among(MorseTable::UmlautA, c))
            out += "ae";
        else if (among(MorseTable::UmlautO, c))
            out += "oe";
        else if (among(MorseTable::UmlautU, c))
            out += "ue";
        else
            out += ch;
    }
    return out;
}

BandConditionSettings bandConditionSettings(const BandConditionValues& v, std::uint64_t seed)
{
    BandConditionSettings s;
    s.seed = seed;
    // When the conditions are off, only the seed is set and every other field keeps the default of
    // BandConditionSettings.
    if (!v.On)
        return s;
    // The receiver's bandwidth shapes the static crashes as well as the noise.
    s.bandwidthHz = v.BandwidthHz;
    if (v.Noise)
        s.snrDb = v.SnrDb;
    if (v.Fading) {
        s.fadingDepthDb = v.FadingDepthDb;
        s.fadingPeriodS = v.FadingPeriodS;
    }
    // The interfering station's figures are copied whatever the switch says, because `s.qrm`
    // carries the switch itself.
    s.qrm = v.Qrm;
    s.qrmOffsetHz = v.QrmOffsetHz;
    s.qrmWpm = v.QrmWpm;
    s.qrmLevelDb = v.QrmLevelDb;
    if (v.Qrn) {
        s.qrnPerMinute = v.QrnRatePerMin;
        s.qrnLevelDb = v.QrnLevelDb;
    }
    if (v.Flutter) {
        s.flutterHz = v.FlutterRateHz;
        // The dialog holds a percentage and the audio layer a fraction: 25 % becomes 0.25.
        s.flutterDepth = v.FlutterDepthPct / 100.0;
    }
    if (v.Chirp) {
        s.chirpHz = v.ChirpHz;
        s.chirpSettleMs = v.ChirpSettleMs;
    }
    return s;
}

SoundTarget soundTargetFor(const QString& chosenName, const QString& selectedFilter)
{
    SoundTarget target{chosenName, SoundFormat::Wav};
    // An extension in the typed name that names a known format wins, and the path stays exactly as
    // typed.
    if (const std::optional<SoundFormat> named = soundFormatForPath(chosenName)) {
        target.format = *named;
        return target;
    }
    // "Text (*.ext)": the filter's first pattern names its format.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(selectedFilter);
    // A filter with no "*.ext" pattern falls back to "wav". An extension soundFormatNamed does not
    // know also ends as WAV, through value_or.
    const QString extension = match.hasMatch() ? match.captured(1) : QStringLiteral("wav");
    target.format = soundFormatNamed(extension).value_or(SoundFormat::Wav);
    // The appended extension is the format's own name from soundFormatName, not the text captured
    // from the filter.
    target.path = chosenName + QLatin1Char('.') + soundFormatName(target.format);
    return target;
}

QString savedAudioText(const QString& format, const QString& fileName, std::int64_t frames, int frameRate, qint64 bytes,
                       const QLocale& locale)
{
    // Frames over rate gives seconds: 2,880,000 frames at 48,000 Hz is 60 s, shown as "1.0". A
    // zero rate gives 0 minutes rather than dividing by zero.
    const double minutes = frameRate > 0 ? static_cast<double>(frames) / frameRate / 60.0 : 0.0;
    return format.arg(fileName, locale.toString(minutes, 'f', 1),
                      locale.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
}

AudioExporter::AudioExporter(const TextResources& texts, QWidget* dialogParent)
    : m_texts(texts), m_dialogParent(dialogParent)
{}

AudioExporter::~AudioExporter()
{
    // No signals from here: whoever listens may be half destroyed.
    if (!m_thread)
        return;
    // Setting the flag first lets the worker stop after its current block, so the wait does not
    // last the whole render.
    cancel();
    m_thread->wait();
    delete m_thread;
}

bool AudioExporter::start(const ExportJob& job, const QString& target)
{
    // Only one export at a time: a second start leaves the running one and its dialog untouched.
    if (m_thread)
        return false;
    m_cancel.store(false);
    m_target = target;
    m_totalFrames = 0;
    m_frameRate = 0;
    // A box left from the last success would otherwise show next to the new progress.
    if (m_savedBox)
        m_savedBox->close();

    // The dialog is built once and reused. Being a QPointer, it is rebuilt if its parent has
    // deleted it.
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_dialogParent);
        m_dialog->setObjectName(QStringLiteral("dlgAudioProgress"));
        m_dialog->setProperty("tag", AudioProgressTitleText);
        m_dialog->setWindowModality(Qt::NonModal);
        // With these off, reaching the maximum neither hides nor resets the dialog. Only
        // endWorker() hides it.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(0);
        m_dialog->setRange(0, ProgressSteps);
        // Cancel only raises the flag. The worker notices it, and the dialog closes when done()
        // runs.
        connect(m_dialog, &QProgressDialog::canceled, this, &AudioExporter::cancel);
    }
    m_dialog->setWindowTitle(m_texts.LoadText(AudioProgressTitleText));
    m_dialog->setLabelText(m_texts.LoadText(AudioProgressText).arg(QFileInfo(target).fileName()));
    m_dialog->setCancelButtonText(m_texts.LoadText(AudioCancelText));
    m_dialog->setValue(0);
    m_dialog->show();

    // `job` and `target` are captured by value, so the worker never reads the caller's copies.
    m_thread = QThread::create([this, job, target] {
        const ExportJob work = makeExportJob(job.text, job.keying, job.band, job.file);
        const ExportCheck length = checkExportLength(work, MaxHours);
        const std::int64_t frames = length.frames;
        if (length.problem != ExportProblem::None) {
            const Refusal refusal = length.problem == ExportProblem::TooLong ? Refusal::TooLong : Refusal::WavTooLarge;
            QMetaObject::invokeMethod(
                this, [this, refusal] { done({}, refusal); }, Qt::QueuedConnection);
            return;
        }
        const int rate = work.file.frameRate;
        // Queued calls from one thread to one object arrive in the order they were posted. So the
        // totals are set before any showProgress() runs.
        QMetaObject::invokeMethod(
            this,
            [this, frames, rate] {
                m_totalFrames = frames;
                m_frameRate = rate;
            },
            Qt::QueuedConnection);
        RenderControl control;
        control.cancel = &m_cancel;
        // This runs on the worker thread. progressObserver is called there directly, and the
        // dialog is updated through a queued call.
        control.progress = [this](std::int64_t written) {
            if (progressObserver)
                progressObserver(written);
            QMetaObject::invokeMethod(
                this, [this, written] { showProgress(written); }, Qt::QueuedConnection);
        };
        // A cancel asked for while the length was being checked skips the export entirely and
        // reports Cancelled.
        const ExportResult result = m_cancel.load() ? ExportResult{RenderOutcome::Cancelled, {}, 0}
                                                    : exportToFile(work, target, frames, control);
        QMetaObject::invokeMethod(
            this, [this, result] { done(result, Refusal::None); }, Qt::QueuedConnection);
    });
    m_thread->start();
    emit runningChanged(true);
    return true;
}

QProgressDialog* AudioExporter::progressDialog() const
{
    return m_dialog;
}

void AudioExporter::showProgress(std::int64_t frames)
{
    if (!m_dialog || m_totalFrames <= 0)
        return;
    // Written frames in thousandths of the total: 12,000 of 48,000 frames gives 250. The min()
    // keeps any overshoot at 1000.
    m_dialog->setValue(int(std::min<std::int64_t>(ProgressSteps, frames * ProgressSteps / m_totalFrames)));
}

void AudioExporter::endWorker()
{
    // Posting done() is the worker's last step, so this wait ends almost at once.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (m_dialog)
        m_dialog->hide();
}

void AudioExporter::done(const ExportResult& result, Refusal refusal)
{
    // A close that waited for the worker has ended it already.
    if (!m_thread)
        return;
    endWorker();
    emit runningChanged(false);
    const QString shownName = QDir::toNativeSeparators(m_target);
    switch (refusal) {
    case Refusal::TooLong:
        emit failed(m_texts.LoadText(AudioTooLongText).arg(MaxHours));
        break;
    case Refusal::WavTooLarge:
        emit failed(m_texts.LoadText(AudioWavTooLargeText));
        break;
    case Refusal::None:
        // A Cancelled outcome emits no failure text; only finished(false) reports it.
        if (result.outcome == RenderOutcome::SinkFailed)
            emit failed(m_texts.LoadText(AudioWriteFailedText).arg(shownName, failureReason(result, m_texts)));
        break;
    }
    const bool complete = refusal == Refusal::None && result.outcome == RenderOutcome::Complete;
    if (complete)
        showSaved();
    emit finished(complete);
}

QMessageBox* AudioExporter::savedBox() const
{
    return m_savedBox;
}

void AudioExporter::showSaved()
{
    const QFileInfo file(m_target);
    // The numbers are formatted in the interface language, so minutes and sizes use its decimal
    // separator.
    const QLocale locale(m_texts.EnglishActive() ? QLocale::English : QLocale::German);
    // Not modal: the learner may go on practising while it shows.
    auto* box =
        new QMessageBox(QMessageBox::Information, m_texts.LoadText(AudioSavedTitleText),
                        savedAudioText(m_texts.LoadText(AudioSavedText), QDir::toNativeSeparators(file.filePath()),
                                       m_totalFrames, m_frameRate, file.size(), locale),
                        QMessageBox::Ok, m_dialogParent);
    box->setObjectName(QStringLiteral("msgAudioSaved"));
    // Closing the box deletes it, and the QPointer m_savedBox becomes null with it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    QPushButton* openFolder = box->addButton(m_texts.LoadText(AudioOpenFolderText), QMessageBox::ActionRole);
    openFolder->setObjectName(QStringLiteral("btnOpenFolder"));
    // The accessible name leaves out the '&' that marks the keyboard shortcut in the button text.
    openFolder->setAccessibleName(QString(openFolder->text()).remove(QLatin1Char('&')));
    const QUrl folder = QUrl::fromLocalFile(file.absolutePath());
    // The openUrl hook, when set, replaces the desktop's file manager.
    connect(openFolder, &QPushButton::clicked, this, [this, folder] {
        if (openUrl)
            openUrl(folder);
        else
            QDesktopServices::openUrl(folder);
    });
    m_savedBox = box;
    box->show();
}

void AudioExporter::cancelAndWait()
{
    if (!m_thread)
        return;
    // endWorker() blocks until the worker has returned. Its queued done() still arrives later and
    // returns at once.
    cancel();
    endWorker();
    emit runningChanged(false);
    emit finished(false);
}

} // namespace piltrane
