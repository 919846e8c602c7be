/*
 * Drives the main window's audio export end to end and checks the written sound files against a
 * reference rendering of the same text. Each test starts from an emptied temporary folder and a
 * freshly opened window whose file chooser, message box and, where needed, confirmation hooks are
 * replaced by lambdas that record what the window asks or says. Exports run on a worker, so the
 * tests either poll until the exporter stops or hold the worker at its first progress report with
 * a semaphore and a spin loop until a cancel is requested. Written files are read back through
 * libsndfile and compared by format, rate, length, pitch or exact samples, while the band
 * conditions dialog, its conversion to settings and its persistence are checked on their own.
 */
#include "gui/mainwindow/TfrmCW.h"

#include "audio/TextPlayback.h"
#include "audio/ToneGenerator.h"
#include "core/session/TrainerEngine.h"
#include "core/text/TextResources.h"
#include "gui/audioexport/AudioExporter.h"
#include "gui/audioexport/BandConditionsDialog.h"
#include "gui/shell/WindowTexts.h"
#include "gui/widgets/SpinSliderEdit.h"
#include "support/EngineWaits.h"
#include "support/MainWindowTest.h"

#include <QCheckBox>
#include <QDir>
#include <QAccessible>
#include <QFileInfo>
#include <QUrl>
#include <QApplication>
#include <QLabel>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <vector>

using namespace piltrane;

namespace {

// What readSound gives back. A default instance (ok false, rate and format 0, no samples) is what
// a file that cannot be opened yields.
struct SoundRead
{
    // True only when every frame was read and the file has one channel. The other fields may be
    // filled even when it is false.
    bool ok = false;
    int rate = 0;
    int format = 0; ///< libsndfile's major format
    // One short per frame, sized from the frame count the header reports before reading.
    std::vector<short> samples;
};

// Reads a whole file as 16-bit samples through libsndfile and closes it after every successful
// open.
SoundRead readSound(const QString& path)
{
    SoundRead read;
    SF_INFO info{};
    // The path goes through the file system's encoding so that names with non-ASCII characters
    // open.
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return read;
    read.rate = info.samplerate;
    // The mask drops the subtype bits, so a WAV of any sample type compares equal to
    // SF_FORMAT_WAV.
    read.format = info.format & SF_FORMAT_TYPEMASK;
    read.samples.resize(std::size_t(info.frames));
    // A short read or more than one channel marks the result as not ok.
    read.ok = sf_read_short(file, read.samples.data(), info.frames) == info.frames && info.channels == 1;
    sf_close(file);
    return read;
}

/// Hz of the longest stretch of tone, by its rising zero crossings.
double pitchOfLongestTone(const std::vector<short>& samples, int rate)
{
    // First splits the samples into runs, each ending once 50 quiet samples in a row have been
    // seen, and keeps the longest run (the earliest one on a tie). Then it counts rising zero
    // crossings inside that run and divides the whole cycles between the first and last crossing
    // by the samples they span. For example, a 600 Hz sine at 20500 Hz crosses about every 34
    // samples, so 11 crossings spanning 342 samples give 10 × 20500 / 342 ≈ 599. Empty input, or a
    // run with fewer than two crossings, gives 0.
    std::size_t bestStart = 0, bestLength = 0;
    for (std::size_t i = 0; i < samples.size();) {
        // A tone: no run of 50 quiet samples inside (a lossy file's silence is not quite 0).
        std::size_t j = i, quiet = 0;
        // The quiet tail that ends a run counts in its length, so a run reaches from its first
        // sample to the 50th quiet one.
        while (j < samples.size() && quiet < 50) {
            quiet = std::abs(samples[j]) < 300 ? quiet + 1 : 0;
            ++j;
        }
        // Only a strictly longer run replaces the best one, so among runs of equal length the
        // first stays chosen.
        if (j - i > bestLength) {
            bestLength = j - i;
            bestStart = i;
        }
        // The next run starts right after the quiet tail, so every sample belongs to exactly one
        // run.
        i = j;
    }
    int crossings = 0;
    std::size_t first = 0, last = 0;
    // Starts one past the run's start so that samples[i - 1] stays inside the run.
    for (std::size_t i = bestStart + 1; i < bestStart + bestLength; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    // Measuring from the first crossing to the last uses only whole cycles, so a partial cycle at
    // either end of the tone does not skew the result.
    return crossings < 2 ? 0 : (crossings - 1) * double(rate) / double(last - first);
}

/// Shows the band conditions dialog in English with every condition off, active, as a learner opens it.
void showInEnglish(BandConditionsDialog& dialog)
{
    // Uses the built-in texts, so captions and accelerators are the English ones the dialog tests
    // look for.
    TextResources texts = TextResources::builtIn();
    texts.setLanguage(Language::English);
    applyTexts(&dialog, texts, false);
    dialog.setValues({});
    // Showing and activating lets keyboard shortcuts reach the dialog; callers still wait until
    // the window is active.
    dialog.show();
    dialog.activateWindow();
}

} // namespace

// One test per slot. Each gets its own window from init and loses it in cleanup, while the members
// below carry what the window's hooks report back.
class TestAudioExport : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editorTextIsKeyedAsPlainText_data();
    void editorTextIsKeyedAsPlainText();
    void checkPageSavesTheLastRunAsKeyed();
    void umlautsAreKeyedAsTheRunKeysThem_data();
    void umlautsAreKeyedAsTheRunKeysThem();
    void bandConditionsGoIntoTheExport();
    void buttonsNeedTextAndNoExport();
    void editorWithNoWordsToKeySaysWhy_data();
    void editorWithNoWordsToKeySaysWhy();
    void cancelFromTheProgressDialogLeavesNoFile();
    void closingDuringAnExportLeavesNoFile();
    void unwritableTargetIsTold();
    void savedAudioTextSaysNameLengthAndSize_data();
    void savedAudioTextSaysNameLengthAndSize();
    void aWrittenFileIsToldWithAWayToItsFolder();
    void replacingAFileTheDialogDidNotConfirm_data();
    void replacingAFileTheDialogDidNotConfirm();
    void replaceQuestionSpeaksTheInterfaceLanguage();
    void textOfMoreThanADayIsRefused();
    void bandConditionsPersist();
    void bandConditionsAreTheModels();
    void bandConditionsDialogSpeaksBothLanguages_data();
    void bandConditionsDialogSpeaksBothLanguages();
    void bandConditionsDialogKeepsCrashesAndFlutter();
    void bandConditionsDialogKeepsTheHand();
    void noiseCanBeGivenInSUnits();
    void eachConditionReachesTheSoundOnlyWhenOn_data();
    void eachConditionReachesTheSoundOnlyWhenOn();
    void damagedBandConditionsFallBack_data();
    void damagedBandConditionsFallBack();

private:
    void typeEditorText(const QString& text);
    void clickAudioButton(const QString& name);
    // Polls with the event loop running, for up to a minute, until the exporter reports that it is
    // no longer running.
    void waitForExport();
    /// Holds the worker at its first progress report until a cancel is asked for.
    void holdExportUntilCancelled();
    /// What the window keys with now (the tests keep the sine timbre and the file's default ramp).
    KeyingParameters windowKeying() const;

