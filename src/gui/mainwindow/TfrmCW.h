#pragma once

#include "core/session/SessionState.h"
#include "core/settings/PracticeSettings.h"
#include "core/text/TextResources.h"
#include "gui/mainwindow/PageIndex.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPrinter;

namespace Ui {
class TfrmCW;
}

namespace piltrane {

class Announcer;
class AudioExporter;
class CharacterSetPage;
class CheckPage;
class ControlColumn;
class EditorPage;
class LanguageService;
class LessonSelection;
class LinesOutput;
class LinesPage;
class MainPage;
class ModeNote;
class PreferencesPage;
class RandomSource;
class RhythmPanel;
class SettingsStore;
class TrainerEngine;
class WindowArea;
enum class ModeSwitch;
enum class RunRefusal;
struct AccountingStep;
struct BandConditionSettings;
struct GenerateChoice;
struct SessionView;

/// The main window: the control column on the right (tone, speed, speed variation, the key picture, Start,
/// Abort, Exit, Help, About) and the notebook of five pages with its tab strip. Each page and the column is an
/// area of its own (see WindowArea); the window builds them from its one form, wires them to each other and to
/// the engine, and runs the flows that span areas: Start, page switching, the language, closing.
///
/// Fixed size, centred on the screen. Leaving always goes through closeEvent (the close flow). UI thread only.
class TfrmCW : public QWidget
{
    Q_OBJECT

public:
    /// The window of `engine`, which must outlive it, with a settings store (in the usual place) and an interface
    /// language of its own.
    explicit TfrmCW(TrainerEngine& engine, QWidget* parent = nullptr);
    /// The window of `engine`, keeping its settings in `settings` and showing the interface language of
    /// `language`, which it sets from the settings and the language switch; all must outlive it.
    TfrmCW(TrainerEngine& engine, SettingsStore& settings, LanguageService& language, QWidget* parent = nullptr);
    ~TfrmCW() override;

    /// Asks the learner whether to leave the program; true leaves. Unset: leave without asking.
    std::function<bool()> confirmExit;
    /// Ends the program as Exit and Yes would, without asking (the desktop ends its programs, a terminal
    /// closes): a run ends, the settings are saved when the learner wants them saved, every window closes and
    /// the event loop ends. While the exit question shows, it goes and the answer is Yes.
    void leaveWithoutAsking();
    /// Opens the help pages in the language in effect (see helpFileName()). Unset: nothing.
    std::function<void()> showHelp;
    /// Shows the About box and returns when it has closed. Unset: nothing.
    std::function<void()> showAbout;
    /// Shows the lesson builder modally and returns when it has closed. Unset: nothing.
    std::function<void()> showLessonBuilder;
    /// Asks for the direct file (btnOpen); returns the chosen full name, empty when cancelled. `lastName` is
    /// what the dialog's name field held last. Unset: the system's file dialog.
    std::function<QString(const QString& lastName)> chooseDirectFile;
    /// Tells the learner something went wrong (`text` in the interface language). Unset: a message box.
    std::function<void(const QString& text)> showMessage;
    /// Tells the learner `text` as the window tells its own messages (showMessage, else a message box).
    void tell(const QString& text) { message(text); }
    /// Asks for a text file to load into the editor; `filter` in QFileDialog's form, in the interface language.
    /// Returns the full name, empty when cancelled. Unset: the system's file dialog.
    std::function<QString(const QString& filter)> chooseEditorFile;
    /// Asks for the name to save a page's text under, confirming before an existing file is replaced; empty
    /// when cancelled. Unset: the system's file dialog.
    std::function<QString(const QString& filter)> chooseSaveName;
    /// Prints a page's lines as a job named `title`. Unset: the print dialog (choosePrinter), then
    /// printTextLines, or printTextLinesToFile when the learner chose a file.
    std::function<void(const QStringList& lines, const QString& title)> printLines;
    /// Lets the learner set up `printer` (a printer, or a PDF file to print into); false when cancelled. Unset:
    /// the system's print dialog.
    std::function<bool(QPrinter& printer)> choosePrinter;
    /// Asks for the name to save practice audio under, confirming before an existing file is replaced; `filter`
    /// lists the formats in QFileDialog's form, `selectedFilter` receives the chosen one. Empty when cancelled.
    /// Unset: the system's file dialog.
    std::function<QString(const QString& filter, QString* selectedFilter)> chooseAudioName;
    /// Asks whether to replace an existing file the dialog did not ask about (the name it confirmed lacked the
    /// extension that was then added); `question` names it, in the interface language. True replaces it. Unset: a
    /// Yes/No question, No by default.
    std::function<bool(const QString& question)> confirmReplace;
    /// Lets the learner change the band conditions' values; false when cancelled. Unset: the band conditions
    /// dialog.
    std::function<bool(BandConditionValues& values)> editBandConditions;

