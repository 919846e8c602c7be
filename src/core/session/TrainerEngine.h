#pragma once

#include "core/copycheck/RunRecord.h"
#include "core/keying/Clock.h"
#include "core/keying/ElementTiming.h"
#include "core/material/CharacterPool.h"
#include "core/material/EditorWordList.h"
#include "core/material/GroupControls.h"
#include "core/material/RandomSource.h"
#include "core/session/PracticeModel.h"
#include "core/session/SentTextAccounting.h"
#include "core/session/SessionState.h"
#include "core/session/SpeedVariation.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace piltrane {

class AudioOutput;
class CountWeights;
class KeyingSequencer;
class KeyingTimer;
class TimerStampClock;
class MorseTable;
class PracticeTextGenerator;

/// Why Start did not begin a run.
enum class RunRefusal
{
    NoDirectFile,      ///< File mode without a chosen file: ask for one
    DirectFileMissing, ///< the chosen file is gone
    NoEditorText,      ///< a plain-text mode with an empty word list: the learner must write or load a text
};

/// The keying engine and the practice run, without any widget: the Morse table, the count weights, the
/// keying timer (`ftmTimer`), the sequencer, the accounting, the character pool and the editor word list,
/// sounding through the injected audio output on the injected clock.
///
/// It is the only writer of the session state. A run is started from the window after the window has
/// prepared its controls; startRun() returns at once and the run goes on as a state machine fed from the
/// keying timer's tick, right after the sequencer's step (as `TextKeyer` feeds it):
///
///     Idle --startRun--> Sending --(duration reached, text done)--> [EndGap] --> Closing --(AR keyed)--> Idle
///                         |  pause: pending until the character is complete, then Paused (the hand-over
///                         |         waits for resume, so an abort while paused counts nothing more)
///                         |  abort: pending until the character is complete, then Idle without AR
///                         |  exit question: hand-overs wait; the learner stays (cancelQuit) or leaves
///                         +- requestQuit: the program ends at the next pass of the event loop
///
/// EndGap is the second word gap before AR in the plain-text modes. A preview is a smaller machine of the same
/// kind. A click during a run is therefore handled once, as a transition, and never re-entered from a wait.
/// The window learns what happened through the signals. Main thread only.
class TrainerEngine : public QObject
{
    Q_OBJECT

public:
    /// `clock` and `audio` must outlive the engine.
    TrainerEngine(Clock& clock, AudioOutput& audio, QObject* parent = nullptr);
    ~TrainerEngine() override;

    Clock& clock() const { return m_clock; }
    /// False while the tone cannot be heard; keying goes on silently meanwhile.
    bool soundAvailable() const;
    AudioOutput& audio() const { return m_audio; }
    MorseTable& morseTable() { return *m_morseTable; }
    /// How many characters each sign counts as; follows the umlaut notation of the Morse table.
    CountWeights& countWeights() { return *m_countWeights; }
    KeyingTimer& keyingTimer() { return *m_timer; }
    KeyingSequencer& sequencer() { return *m_sequencer; }
    /// Counters, echo line and the sent-text log.
    SentTextAccounting& accounting() { return *m_accounting; }

    /// What random practice text is drawn from; the window rebuilds it from its pages.
    CharacterPool& pool() { return m_pool; }
    void setPool(const CharacterPool& pool) { m_pool = pool; }
    /// The random source of the runs; the window's pool builds take their first draw from it during a run.
    RandomSource& random() { return m_random; }
    /// The words plain-text practice sends; the window rebuilds them from the editor.
    const EditorWordList& wordList() const { return m_wordList; }
    void setWordList(EditorWordList list) { m_wordList = std::move(list); }

    /// The practice values a run reads, at every check: a change made during a run (or a pause) applies from
    /// the next one.
    PracticeModel& model() { return m_model; }
    const PracticeModel& model() const { return m_model; }
    /// The counters name their speed unit in the interface language.
    void setEnglishActive(bool english) { m_englishActive = english; }
    /// `scrWort`: the first word of a plain-text run, 1-based.
    void setStartWord(int word) { m_startWord = word; }

    /// `DirectFileName`: the file File mode sends; empty until one is chosen.
    QString DirectFileName() const { return m_directFileName; }
    void setDirectFileName(const QString& fullName) { m_directFileName = fullName; }