    // Every exported file goes here. init empties it before each test, so folder listings show
    // only that test's files.
    QTemporaryDir m_dir;
    // The path the replaced file chooser returns; tests change it before clicking an export
    // button.
    QString m_chosenName;
    // Written into the chooser's selected-filter out parameter; it stays empty unless a test picks
    // a filter.
    QString m_chosenFilter;
    // Every text the window would have shown to the learner, in order.
    QStringList m_messages;
    // Released by the worker each time the held progress observer is entered.
    QSemaphore m_reached;
};

// Mirrors the window's current speed, rhythm and tone so that a reference rendering keys the same
// text the same way. frameRate keeps its default unless a caller sets it.
KeyingParameters TestAudioExport::windowKeying() const
{
    KeyingParameters keying;
    keying.lettersPerMinute = m_engine->model().speed();
    keying.rhythm = m_engine->model().rhythmInputs();
    keying.toneHz = m_engine->model().tone();
    keying.timbre = Timbre::Sine;
    return keying;
}

// Empties the folder, resets the recorded state and opens a window whose file chooser and message
// box report into the members instead of showing dialogs.
void TestAudioExport::init()
{
    QVERIFY(m_dir.isValid());
    // Removing and recreating the folder keeps the path the QTemporaryDir owns while dropping the
    // files an earlier test left.
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
    m_chosenName = m_dir.filePath(QStringLiteral("practice.wav"));
    m_chosenFilter.clear();
    m_messages.clear();
    // After a cancel, the observer still releases once for each later progress report, so the
    // count can be above zero here. Draining it stops tryAcquire in the next test from succeeding
    // before that test's own worker arrives.
    m_reached.acquire(m_reached.available());
    openWindow([this](TfrmCW& window) {
        // Called in place of the save dialog; returning m_chosenName means no real dialog appears.
        window.chooseAudioName = [this](const QString& filter, QString* selected) {
            // The filter the dialog offers lists every format.
            for (const char* pattern : {"*.wav", "*.flac", "*.ogg", "*.opus", "*.mp3"})
                if (!filter.contains(QLatin1String(pattern)))
                    qFatal("no %s in the filter", pattern);
            *selected = m_chosenFilter;
            return m_chosenName;
        };
        // Captured messages let tests compare exact wording and assert that nothing was said.
        window.showMessage = [this](const QString& text) { m_messages.append(text); };
    });
    // Unchecked before every test, so all of them key with this box in the same state.
    control<QCheckBox>(QStringLiteral("ckbDeltaTempo"))->setCheckState(Qt::Unchecked);
    // A sine, whose pitch its zero crossings tell.
    clickTab(PreferencesPageIndex);
    control<QRadioButton>(QStringLiteral("rbtTon1"))->click();
}

// Pairs with openWindow in init.
void TestAudioExport::cleanup()
{
    closeWindow();
}

// Focuses the editor first so the key clicks land in it; the keys are appended to whatever text it
// already holds.
void TestAudioExport::typeEditorText(const QString& text)
{
    clickTab(EditorPageIndex);
    auto* memo = control<QPlainTextEdit>(QStringLiteral("memEdit"));
    memo->setFocus();
    QTest::keyClicks(memo, text);
}

// Verifies the button is enabled before clicking. A disabled button ignores the click, and the
// test would then wait for an export that never started.
void TestAudioExport::clickAudioButton(const QString& name)
{
    auto* button = control<QPushButton>(name);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestAudioExport::waitForExport()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->audioExporter().running(), 60000);
}

// The hold is installed on the exporter itself, so it stays in place for every later export in the
// same test.
void TestAudioExport::holdExportUntilCancelled()
{
    AudioExporter& exporter = m_window->audioExporter();
    // The progress value is ignored. Releasing first lets the test thread wake from tryAcquire,
    // and then the worker spins, yielding, until the window or the test asks for a cancel.
    exporter.progressObserver = [this, &exporter](std::int64_t) {
        m_reached.release();
        // Worker thread: what happens now in the window decides the outcome, not timing.
        while (!exporter.cancelRequested())
            QThread::yieldCurrentThread();
    };
}

// Each row gives the filter state, the text expected to be keyed, the name the chooser returns,
// the filter it reports, the single file expected in the folder, and the major format and rate
// libsndfile should read back.
void TestAudioExport::editorTextIsKeyedAsPlainText_data()
{
    QTest::addColumn<bool>("wordFilter");
    QTest::addColumn<QByteArray>("keyed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");

    // Without the filter both words are keyed, in lower case, with the double space reduced to
    // one.
    const QByteArray both("paris paris ");
    // A filtered list is sorted without repeated words, as a run in order sends it.
    QTest::newRow("filtered words") << true << QByteArray("paris ") << "a.wav"
                                    << ""
                                    << "a.wav" << int(SF_FORMAT_WAV) << 20500;
    // Rows with an empty filter rely on the extension alone.
    QTest::newRow("wav by its extension") << false << both << "a.wav"
                                          << ""
                                          << "a.wav" << int(SF_FORMAT_WAV) << 20500;
    // With no extension, the chosen filter's pattern supplies one: "b" becomes "b.flac".
    QTest::newRow("no extension: the chosen filter's") << false << both << "b"
                                                       << "FLAC files (*.flac)"
                                                       << "b.flac" << int(SF_FORMAT_FLAC) << 20500;
    QTest::newRow("the extension wins over the filter") << false << both << "c.ogg"
                                                        << "WAV files (*.wav)"
                                                        << "c.ogg" << int(SF_FORMAT_OGG) << 20500;
    // The MP3 row expects 22050 Hz where the others expect 20500 Hz, so the exporter's rate
    // depends on the format.
    QTest::newRow("mp3 at its rate") << false << both << "d.mp3"
                                     << ""
                                     << "d.mp3" << int(SF_FORMAT_MPEG) << 22050;
}

