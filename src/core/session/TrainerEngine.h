#pragma once

#include "core/copycheck/RunRecord.h"
#include "core/keying/Clock.h"
#include "core/keying/ElementTiming.h"
#include "core/material/CharacterPool.h"
#include "core/material/EditorWordList.h"
#include "core/material/GroupControls.h"
#include "core/material/RandomSource.h"
#include "core/practice/PracticeModel.h"
#include "core/session/SentTextAccounting.h"
#include "core/session/SessionState.h"
#include "core/session/SpeedVariation.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace piltrane {

class AudioOutput;
class CountWeights;
class KeyingSequencer;
class KeyingTimer;
class MorseTable;
class PracticeTextGenerator;

/// A snapshot of what a practice run reads besides its material, taken from the practice model.
struct PracticeInputs
{
    int setSpeed = 100;              ///< `spnBpm`: the set speed in letters per minute
    int toneHz = ToneRange.standard; ///< `spnTon`
    int duration = 60;               ///< `spnGruppenZahl`: seconds of sending, pauses excluded
    GroupControls groups;            ///< `spnGrpMin`, `spnGrpMax`, `spnAnteil`
    RhythmInputs rhythm;             ///< `spnRatio`, `spnStrLg`, `spnZA`, `spnWA`, `ckbLerngerecht`, `spnFarnswBpm`
    SpeedVariationMode variationMode = SpeedVariationMode::Off; ///< `ckbDeltaTempo`
    int variationTarget = 0;                                    ///< `spnDeltaBpm`
    int variationPeriod = 0;                                    ///< `spnDeltaSek`
    bool englishActive = false;
    bool speedInWpm = false;
    int startWord = 0; ///< `scrWort`: the first word of a plain-text run, 1-based
    int lesson = 0;    ///< `spnLekt` while a lesson mode is on, else 0: the run is filed by it
    LessonMode lessonMode = LessonMode::None;
};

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
/// prepared its controls; the run itself is a loop inside startRun() that pumps events until the sequencer
/// has taken each character (WaitCharTaken), so Pause, Continue, Abort and the close flow run re-entrantly
/// from that loop and talk to it only through the engine's flags. The window learns what happened through
/// the signals. Main thread only.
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
    /// What the model holds now, as one snapshot.
    PracticeInputs inputs() const;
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
    /// The program is to end; the wait loop of a running practice obeys it.
    bool QuitRequest() const { return m_quitRequest; }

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
    /// Runs a whole practice run in `mode`: returns when it has ended, been aborted or refused, or the
    /// program quits. The window has prepared its controls and the material (pools, word list).
    void startRun(PracticeMode mode);
    /// Pause: waits for the current character, silences and freezes the elapsed time.
    void pause();
    /// Continue after a pause; the paused interval does not count.
    void resume();
    /// Abort: the run ends at the next hand-over, without AR.
    void abort();

    // ---- the character preview ----
    /// Keys `c` through the sequencer at the set speed and tone, without a start signal: once for a short press,
    /// again and again with a letter gap between while `held()` stays true. Its first element begins two timer
    /// steps (160 ms) after the call. Nothing is counted, logged or echoed and the session state stays Idle;
    /// previewChanged() tells the window to lock and unlock its controls. Returns when the preview has ended,
    /// or at once for a space (a button without a character). The program's closing ends it.
    void previewCharacter(std::uint8_t c, const std::function<bool()>& held);
    /// A preview is keying.
    bool previewing() const { return m_previewing; }

    // ---- the close flow ----
    /// Waits, pumping events, until the character being keyed is complete.
    void waitCharFinished();
    /// The run (if any) pauses while the learner is asked whether to leave; the timer keeps ticking idle.
    void holdForExitQuestion();
    /// The learner stays: a paused run can be continued.
    void cancelQuit();
    /// The learner leaves: nothing more is keyed.
    void stopKeyingForExit();
    /// Ends the program: at once when no run loop is waiting, else through the loop, which sees the flag.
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
    /// The program is going down from inside a run loop.
    void quitting();
    /// A character preview began (true) or ended (false).
    void previewChanged(bool active);
    /// The tone became audible again (true) or could no longer be heard (false).
    void soundAvailabilityChanged(bool available);

private:
    bool runLoop(PracticeTextGenerator& generator);
    bool runFileLoop(PracticeTextGenerator& generator);
    void EndOfRun(PracticeMode mode);
    /// Waits, pumping events, until the sequencer has taken CurrentChar. True: stop (aborted or quitting).
    bool WaitCharTaken();
    /// The waiting half of a hand-over: wait, clear CharTaken, account. True: stop.
    bool takeTurn();
    void AccountChar();
    bool durationReached() const;
    /// The preview's wait for the sequencer to take the character. True: the program is going down.
    bool waitPreviewTaken();
    /// The engine half of unlocking: the idle timer runs again, no character is pending.
    void beginRecord(PracticeMode mode);
    void endRun();
    void setSessionState(SessionState state);

    Clock& m_clock;
    AudioOutput& m_audio;
    std::unique_ptr<MorseTable> m_morseTable;
    std::unique_ptr<CountWeights> m_countWeights;
    std::unique_ptr<SentTextAccounting> m_accounting;
    std::unique_ptr<KeyingTimer> m_timer;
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
    bool AbortRequested = false;
    bool m_fileRunStarted = false;
    bool m_previewing = false;
    /// Elapsed time of the run frozen at a pause.
    Nanos PauseElapsed{0};
};

} // namespace piltrane