    SessionState sessionState() const { return m_sessionState; }
    /// The mode of the current or last run (`PracticeMode`); the mode buttons set it between runs.
    PracticeMode practiceMode() const { return m_practiceMode; }
    void setPracticeMode(PracticeMode mode) { m_practiceMode = mode; }
    /// The record of the last run that has ended (by its end, Abort or the close flow): exactly the
    /// characters it accounted, for comparing a copy with it and for keying it again. Empty before the first.
    const RunRecord& lastRun() const { return m_lastRun; }

    /// A run in File mode has been started since the program began.
    bool FileRunStarted() const { return m_fileRunStarted; }
    /// The program is to end; a running practice or preview stops at the next pass of the event loop.
    bool QuitRequest() const { return m_quitRequest; }
    /// A practice run is under way (running, paused or waiting for a pending transition).
    bool runActive() const { return m_phase != RunPhase::None; }
    /// A pause was asked for and waits for the character being keyed.
    bool pausePending() const { return m_pausePending; }
    /// An abort was asked for and waits for the character being keyed.
    bool abortPending() const { return m_abortPending || AbortRequested; }
    /// The learner is being asked whether to leave: the run or preview holds.
    bool askingToLeave() const { return m_holdingForExit; }

    // ---- timing ----
    /// Element times from EffectiveSpeed and the rhythm inputs into the sequencer; with Farnsworth spacing
    /// it also reports the spacing it uses (spacingComputed).
    void ComputeElementTimes();
    /// The set-speed field changed: the speed keyed from the next element, unless a running variation
    /// owns the speed.
    void setSpeedChanged(int lettersPerMinute);
    /// The tone field changed: the sequencer reloads it at the next element.
    void toneChanged();

    // ---- a practice run ----
    /// Start was pressed (to start, pause or continue): the tone is taken afresh.
    void startPressed();
    /// Starts a practice run in `mode` and returns at once (or refuses it: runRefused); the ticks carry it on
    /// until it ends, is aborted or the program quits. The window has prepared its controls and the material.
    void startRun(PracticeMode mode);
    /// Pause: silences and freezes the elapsed time once the character being keyed is complete (at once when
    /// it is); until then the pause is pending and a second call changes nothing.
    void pause();
    /// Continue after a pause; the paused interval does not count.
    void resume();
    /// Abort: the run ends without AR once the character being keyed is complete. A preview is not aborted.
    void abort();

    // ---- the character preview ----
    /// Keys `c` through the sequencer at the set speed and tone, without a start signal: once for a short press,
    /// again and again with a letter gap between while `held()` stays true. Its first element begins two timer
    /// steps (160 ms) after the call. Nothing is counted, logged or echoed and the session state stays Idle;
    /// previewChanged() tells the window to lock and unlock its controls. Returns at once; the ticks carry the
    /// preview on, and `held` is asked once after each hand-over. A space (a button without a character) keys
    /// nothing. The program's closing ends it.
    void previewCharacter(std::uint8_t c, std::function<bool()> held);
    /// A preview is keying.
    bool previewing() const { return m_previewing; }

    // ---- the close flow ----
    /// No character is half keyed.
    bool charFinished() const;
    /// Runs `continuation` once the character being keyed is complete: at once when none is, else right after
    /// the sequencer's step that completes it (before that step's hand-over). Never cuts a character short.
    void whenCharFinished(std::function<void()> continuation);
    /// The run (if any) pauses while the learner is asked whether to leave; the timer keeps ticking idle.
    /// A second call while asking changes nothing.
    void holdForExitQuestion();
    /// The learner stays: a paused run can be continued.
    void cancelQuit();
    /// The learner leaves: nothing more is keyed.
    void stopKeyingForExit();
    /// Ends the program: at once when no run is waiting for File mode's file, else a running practice or
    /// preview stops at the next pass of the event loop (after the window's closing) and quits.
    void requestQuit();

signals:
    /// The session state changed (Start, Pause, Continue, the end of a run).
    void sessionStateChanged(piltrane::SessionState state);
    /// Start did not begin a run.
    void runRefused(piltrane::RunRefusal why);
    /// A run in a group mode is about to draw: the window rebuilds the pool from its pages now.
    void poolsNeeded();
    /// A character was accounted: the Info box and the echo show `step`.
    void charAccounted(const piltrane::AccountingStep& step);
    /// The speed keyed now changed (the variation, or the set speed).
    void targetSpeedChanged(int lettersPerMinute);
    /// With Farnsworth spacing in effect: the letter and word spacing the timing uses.
    void spacingComputed(std::optional<int> charSpace, std::optional<int> wordSpace);
    /// A run ended normally after AR; the Info box shows the final group count.
    void runFinished(int groupCount);
    /// A run has ended, however it ended, and lastRun() holds its record; sent once the session is Idle.
    void runRecorded(const piltrane::RunRecord& record);
    /// The program is going down while a run or a preview was under way.
    void quitting();
    /// A character preview began (true) or ended (false).
    void previewChanged(bool active);
    /// The tone became audible again (true) or could no longer be heard (false).
    void soundAvailabilityChanged(bool available);

private:
    /// Where a run stands between two ticks.
    enum class RunPhase
    {
        None,    ///< no run (also after the program's quit stopped one)
        Sending, ///< each hand-over accounts a character and gives the sequencer the next one
        EndGap,  ///< plain text: the space after the last word is taken once more, two word gaps before AR
        Closing, ///< the closing characters (space in File mode, AR, code 0) and AR keyed completely
    };