void TestAudioExport::editorTextIsKeyedAsPlainText()
{
    QFETCH(bool, wordFilter);
    QFETCH(QByteArray, keyed);
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(int, format);
    QFETCH(int, rate);
    m_chosenName = m_dir.filePath(name);
    m_chosenFilter = filter;

    typeEditorText(QStringLiteral("Paris  paris"));
    auto* filterBox = control<QCheckBox>(QStringLiteral("ckbEdiFilter"));
    // Clicking only when the state differs sets the box to the row's value, whatever state the
    // settings left it in.
    if (filterBox->isChecked() != wordFilter)
        filterBox->click();
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    // Checked right after the click with no wait, so the export must already be running when the
    // click returns.
    QVERIFY(m_window->audioExporter().running());
    waitForExport();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    // Exactly one visible file: the name the row expects.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{written});

    const SoundRead read = readSound(m_dir.filePath(written));
    QVERIFY(read.ok);
    QCOMPARE(read.format, format);
    QCOMPARE(read.rate, rate);
    // The words as a plain-text run sends them, each closed by a space, with the start signal and AR.
    KeyingParameters keying = windowKeying();
    keying.frameRate = rate;
    // The reference uses the row's rate, since the rendered frame count scales with it.
    const std::int64_t expected = renderedFrames(keyed, keying, std::numeric_limits<std::int64_t>::max());
    // Lossless formats must match the reference frame count exactly. Lossy ones may differ by less
    // than a tenth of a second, which is 2205 frames at 22050 Hz.
    if (format == SF_FORMAT_WAV || format == SF_FORMAT_FLAC)
        QCOMPARE(std::int64_t(read.samples.size()), expected);
    else // lossy encoders pad to their frame size
        QVERIFY2(std::abs(std::int64_t(read.samples.size()) - expected) < rate / 10,
                 qPrintable(QStringLiteral("%1 frames, %2 expected").arg(read.samples.size()).arg(expected)));
    // The pitch of the longest tone must be within 3 Hz of the window's tone, which catches a
    // wrong rate in the header as well as a wrong tone.
    const double pitch = pitchOfLongestTone(read.samples, rate);
    QVERIFY2(std::abs(pitch - keying.toneHz) < 3, qPrintable(QString::number(pitch)));
    // The button is back once the export has ended.
    QVERIFY(control<QPushButton>(QStringLiteral("btnEdiAudio"))->isEnabled());
}

void TestAudioExport::checkPageSavesTheLastRunAsKeyed()
{
    // The check page's button stays disabled until a run has ended, even with text in the editor.
    typeEditorText(QStringLiteral("tst ee"));
    QVERIFY(!control<QPushButton>(QStringLiteral("btnKontrAudio"))->isEnabled());
    // Starting a run and waiting for idle gives the engine a last run whose units the check page
    // exports.
    QTest::mouseClick(control(QStringLiteral("btnStart")), Qt::LeftButton);
    QVERIFY(test::waitUntilIdle(*m_engine));
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    const QByteArray units = m_engine->lastRun().units;
    // The filtered word list is sorted.
    QCOMPARE(units, QByteArrayLiteral("ee tst "));
    // Later changes of the editor do not change what the last run keyed.
    control<QPlainTextEdit>(QStringLiteral("memEdit"))->setPlainText(QStringLiteral("other words"));

    clickTab(CheckPageIndex);
    clickAudioButton(QStringLiteral("btnKontrAudio"));
    waitForExport();
    // m_chosenName is still init's practice.wav, a lossless file, so the samples can be compared
    // exactly.
    const SoundRead read = readSound(m_chosenName);
    QVERIFY(read.ok);
    const KeyingParameters keying = windowKeying();
    // Rendered at the default frame rate, which the WAV export is expected to match.
    const std::unique_ptr<WavOutput> model = renderText(units, keying);
    // The four-iterator std::equal also fails when the lengths differ.
    QVERIFY(std::equal(read.samples.begin(), read.samples.end(), model->samples().begin(), model->samples().end()));
}

void TestAudioExport::bandConditionsGoIntoTheExport()
{
    BandConditionValues values;
    values.SnrDb = 6;
    values.Fading = false;
    // Replaces the band conditions dialog: it writes the test's values over the ones that would be
    // shown and accepts.
    m_window->editBandConditions = [&](BandConditionValues& shown) {
        shown = values;
        return true;
    };
    clickTab(PreferencesPageIndex);
    QTest::mouseClick(control(QStringLiteral("btnBandConditions")), Qt::LeftButton);
    // The dialog's values alone do not apply; ticking this box switches them on.
    control<QCheckBox>(QStringLiteral("ckbBandConditions"))->click();
    typeEditorText(QStringLiteral("paris"));
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    waitForExport();
    const SoundRead read = readSound(m_chosenName);
    QVERIFY(read.ok);

    const KeyingParameters keying = windowKeying();
    // The reference is the clean signal. With fading off, the keyed tone keeps its rendered
    // amplitude, so the difference is noise alone.
    const std::unique_ptr<WavOutput> model = renderText(QByteArrayLiteral("paris "), keying);
    // The keyed signal keeps its length and place; what was added is noise at the set ratio.
    QCOMPARE(read.samples.size(), model->samples().size());
    // The mean runs over every sample, gaps included, so the 1 dB check holds only if noise is
    // added along the whole file and not only under the tone.
    double added = 0;
    for (std::size_t i = 0; i < read.samples.size(); ++i) {
        const double d = double(read.samples[i]) - model->samples()[i];
        added += d * d;
    }
    added /= double(read.samples.size());
    // A sine of amplitude A has mean power A²/2. At 6 dB the residual's mean square should be that
    // power divided by about 3.98.
    const double signalPower = 0.5 * double(ToneGenerator::Amplitude) * ToneGenerator::Amplitude;
    const double snr = 10 * std::log10(signalPower / added);
    QVERIFY2(std::abs(snr - values.SnrDb) < 1, qPrintable(QString::number(snr)));
}