    /// Where the band conditions go whenever they change (the live output); called at once with the current
    /// ones.
    void setBandConditionsSink(std::function<void(const BandConditionSettings&)> sink);
    /// The band conditions as the learner set them, for the audio layer.
    BandConditionSettings bandConditions() const;
    /// Writes practice audio from the editor and check pages.
    AudioExporter& audioExporter() { return *m_audioExporter; }
    /// Lets the learner choose the practice text the editor is filled with (btnEdiGenerate); false when
    /// cancelled. Unset: the generate dialog.
    std::function<bool(GenerateChoice& choice)> chooseGeneratedText;
    /// Asks whether generated text may replace the editor's unsaved text; `question` is in the interface
    /// language. True replaces it. Unset: a question with Replace and Keep buttons, Keep by default.
    std::function<bool(const QString& question)> confirmReplaceEditorText;
    /// Shows the copy-check window (btnCopyCheck, Ctrl+K). Unset: nothing.
    std::function<void()> showCopyCheck;

    TrainerEngine& engine() { return m_engine; }
    MainPage& mainPage() { return *m_mainPage; }
    CharacterSetPage& characterSetPage() { return *m_characterSetPage; }
    EditorPage& editorPage() { return *m_editorPage; }
    PreferencesPage& preferencesPage() { return *m_preferencesPage; }
    /// The skill level and the new-character buttons' previews.
    LessonSelection& lessonSelection() { return *m_lessons; }
    /// The settings store the window reads at creation and writes at closing (main's, or the window's own). It
    /// also holds the values no area shows: the `LessonTable`, the Scandinavian forms, the copy check's opening.
    SettingsStore& settingsStore() { return m_store; }
    /// The text table with the language in effect.
    const TextResources& texts() const { return m_texts; }
    /// The interface language of every window; the window applies it from the settings and its language switch.
    LanguageService& language() { return m_language; }
    /// The help pages of the language in effect: the program's folder and "piltrn_e.html" or "piltrn_d.html".
    QString helpFileName() const { return m_helpFileName; }
    /// The program's folder, with a trailing separator.
    QString appDir() const { return m_appDir; }
    /// Where the settings are written to (see SettingsStore).
    QString settingsPath() const;
    /// Whether bubble hints show (ckbHint).
    bool hintsShown() const;

    /// Applies the text table in the language in effect to this window and the windows subscribed to the
    /// language: every caption and hint, the tab texts, the help file name and the state-dependent captions.
    void ApplyLanguage();

    /// Loads the sent-text log into the check page's memo, caret after the last character.
    void ShowCheckLog();
    /// Rebuilds the pool from the character set page and the main page's draw choice.
    void BuildPools();
    /// Rebuilds the editor word list from the editor, the pool (rebuilt first) and the filter options.
    void BuildWordList();
    /// Where pool builds take their first draw from (the engine's random source unless set); it must outlive
    /// the window.
    void setPoolRandomSource(RandomSource& random) { m_poolRandom = &random; }

    /// `DirectFileName`: the file File mode sends; empty until one is chosen.
    QString DirectFileName() const;
    /// Chooses the direct file without the dialog (the editor's load does this); shows its name.
    void setDirectFileName(const QString& fullName);

signals:
    /// Leaving was confirmed and the settings are saved; the program's windows close next.
    void leaving();

public slots:
    /// Start, Pause or Continue, by the session state.
    void btnStartClick();
    /// Abort.
    void btnFertigClick();
    /// Chooses the direct file.
    void btnOpenClick();
    /// Saves the lines of the editor or the check page, whichever shows: the page saves its own.
    void btnKontrSpeichClick();
    /// Prints the lines of the editor or the check page, whichever shows: the page prints its own.
    void btnKontrDruckClick();
    /// Shows the check log again once the character being keyed is complete.
    void btnAktualClick();
    /// Empties the check log and its memo.
    void btnClearKontrolleClick();
    /// Saves the editor's text, keyed as a plain-text run in order, as practice audio.
    void btnEdiAudioClick();
    /// Saves the last run's text, as it was keyed, as practice audio.
    void btnKontrAudioClick();
    /// Opens the band conditions' values.
    void btnBandConditionsClick();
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
    /// The unit switch between letters and words per minute (bound to rbtBpm and rbtWpm).
    void rbtWpmClick();
    /// Bubble help on or off.
    void ckbHintClick();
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
    TfrmCW(TrainerEngine& engine, SettingsStore* settings, LanguageService* language, QWidget* parent);

    void createAreas();
    void setUpControls();
    void connectHandlers();

    void FormCreate();
    void finishCreation();
    bool FormCloseQuery();
    void FormClose();
    /// Closes every other window of the program and ends the event loop.
    void endProgram();
    void FormResize();
    void repaintKeyPicture();
    void ApplicationActivate();
    void AppMessage(QObject* receiver, QEvent* event);