    /// The keying timer's tick: the sequencer's step, then the transitions it makes due.
    void onTick();
    /// Carries the run on as far as it can go without a tick.
    void advanceRun();
    /// One hand-over of the sending phase: account the taken character, hand the next one.
    void sendingTurn();
    /// Moves the text generator to the next hand-over. False: the run's text is done.
    bool nextTurnDue();
    /// The run's text is done: the closing begins.
    void beginClosing();
    void completePause();
    /// The character being keyed is complete after Abort: nothing more of it counts.
    void abortCharDone();
    /// The run ends after Abort.
    void finishAbort();
    /// The program's quit reaches a run or a preview.
    void quitNow();
    void runCharWaiters();
    void advancePreview();
    void finishPreview(bool stopped);
    void AccountChar();
    bool durationReached() const;
    void beginRecord(PracticeMode mode);
    void endRun();
    void setSessionState(SessionState state);

    Clock& m_clock;
    AudioOutput& m_audio;
    std::unique_ptr<MorseTable> m_morseTable;
    std::unique_ptr<CountWeights> m_countWeights;
    std::unique_ptr<KeyingTimer> m_timer;
    /// The time of what the engine does: a tick's deadline while one is handled (ticks may be handled ahead).
    std::unique_ptr<TimerStampClock> m_stampClock;
    std::unique_ptr<SentTextAccounting> m_accounting;
    std::unique_ptr<KeyingSequencer> m_sequencer;

    PracticeModel m_model;
    bool m_englishActive = false;
    int m_startWord = 0;
    RunRecorder m_recorder;
    RunRecord m_lastRun;
    CharacterPool m_pool;
    EditorWordList m_wordList;
    SeededRandom m_random;
    QString m_directFileName;
    GroupControls m_groupControls;
    bool NextIsConsonant = false;

    SessionState m_sessionState = SessionState::Idle;
    PracticeMode m_practiceMode = PracticeMode::Groups;
    bool m_quitRequest = false;
    bool m_quitScheduled = false;
    bool m_fileRunStarted = false;

    RunPhase m_phase = RunPhase::None;
    std::unique_ptr<PracticeTextGenerator> m_generator;
    /// The generator's current unit still has characters to hand over.
    bool m_unitOpen = false;
    /// File mode: the weight of the last character handed over (characters that count nothing shrink).
    int m_lastWeight = 1;
    std::vector<std::uint8_t> m_closing;
    std::size_t m_closingIndex = 0;
    bool m_pausePending = false;
    /// Abort waits for the character being keyed.
    bool m_abortPending = false;
    /// Abort's end of the run is due at the next hand-over point.
    bool AbortRequested = false;
    bool m_holdingForExit = false;
    std::vector<std::function<void()>> m_charWaiters;

    bool m_previewing = false;
    std::uint8_t m_previewChar = 0;
    std::function<bool()> m_previewHeld;
    int m_previewHandOvers = 0;
    /// The preview waits for the sequencer to take the character (else it decides whether to go on).
    bool m_previewWaiting = false;
    /// Elapsed time of the run frozen at a pause.
    Nanos PauseElapsed{0};
};

} // namespace piltrane