void TestAudioExport::umlautsAreKeyedAsTheRunKeysThem_data()
{
    QTest::addColumn<bool>("transcribe");
    QTest::addColumn<QByteArray>("keyed");
    // The first row expects each umlaut as a single byte; the second expects the two-letter forms
    // that the transcription box asks for.
    QTest::newRow("own signs") << false << QByteArray("b\xE4r \xF6l \xFC ");
    QTest::newRow("two letters each") << true << QByteArray("baer oel ue ");
}

void TestAudioExport::umlautsAreKeyedAsTheRunKeysThem()
{
    QFETCH(bool, transcribe);
    QFETCH(QByteArray, keyed);
    clickTab(CharacterSetPageIndex);
    auto* box = control<QCheckBox>(QStringLiteral("ckbUmlaute"));
    // Sets the box to the row's value from whatever state it was in.
    if (box->isChecked() != transcribe)
        box->click();
    // Typed keys cannot carry umlauts in the test; the text arrives as a paste would put it.
    clickTab(EditorPageIndex);
    control<QPlainTextEdit>(QStringLiteral("memEdit"))->setPlainText(QStringLiteral("bär öl ü"));
    auto* filterBox = control<QCheckBox>(QStringLiteral("ckbEdiFilter"));
    // Filter off, so the words are keyed in the editor's order and none is dropped.
    if (filterBox->isChecked())
        filterBox->click();
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    waitForExport();
    const SoundRead read = readSound(m_chosenName);
    QVERIFY(read.ok);
    const KeyingParameters keying = windowKeying();
    const std::unique_ptr<WavOutput> model = renderText(keyed, keying);
    QVERIFY(std::equal(read.samples.begin(), read.samples.end(), model->samples().begin(), model->samples().end()));
}

void TestAudioExport::buttonsNeedTextAndNoExport()
{
    clickTab(EditorPageIndex);
    auto* editorButton = control<QPushButton>(QStringLiteral("btnEdiAudio"));
    // With an empty editor there is nothing to export.
    QVERIFY(!editorButton->isEnabled());
    typeEditorText(QStringLiteral("paris"));
    QVERIFY(editorButton->isEnabled());

    holdExportUntilCancelled();
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    // Waits up to a minute for the worker to reach its first progress report, where the hold keeps
    // it.
    QVERIFY(m_reached.tryAcquire(1, 60000));
    // One export at a time: the buttons wait for it; the rest of the window stays usable.
    QVERIFY(!editorButton->isEnabled());
    QVERIFY(control<QPushButton>(QStringLiteral("btnEdiSpeich"))->isEnabled());
    QVERIFY(control<QPushButton>(QStringLiteral("btnStart"))->isEnabled());
    // Cancelling here is what lets the spinning observer return; without it waitForExport would
    // time out.
    m_window->audioExporter().cancel();
    waitForExport();
    QVERIFY(editorButton->isEnabled());
}

void TestAudioExport::editorWithNoWordsToKeySaysWhy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QString>("message");

    // With filtering on, each of the two words holds a character outside practice, so none is
    // left.
    QTest::newRow("the filter leaves no word")
        << QStringLiteral("((( )))") << true
        << QStringLiteral("Nothing to save: the filter leaves none of the editor's words, since each holds a "
                          "character not in practice. Switch Filter off or choose more characters.");
    // With only blanks there are no words even before filtering, so the shorter message is
    // expected.
    QTest::newRow("only blanks") << QStringLiteral("   ") << false
                                 << QStringLiteral("Nothing to save: the editor holds no words.");
}

