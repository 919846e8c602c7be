#pragma once

#include "core/text/TextResources.h"
#include "gui/mainwindow/MainWindowState.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class TfrmCW;
}

namespace piltrane {

class AudioOutput;
class Clock;
class CountWeights;
class KeyingSequencer;
class KeyingTimer;
class MorseTable;
class RtAudioOutput;
class SentTextAccounting;
class SpeedControls;
class PracticeSession;
class PoolPageController;
class WordListController;
class PracticeModeButtons;

/// The main window: the control column on the right (tone, speed, speed variation, the key picture, Start,
/// Abort, Exit, Help, About) and the notebook of five pages with its tab strip. It owns the keying engine (the
/// Morse table, the keying timer `ftmTimer`, the sequencer, the audio output) and the program state the pages
/// share; its work is split by area into classes that share the form.
///
/// Fixed size, centred on the screen. Leaving always goes through closeEvent (the close flow). UI thread only.
class TfrmCW : public QWidget
{
    Q_OBJECT
    // The session drives a run on the window's form and engine, and locks the window's controls.
    friend class PracticeSession;

public:
    /// The trainer with the system's audio output; keying is timed by the output's clock.
    explicit TfrmCW(QWidget* parent = nullptr);
    /// Keying timed by `clock` and sounding through `audio` (tests pass a virtual clock and a silent or WAV
    /// output). Both must outlive the window.
    TfrmCW(Clock& clock, AudioOutput& audio, QWidget* parent = nullptr);
    ~TfrmCW() override;

    /// Asks the learner whether to leave the program; true leaves. Unset: leave without asking.
    std::function<bool()> confirmExit;
    /// Opens the help pages in the language in effect (see helpFileName()). Unset: nothing.
    std::function<void()> showHelp;
    /// Shows the About box and returns when it has closed. Unset: nothing.
    std::function<void()> showAbout;
    /// Shows the lesson builder modally and returns when it has closed. Unset: nothing.
    std::function<void()> showLessonBuilder;

    /// The state shared by the window's areas and the practice loops.
    MainWindowState& state() { return m_state; }
    KeyingSequencer& sequencer() { return *m_sequencer; }
    /// The keying timer (`ftmTimer`).
    KeyingTimer& keyingTimer() { return *m_timer; }
    MorseTable& morseTable() { return *m_morseTable; }
    /// How many characters each sign counts as; follows the umlaut notation of the Morse table.
    CountWeights& countWeights() { return *m_countWeights; }
    /// The accounting of sent characters: counters, echo line and the sent-text log.
    SentTextAccounting& accounting() { return *m_accounting; }
    /// The character set page and the window's `CharacterPool` (pools().pool()).
    PoolPageController& pools() { return *m_pools; }
    /// The editor word list (wordListController().wordList()) and its start word.
    WordListController& wordListController() { return *m_wordList; }
    AudioOutput& audioOutput() { return *m_audio; }
    /// The practice run: Start, Pause, Continue, Abort and the direct file.
    PracticeSession& session() { return *m_session; }
    /// The text table with the language in effect.
    const TextResources& texts() const { return m_texts; }
    /// The help pages of the language in effect: the program's folder and "piltrn_e.html" or "piltrn_d.html".
    QString helpFileName() const { return m_helpFileName; }
    /// The program's folder, with a trailing separator.
    QString appDir() const { return m_appDir; }
    /// Where the settings are read from and written to.
    QString settingsPath() const { return m_settingsPath; }
    /// Whether bubble hints show (ckbHint).
    bool hintsShown() const { return m_hintsShown; }

    /// Applies the text table in the language in effect to this window and the registered windows: every
    /// caption and hint, the tab texts, the help file name and the state-dependent captions.
    void ApplyLanguage();
    /// Makes ApplyLanguage also apply the texts to `window` (the program's other long-lived windows).
    void registerTextWindow(QWidget* window);

    /// Loads the sent-text log into the check page's memo, caret after the last character.
    void ShowCheckLog();

public slots:
    /// Side effects of leaving the current page for page `newTab`.
    void tabTabSetChange(int newTab);
    /// Shows the notebook page whose index is the current tab's.
    void tabTabSetClick();
    /// Sets up the page the notebook now shows (the editor and check pages).
    void nbkNotebookPageChanged();
    void btnHelpClick();
    void btnAboutClick();
    void btnExitClick();
    void btnEditLektClick();
    /// The language switch (bound to rbtEnglisch and rbtDeutsch).
    void rbtEnglischClick();
    /// Bubble help on or off.
    void ckbHintClick();
    /// The echo mode from ckbMitlesen.
    void ckbMitlesenClick();
    /// A mouse button was released over the window, the info box or a new-character button.
    void gpbInfoMouseUp();
    /// The window sees key presses before its controls; F1 opens help while btnHelp is enabled.
    void FormKeyDown(int key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OwnedAudio
    {
        std::unique_ptr<RtAudioOutput> output;
    };
    TfrmCW(OwnedAudio owned, QWidget* parent);
    void build(Clock& clock);

    void FormCreate();
    void finishCreation();
    bool FormCloseQuery();
    void FormClose();
    void FormResize();
    void repaintKeyPicture();
    void ApplicationActivate();
    void AppMessage(QObject* receiver, QEvent* event);

    void setUpControls();
    void connectHandlers();
    void fillTabStrip();
    void setTabStripTextColour(const QColor& colour);
    void adaptFontsToScreen();
    void defaultButtonKey();
    void cancelButtonKey();
    void showEditorPage();
    void showCheckPage();
    void waitUntilCharFinished();

    // Steps of work that later parts of the program fill in; the order of the calls is fixed here.
    void ReadSettings();
    void ReadSpeedUnit();
    void WriteSettings();
    void BuildPools();
    void BuildWordList();
    void ApplyUmlautTranscription();
    void spnLektChange();
    void LockControls();
    void closeDirectFile();
    void closeHelpViewer();
    void openMidiOutput();
    void sendMidiNote(bool on);
    void closeMidiOutput();

    std::unique_ptr<Ui::TfrmCW> m_ui;
    TextResources m_texts;
    MainWindowState m_state;
    std::unique_ptr<RtAudioOutput> m_ownedAudio;
    AudioOutput* m_audio = nullptr;
    std::unique_ptr<MorseTable> m_morseTable;
    std::unique_ptr<CountWeights> m_countWeights;
    std::unique_ptr<SentTextAccounting> m_accounting;
    std::unique_ptr<KeyingTimer> m_timer;
    std::unique_ptr<KeyingSequencer> m_sequencer;
    std::unique_ptr<SpeedControls> m_speed;
    std::unique_ptr<PracticeSession> m_session;
    std::unique_ptr<PoolPageController> m_pools;
    std::unique_ptr<WordListController> m_wordList;
    std::unique_ptr<PracticeModeButtons> m_modeButtons;
    std::vector<QPointer<QWidget>> m_textWindows;
    QString m_appDir;
    QString m_settingsPath;
    QString m_helpFileName;
    bool m_hintsShown = true;
    bool m_inResize = false;
};

} // namespace piltrane