    void fillTabStrip();
    void setTabStripTextColour(const QColor& colour);
    void adaptFontsToScreen();
    void defaultButtonKey();
    void cancelButtonKey();
    void setSpinEditsEditable(bool editable);
    /// Every area's `UpdatingControls`: the program itself writes the controls (settings, language).
    void setUpdatingControls(bool on);
    /// The one lock: every area (but `except`), the tab strip and the spin edits of all windows take the state
    /// `state` (Running locks as for sending). Runs, previews and the editor's work lock through it.
    void lockControls(SessionState state, const WindowArea* except = nullptr);

    /// Gives the engine what a run reads now.
    void startRun();
    /// The program chooses the practice mode by itself through `choose`; the main page says so and why.
    void chooseModeByItself(void (MainPage::*choose)(), ModeSwitch why);
    void continueRun();
    void applySpeedUnit(bool wpm, int targetSpeed);
    void onSessionStateChanged(SessionState state);
    void onRunRefused(RunRefusal why);
    void message(const QString& text);
    /// Shows or hides the notice that no sound can be heard, in the language in effect.
    void showSoundNotice();
    /// The practice modes a lesson mode greys out say so in their bubble hints.
    void showLessonModeHints();
    /// The editor's load or adjust locks the window while it runs, and gives Start, Abort and Exit back the
    /// states they had.
    void lockForEditor(bool busy);
    /// Ends a run before the editor loads or adjusts; `work` runs once the run has ended (at once without one).
    void abortForEditor(const std::function<void()>& work);
    /// The editor or the check page when it shows; its lines are what save and print act on.
    LinesPage* linesPageShown() const;
    /// Keys `text` (Windows-1252) with the current settings into a sound file the learner names.
    void exportAudio(const QByteArray& text);
    /// The question whether to replace a file, with Replace and Keep buttons; true replaces.
    bool askToReplace(const QString& question);
    /// The audio buttons need something to save, no run and no other export.
    void enableAudioButtons();
    /// Asks what to generate and fills the editor with it (btnEdiGenerate, once no run is keying).
    void generateEditorText();

    // Steps of work that later parts of the program fill in; the order of the calls is fixed here.
    void ReadSettings();
    void ReadSpeedUnit();
    void WriteSettings();
    void spnLektChange();
    /// A character preview keys: the controls lock as for a run, but Start keeps its caption and waits.
    void lockForPreview(bool active);
    void closeDirectFile();
    void closeHelpViewer();
    void openMidiOutput();
    void sendMidiNote(bool on);
    void closeMidiOutput();

    TrainerEngine& m_engine;
    std::unique_ptr<Ui::TfrmCW> m_ui;
    std::unique_ptr<LanguageService> m_ownLanguage;
    LanguageService& m_language;
    /// The language's text table.
    TextResources& m_texts;
    std::unique_ptr<SettingsStore> m_ownStore;
    SettingsStore& m_store;
    std::unique_ptr<ControlColumn> m_column;
    std::unique_ptr<MainPage> m_mainPage;
    std::unique_ptr<RhythmPanel> m_rhythmPanel;
    /// Says on the main page when the program chose the practice mode by itself.
    std::unique_ptr<ModeNote> m_modeNote;
    std::unique_ptr<CheckPage> m_checkPage;
    std::unique_ptr<EditorPage> m_editorPage;
    std::unique_ptr<CharacterSetPage> m_characterSetPage;
    std::unique_ptr<PreferencesPage> m_preferencesPage;
    std::unique_ptr<LessonSelection> m_lessons;
    std::unique_ptr<AudioExporter> m_audioExporter;
    /// Where the editor and the check page save and print their lines.
    std::unique_ptr<LinesOutput> m_linesOutput;
    /// What the editor was last filled with; the next generation offers it again.
    std::unique_ptr<GenerateChoice> m_generateChoice;
    std::function<void(const BandConditionSettings&)> m_bandConditionsSink;
    /// The areas in the order the window walks them.
    std::vector<WindowArea*> m_areas;
    RandomSource* m_poolRandom = nullptr;
    QString m_appDir;
    /// What reading the settings found that the learner should know, told once the window is up.
    QStringList m_settingsNotes;
    QString m_helpFileName;
    QString m_lastDialogName;
    /// Beside the tabs while the tone cannot be heard.
    QLabel* m_soundNotice = nullptr;
    /// Tells a screen reader when a run starts, pauses and ends, and when there is no sound.
    Announcer* m_announcer = nullptr;
    SessionState m_announcedState = SessionState::Idle;
    bool m_inResize = false;
    /// The close flow runs (it waits for the character being keyed, then asks).
    bool m_inCloseFlow = false;
    /// A close waits for the character being keyed before the flow asks.
    bool m_closeWaitsForChar = false;
    /// The flow that waited has been answered with Yes: the next close leaves.
    bool m_leaveConfirmed = false;
    /// Leave without asking: the close flow takes the answer as Yes.
    bool m_leaveWithoutAsking = false;
    /// Leaving was allowed; the program is ending.
    bool m_left = false;
    /// Whether Start, Abort and Exit were enabled when the editor's load or adjust began.
    std::array<bool, 3> m_enabledBeforeEditor{};
};

} // namespace piltrane