void TestAudioExport::editorWithNoWordsToKeySaysWhy()
{
    QFETCH(QString, text);
    QFETCH(bool, filter);
    QFETCH(QString, message);

    typeEditorText(text);
    auto* filterBox = control<QCheckBox>(QStringLiteral("ckbEdiFilter"));
    if (filterBox->isChecked() != filter)
        filterBox->click();
    bool asked = false;
    // Replaces init's chooser, dropping its filter check too, so the test can tell whether a file
    // dialog was asked for.
    m_window->chooseAudioName = [&asked](const QString&, QString*) {
        asked = true;
        return QString();
    };
    clickAudioButton(QStringLiteral("btnEdiAudio"));

    // Told why, in the interface language; no file dialog, no export.
    QCOMPARE(m_messages, QStringList{message});
    QVERIFY(!asked);
    QVERIFY(!m_window->audioExporter().running());
    QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

void TestAudioExport::cancelFromTheProgressDialogLeavesNoFile()
{
    typeEditorText(QStringLiteral("paris paris paris paris paris paris paris paris"));
    holdExportUntilCancelled();
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    QVERIFY(m_reached.tryAcquire(1, 60000));
    // The progress dialog must exist and be visible while the worker is held.
    QProgressDialog* progress = m_window->audioExporter().progressDialog();
    QVERIFY(progress && progress->isVisible());
    // The first push button found in the progress dialog is taken as its cancel button and must
    // carry the label Cancel.
    auto* cancel = progress->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    waitForExport();
    QVERIFY(!progress->isVisible());
    QVERIFY(m_messages.isEmpty());
    // Hidden files are listed too, so no partial or temporary file may remain after the cancel.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestAudioExport::closingDuringAnExportLeavesNoFile()
{
    typeEditorText(QStringLiteral("paris paris paris paris paris paris paris paris"));
    holdExportUntilCancelled();
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    QVERIFY(m_reached.tryAcquire(1, 60000));
    // The close must be accepted and must stop the worker before it returns, since running() is
    // checked right after with no wait.
    QVERIFY(m_window->close());
    QVERIFY(!m_window->audioExporter().running());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestAudioExport::unwritableTargetIsTold()
{
    // A folder that does not exist inside the temporary folder gives a target that cannot be
    // written.
    m_chosenName = m_dir.filePath(QStringLiteral("missing folder/practice.wav"));
    typeEditorText(QStringLiteral("paris"));
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    waitForExport();
    // The reason in the learner's words, not the system's.
    QCOMPARE(m_messages, QStringList{QStringLiteral("The audio file \"%1\" could not be written; no partial file is "
                                                    "left behind. (The folder does not exist.)")
                                         .arg(QDir::toNativeSeparators(m_chosenName))});
    // Neither the file nor a hidden partial one appears in the temporary folder.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// savedAudioText is checked directly from the template, frames, rate, byte count and locale, with
// no window or file involved.
void TestAudioExport::savedAudioTextSaysNameLengthAndSize_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<int>("rate");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    const QString english = QStringLiteral("Saved: %1\nLength: %2 min, size: %3");
    const QString german = QStringLiteral("Gespeichert: %1\nLänge: %2 min, Größe: %3");
    // 1,845,000 frames at 20500 Hz are 90 s, which is 1.5 min. 3,690,044 bytes are shown in
    // decimal megabytes with one decimal, as 3.7 MB.
    QTest::newRow("English, 90 s of WAV")
        << QLocale(QLocale::English) << english << qint64(1'845'000) << 20500 << qint64(3'690'044)
        << QStringLiteral("Saved: a.wav\nLength: 1.5 min, size: 3.7 MB");
    // Same numbers in the German locale, where the decimal separator becomes a comma.
    QTest::newRow("German, 90 s of WAV") << QLocale(QLocale::German) << german << qint64(1'845'000) << 20500
                                         << qint64(3'690'044)
                                         << QStringLiteral("Gespeichert: a.wav\nLänge: 1,5 min, Größe: 3,7 MB");
    // 144,000 frames at 48000 Hz are 3 s, or 0.05 min, expected to show as 0.1. 24,500 bytes stay
    // below a megabyte and show as 24.5 kB.
    QTest::newRow("a few seconds of MP3")
        << QLocale(QLocale::English) << english << qint64(144'000) << 48000 << qint64(24'500)
        << QStringLiteral("Saved: a.wav\nLength: 0.1 min, size: 24.5 kB");
    // 73,800,000 frames at 20500 Hz are 3600 s, shown with one decimal as 60.0 min.
    QTest::newRow("an hour") << QLocale(QLocale::English) << english << qint64(73'800'000) << 20500
                             << qint64(147'600'044) << QStringLiteral("Saved: a.wav\nLength: 60.0 min, size: 147.6 MB");
}

void TestAudioExport::savedAudioTextSaysNameLengthAndSize()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, format);
    QFETCH(qint64, frames);
    QFETCH(int, rate);
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(savedAudioText(format, QStringLiteral("a.wav"), frames, rate, bytes, locale), text);
}

void TestAudioExport::aWrittenFileIsToldWithAWayToItsFolder()
{
    QList<QUrl> opened;
    // Replaces opening the folder; the hook records the folder URL and reports success.
    m_window->audioExporter().openUrl = [&opened](const QUrl& folder) {
        opened.append(folder);
        return true;
    };
    typeEditorText(QStringLiteral("paris paris"));
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    waitForExport();
    QMessageBox* box = m_window->audioExporter().savedBox();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // The saved box stays open without blocking the window.
    QVERIFY(!box->isModal());

    // The name, and the length and size of the file as written.
    const SoundRead read = readSound(m_chosenName);
    QVERIFY(read.ok);
    // Length and size come from the file as read back and as it sits on disk, rounded the way the
    // box is expected to round them.
    const double minutes = double(read.samples.size()) / read.rate / 60;
    // Decimal kilobytes with one decimal, since a two-word file is expected to stay under a
    // megabyte.
    const QString size = QString::number(QFileInfo(m_chosenName).size() / 1000.0, 'f', 1) + QStringLiteral(" kB");
    const QString shown = box->text();
    QVERIFY2(shown.contains(QDir::toNativeSeparators(m_chosenName)), qPrintable(shown));
    QVERIFY2(shown.contains(QString::number(minutes, 'f', 1) + QStringLiteral(" min")), qPrintable(shown));
    QVERIFY2(shown.contains(size), qPrintable(shown + QStringLiteral(" / ") + size));

    auto* openFolder = box->findChild<QPushButton*>(QStringLiteral("btnOpenFolder"));
    QVERIFY(openFolder);
    QCOMPARE(openFolder->text(), QStringLiteral("&Open folder"));
    QTest::mouseClick(openFolder, Qt::LeftButton);
    // The button opens the folder that holds the file, not the file itself.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});

    // A file that could not be written is not told as saved.
    m_chosenName = m_dir.filePath(QStringLiteral("missing folder/practice.wav"));
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    waitForExport();
    // Polled, because the earlier box may only go away once the event loop runs.
    QTRY_VERIFY(!m_window->audioExporter().savedBox());
    // The failure is the only message; the successful export before it said nothing through
    // showMessage.
    QCOMPARE(m_messages.size(), 1);
}

void TestAudioExport::replacingAFileTheDialogDidNotConfirm_data()
{
    QTest::addColumn<QString>("name");   ///< what the dialog confirmed
    QTest::addColumn<QString>("filter"); ///< the file type chosen in it
    QTest::addColumn<bool>("existing");  ///< practice.wav is there before
    QTest::addColumn<bool>("answer");    ///< to the question, if one comes
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");

    const QString wav = QStringLiteral("WAV files (*.wav)");
    // A name that already carries the extension was confirmed by the file dialog itself, so the
    // window asks nothing and writes over the old file.
    QTest::newRow("name confirmed as it is: the dialog asked")
        << "practice.wav" << wav << true << false << false << true;
    // Here the window added the extension, so the dialog never saw practice.wav and the window
    // asks; yes lets the export write.
    QTest::newRow("extension added, file there, answer yes") << "practice" << wav << true << true << true << true;
    // No keeps the earlier bytes and brings no message.
    QTest::newRow("extension added, file there, answer no") << "practice" << wav << true << false << true << false;
    // With nothing to replace there is no question.
    QTest::newRow("extension added, no file there") << "practice" << wav << false << false << false << true;
}

void TestAudioExport::replacingAFileTheDialogDidNotConfirm()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(bool, existing);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);
    m_chosenName = m_dir.filePath(name);
    m_chosenFilter = filter;
    // Whichever name the row gives, the file lands at practice.wav.
    const QString target = m_dir.filePath(QStringLiteral("practice.wav"));
    const QByteArray old("an earlier recording");
    if (existing) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    QStringList questions;
    // Records each question and gives the row's answer instead of showing a box.
    m_window->confirmReplace = [&questions, answer](const QString& question) {
        questions.append(question);
        return answer;
    };

    typeEditorText(QStringLiteral("paris"));
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    waitForExport();

    // The question names the file that would be replaced, in the interface language.
    QCOMPARE(questions, asked ? QStringList{QStringLiteral("The file \"%1\" already exists. Replace it?")
                                                .arg(QDir::toNativeSeparators(target))}
                              : QStringList());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    // The file is in the folder if it was written or was already there; hidden files are listed
    // too, so no temporary file may remain.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
             (written || existing) ? QStringList{QStringLiteral("practice.wav")} : QStringList());
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray now = file.readAll();
    // A written file must be a readable sound; a kept one must still hold the earlier bytes
    // exactly.
    if (written)
        QVERIFY(readSound(target).ok);
    else
        QCOMPARE(now, old);
}

void TestAudioExport::replaceQuestionSpeaksTheInterfaceLanguage()
{
    clickTab(PreferencesPageIndex);
    QTest::mouseClick(control<QRadioButton>(QStringLiteral("rbtDeutsch")), Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(control<QRadioButton>(QStringLiteral("rbtDeutsch"))->isChecked());
    m_chosenName = m_dir.filePath(QStringLiteral("practice"));
    // The German filter caption; it supplies the ".wav" added to the name without an extension.
    m_chosenFilter = QStringLiteral("WAV-Dateien (*.wav)");
    const QString target = m_dir.filePath(QStringLiteral("practice.wav"));
    const QByteArray old("an earlier recording");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    // The window's own question, answered by its default button.
    QString question;
    QStringList buttons;
    // Runs once the event loop turns, which happens inside the window's modal question; it reads
    // the box and presses Return. A failed QVERIFY here returns only from the lambda.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        question = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons.append(button->text());
        QTest::keyClick(box, Qt::Key_Return);
    });
    typeEditorText(QStringLiteral("paris"));
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    waitForExport();

    QCOMPARE(question,
             QStringLiteral("Die Datei \"%1\" gibt es schon. Ersetzen?").arg(QDir::toNativeSeparators(target)));
    // Sorted so that the comparison does not depend on the platform's button order.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("&Behalten"), QStringLiteral("&Ersetzen")}));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Return pressed the default button and the old bytes are still there, so the default answer
    // keeps the file.
    QCOMPARE(file.readAll(), old);
}

void TestAudioExport::textOfMoreThanADayIsRefused()
{
    clickTab(EditorPageIndex);
    // 8000 words at 5 WpM: more than 26 hours.
    control<QPlainTextEdit>(QStringLiteral("memEdit"))->setPlainText(QStringLiteral("paris ").repeated(8000));
    control<QCheckBox>(QStringLiteral("ckbEdiFilter"))->setChecked(false);
    // The duration estimate in the comment above holds at this speed. The refusal must come before
    // any file is written.
    QCOMPARE(m_engine->model().speed(), 25);
    clickAudioButton(QStringLiteral("btnEdiAudio"));
    waitForExport();
    QCOMPARE(m_messages,
             QStringList{QStringLiteral("The text would last longer than 24 hours. Piltrane does not make audio files "
                                        "that long: please shorten the text or key it faster.")});
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestAudioExport::bandConditionsPersist()
{
    // Taken before the window goes, so the reopened window reads the same settings folder.
    const QString folder = settingsFolder();
    BandConditionValues chosen;
    chosen.SnrDb = 3;
    chosen.BandwidthHz = 250;
    chosen.Fading = false;
    chosen.Qrm = true;
    chosen.QrmOffsetHz = -300;
    chosen.QrmWpm = 18;
    chosen.QrmLevelDb = -12;
    m_window->editBandConditions = [&](BandConditionValues& values) {
        values = chosen;
        return true;
    };
    clickTab(PreferencesPageIndex);
    QTest::mouseClick(control(QStringLiteral("btnBandConditions")), Qt::LeftButton);
    control<QCheckBox>(QStringLiteral("ckbBandConditions"))->click();
    // The close must be accepted before the window is destroyed and opened again.
    QVERIFY(m_window->close());

    m_window.reset();
    useSettingsFolder(folder);
    // Opened without hooks; the replaced dialog below is installed afterwards.
    openWindow();
    QVERIFY(control<QCheckBox>(QStringLiteral("ckbBandConditions"))->isChecked());
    BandConditionValues shown;
    m_window->editBandConditions = [&](BandConditionValues& values) {
        shown = values;
        // Returning false cancels, so the shown values are recorded without anything changing.
        return false;
    };
    QTest::mouseClick(control(QStringLiteral("btnBandConditions")), Qt::LeftButton);
    // The check box was ticked before closing, so the stored values come back with On set.
    chosen.On = true;
    QCOMPARE(shown, chosen);
    const BandConditionSettings band = m_window->bandConditions();
    // 99 stands in only when snrDb is empty, so the comparison also fails if no ratio was carried
    // over.
    QCOMPARE(band.snrDb.value_or(99), 3.0);
    // Fading was off, so there is no fading depth.
    QCOMPARE(band.fadingDepthDb, 0.0);
    QVERIFY(band.qrm);
}

void TestAudioExport::bandConditionsAreTheModels()
{
    clickTab(PreferencesPageIndex);
    auto* box = control<QCheckBox>(QStringLiteral("ckbBandConditions"));
    QVERIFY(!box->isChecked());
    box->click();
    // The check box writes straight into the model.
    QVERIFY(m_engine->model().bandConditions().On);

    // Another writer's values show on the page and are what the dialog offers.
    BandConditionValues written = m_engine->model().bandConditions();
    written.On = false;
    written.SnrDb = 4;
    // Written the way another writer would, past the page, and the box must follow.
    m_engine->model().setBandConditions(written);
    QVERIFY(!box->isChecked());
    BandConditionValues offered;
    m_window->editBandConditions = [&](BandConditionValues& values) {
        offered = values;
        values.SnrDb = 7;
        return true;
    };
    QTest::mouseClick(control(QStringLiteral("btnBandConditions")), Qt::LeftButton);
    // The dialog starts from the model's values.
    QCOMPARE(offered, written);
    // The dialog's values go into the model; whether they apply stays the check box's.
    QCOMPARE(m_engine->model().bandConditions().SnrDb, 7);
    QVERIFY(!m_engine->model().bandConditions().On);
}

void TestAudioExport::bandConditionsDialogSpeaksBothLanguages_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("crashes");
    QTest::newRow("German") << Language::German << QStringLiteral("&Atmosph\u00e4rische St\u00f6rungen (QRN)");
    QTest::newRow("English") << Language::English << QStringLiteral("Static &crashes (QRN)");
}

void TestAudioExport::bandConditionsDialogSpeaksBothLanguages()
{
    QFETCH(Language, language);
    QFETCH(QString, crashes);
    TextResources texts = TextResources::builtIn();
    texts.setLanguage(language);
    BandConditionsDialog dialog;
    applyTexts(&dialog, texts, false);
    QCOMPARE(dialog.findChild<QCheckBox*>(QStringLiteral("ckbQrn"))->text(), crashes);
    // Every control can be named by a screen reader, and no two captions share an accelerator.
    QSet<QChar> accelerators;
    // Only check boxes, spin boxes and push buttons are required to have an accessible name.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QPushButton*>(w))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(w->objectName()));
        // A name that starts like the object name, such as with its three-letter prefix, would
        // mean the caption fell back to the object name.
        QVERIFY2(!accessible->text(QAccessible::Name).startsWith(w->objectName().left(3)), qPrintable(w->objectName()));
    }
    // A second pass over every widget: the character after the first '&' is its accelerator,
    // compared without regard to case.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        QString text;
        if (auto* box = qobject_cast<QCheckBox*>(w))
            text = box->text();
        else if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(w))
            text = button->text();
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // Captions with no '&', or ending in one, have no accelerator.
        if (at < 0 || at + 1 >= text.size())
            continue;
        const QChar key = text.at(at + 1).toLower();
        QVERIFY2(!accelerators.contains(key), qPrintable(QStringLiteral("%1 twice").arg(key)));
        accelerators.insert(key);
    }
}

void TestAudioExport::bandConditionsDialogKeepsCrashesAndFlutter()
{
    BandConditionsDialog dialog;
    showInEnglish(dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* rate = dialog.findChild<QSpinBox*>(QStringLiteral("spnQrnRate"));
    auto* depth = dialog.findChild<QSpinBox*>(QStringLiteral("spnFlutterDepth"));
    // Both spin boxes stay disabled while their conditions are off.
    QVERIFY(!rate->isEnabled());
    QVERIFY(!depth->isEnabled());
    // Switched on by their accelerators, as a learner at the keyboard would.
    QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(rate->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(depth->isEnabled());
    rate->setFocus();
    rate->selectAll();
    QTest::keyClicks(rate, QStringLiteral("45"));
    depth->setFocus();
    depth->selectAll();
    QTest::keyClicks(depth, QStringLiteral("400")); // beyond the range: the box keeps to it
    const BandConditionValues chosen = dialog.values();
    QVERIFY(chosen.Qrn);
    QVERIFY(chosen.Flutter);
    QCOMPARE(chosen.QrnRatePerMin, 45);
    QVERIFY(FlutterDepthRangePct.contains(chosen.FlutterDepthPct));
    // The untouched fields keep the values a default BandConditionValues holds.
    QCOMPARE(chosen.QrnLevelDb, BandConditionValues{}.QrnLevelDb);
    QCOMPARE(chosen.FlutterRateHz, BandConditionValues{}.FlutterRateHz);
    // What the dialog was given comes back unchanged.
    BandConditionValues given;
    // Every field set here must survive the setValues and values round trip.
    given.On = true;
    given.Qrn = true;
    given.QrnRatePerMin = 300;
    given.QrnLevelDb = -20;
    given.Flutter = true;
    given.FlutterRateHz = 40;
    given.FlutterDepthPct = 5;
    dialog.setValues(given);
    QCOMPARE(dialog.values(), given);
}

void TestAudioExport::bandConditionsDialogKeepsTheHand()
{
    BandConditionsDialog dialog;
    showInEnglish(dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* spread = dialog.findChild<QSpinBox*>(QStringLiteral("spnFistDeviation"));
    auto* ratio = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("spnFistRatio"));
    auto* letterGaps = dialog.findChild<QSpinBox*>(QStringLiteral("spnFistLetterGap"));
    QVERIFY(!spread->isEnabled() && !ratio->isEnabled() && !letterGaps->isEnabled());
    // Alt+K switches the hand on and enables its three fields.
    QTest::keyClick(&dialog, Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(spread->isEnabled() && ratio->isEnabled() && letterGaps->isEnabled());
    spread->setFocus();
    spread->selectAll();
    QTest::keyClicks(spread, QStringLiteral("25"));
    // From the spread to the ratio with the keyboard, and up in steps of a tenth.
    QTest::keyClick(spread, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ratio));
    // Two steps up end at 32 tenths, so the field started at 3.0 and steps by 0.1.
    QTest::keyClick(ratio, Qt::Key_Up);
    QTest::keyClick(ratio, Qt::Key_Up);
    letterGaps->setFocus();
    letterGaps->selectAll();
    QTest::keyClicks(letterGaps, QStringLiteral("999")); // beyond the range: the box keeps to it
    const BandConditionValues chosen = dialog.values();
    QVERIFY(chosen.Fist);
    QCOMPARE(chosen.FistDeviationPct, 25);
    QCOMPARE(chosen.FistRatioTenths, 32);
    QVERIFY(FistLetterGapRangePct.contains(chosen.FistLetterGapPct));

    BandConditionValues given;
    given.On = true;
    given.Fist = true;
    given.FistDeviationPct = 0;
    given.FistRatioTenths = 45;
    given.FistLetterGapPct = 50;
    dialog.setValues(given);
    QCOMPARE(dialog.values(), given);
}

void TestAudioExport::noiseCanBeGivenInSUnits()
{
    BandConditionsDialog dialog;
    BandConditionValues given;
    given.SnrDb = 10;
    // Set before showing, so the S-unit field starts from 10 dB.
    dialog.setValues(given);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* snr = dialog.findChild<QSpinBox*>(QStringLiteral("spnSnr"));
    auto* sUnits = dialog.findChild<QSpinBox*>(QStringLiteral("spnNoiseS"));
    QVERIFY(sUnits);
    // The decimal point comes from the field's locale, so the expected text follows it.
    const QString decimal = sUnits->locale().decimalPoint();
    // From these expectations one S unit is 6 dB and S9 sits at 0 dB, so 10 dB reads 9 − 10/6 ≈
    // S7.3.
    QCOMPARE(sUnits->text(), QStringLiteral("S7") + decimal + QStringLiteral("3"));
    // Typed as a learner reads it off a meter: the ratio follows, and is what the dialog gives back.
    sUnits->setFocus();
    sUnits->selectAll();
    QTest::keyClicks(sUnits, QStringLiteral("S5"));
    QTest::keyClick(sUnits, Qt::Key_Tab);
    // S5 is four units below S9, so 4 × 6 gives 24 dB.
    QCOMPARE(snr->value(), 24);
    QCOMPARE(dialog.values().SnrDb, 24);
    // Up is more noise, one S unit a step.
    sUnits->setFocus();
    QTest::keyClick(sUnits, Qt::Key_Up);
    // One step up, to S6, takes 6 dB off the ratio.
    QCOMPARE(snr->value(), 18);
    QCOMPARE(sUnits->text(), QStringLiteral("S6"));
    // Noise louder than the signal reads above S9.
    snr->setValue(-10);
    // Above S9 the text gives the decibels of noise over the signal, so a −10 dB ratio reads S9+10
    // dB.
    QCOMPARE(sUnits->text(), QStringLiteral("S9+10 dB"));
    sUnits->selectAll();
    QTest::keyClicks(sUnits, QStringLiteral("S9+4 dB"));
    QTest::keyClick(sUnits, Qt::Key_Tab);
    QCOMPARE(snr->value(), -4);
    // Beyond the ratio's range the field keeps to it.
    sUnits->setFocus();
    // Five steps up from −4 dB would go 30 dB further, and the ratio stops at its range's minimum.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(sUnits, Qt::Key_Up);
    QCOMPARE(snr->value(), SnrRangeDb.min);
    // Without noise there is nothing to measure.
    dialog.findChild<QCheckBox*>(QStringLiteral("ckbNoise"))->setChecked(false);
    QVERIFY(!sUnits->isEnabled());
}

void TestAudioExport::eachConditionReachesTheSoundOnlyWhenOn_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("qrn");
    QTest::addColumn<bool>("flutter");
    QTest::addColumn<bool>("chirp");
    QTest::newRow("all off") << true << false << false << false;
    QTest::newRow("crashes") << true << true << false << false;
    QTest::newRow("flutter") << true << false << true << false;
    QTest::newRow("chirp") << true << false << false << true;
    QTest::newRow("all three") << true << true << true << true;
    // The same three conditions on, but with band conditions off, so nothing may reach the
    // settings.
    QTest::newRow("all three, band conditions off") << false << true << true << true;
}

void TestAudioExport::eachConditionReachesTheSoundOnlyWhenOn()
{
    QFETCH(bool, on);
    QFETCH(bool, qrn);
    QFETCH(bool, flutter);
    QFETCH(bool, chirp);
    // Noise and fading are off, so only the three conditions under test can make the settings
    // active.
    BandConditionValues values;
    values.On = on;
    values.Noise = false;
    values.Fading = false;
    values.Qrn = qrn;
    values.QrnRatePerMin = 45;
    values.QrnLevelDb = -4;
    values.Flutter = flutter;
    values.FlutterRateHz = 22;
    values.FlutterDepthPct = 70;
    values.Chirp = chirp;
    values.ChirpHz = -35;
    values.ChirpSettleMs = 80;
    const BandConditionSettings s = bandConditionSettings(values, 7);
    QCOMPARE(s.qrnPerMinute, on && qrn ? 45.0 : 0.0);
    // A condition left off keeps the settings' own default level or depth rather than the
    // dialog's.
    QCOMPARE(s.qrnLevelDb, on && qrn ? -4.0 : BandConditionSettings{}.qrnLevelDb);
    QCOMPARE(s.flutterHz, on && flutter ? 22.0 : 0.0);
    // The depth percentage becomes a fraction: 70 gives 0.7.
    QCOMPARE(s.flutterDepth, on && flutter ? 0.7 : BandConditionSettings{}.flutterDepth);
    // The chirp is carried in chirpHz, yet the check below expects a chirp alone not to make the
    // settings active.
    QCOMPARE(s.chirpHz, on && chirp ? -35.0 : 0.0);
    // Nothing left on touches a sample.
    QCOMPARE(s.active(), on && (qrn || flutter));
}

// Each row stores three keys under the band conditions group with On set. Values outside the
// accepted ranges, or that are not numbers, are expected to give 10, 500 and 25 instead.
void TestAudioExport::damagedBandConditionsFallBack_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("snr");
    QTest::addColumn<int>("bandwidth");
    QTest::addColumn<int>("qrmWpm");

    // The bounds themselves are accepted: −10, 3000 and 5.
    QTest::newRow("in range") << QByteArray("SnrDb=-10\nBandwidthHz=3000\nQrmWpm=5\n") << -10 << 3000 << 5;
    // One past each bound, on the low side.
    QTest::newRow("below the ranges") << QByteArray("SnrDb=-11\nBandwidthHz=99\nQrmWpm=4\n") << 10 << 500 << 25;
    QTest::newRow("above the ranges") << QByteArray("SnrDb=41\nBandwidthHz=3001\nQrmWpm=61\n") << 10 << 500 << 25;
    // Empty values and raw bytes must not parse.
    QTest::newRow("not numbers") << QByteArray("SnrDb=loud\nBandwidthHz=\nQrmWpm=\x01\xff\n") << 10 << 500 << 25;
    // Numbers beyond the int range must fall back rather than wrap; QrmWpm is absent in this row
    // and is expected at 25.
    QTest::newRow("huge numbers") << QByteArray("SnrDb=99999999999999999999\nBandwidthHz=-2147483648\n") << 10 << 500
                                  << 25;
}

void TestAudioExport::damagedBandConditionsFallBack()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, snr);
    QFETCH(int, bandwidth);
    QFETCH(int, qrmWpm);
    const QString folder = settingsFolder();
    // The window is gone before the file is written, and the window opened below reads it.
    m_window.reset();
    QFile file(QDir(folder).filePath(QStringLiteral("Piltrane2.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The group header and On=1 come first, so the row's lines are read as band conditions that
    // are switched on.
    file.write("[BandConditions]\nOn=1\n" + lines);
    file.close();
    useSettingsFolder(folder);
    openWindow();
    BandConditionValues shown;
    m_window->editBandConditions = [&](BandConditionValues& values) {
        shown = values;
        return false;
    };
    clickTab(PreferencesPageIndex);
    QTest::mouseClick(control(QStringLiteral("btnBandConditions")), Qt::LeftButton);
    // On survives even when the other values fall back.
    QVERIFY(shown.On);
    QCOMPARE(shown.SnrDb, snr);
    QCOMPARE(shown.BandwidthHz, bandwidth);
    QCOMPARE(shown.QrmWpm, qrmWpm);
}

// QTEST_MAIN builds a QApplication, which the widgets and modal dialogs these tests drive need.
QTEST_MAIN(TestAudioExport)
#include "tst_audioexport.moc"
