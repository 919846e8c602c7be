#include "core/session/TrainerEngine.h"

#include "core/keying/AudioOutput.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/keying/MorseTable.h"
#include "core/keying/RunStart.h"
#include "core/material/EasyGroupsGenerator.h"
#include "core/material/FileTextGenerator.h"
#include "core/material/GroupsGenerator.h"
#include "core/material/PlainTextGenerator.h"
#include "core/material/RandomTextGenerator.h"
#include "core/material/SyntheticCallsGenerator.h"
#include "core/session/CountWeights.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>

#include <vector>

namespace piltrane {

namespace {

/// The interval of the idle timer as the window starts it.
constexpr int IdleIntervalMs = 10;

} // namespace

TrainerEngine::TrainerEngine(Clock& clock, AudioOutput& audio, QObject* parent)
    : QObject(parent), m_clock(clock), m_audio(audio), m_morseTable(std::make_unique<MorseTable>()),
      m_countWeights(std::make_unique<CountWeights>()),
      m_accounting(std::make_unique<SentTextAccounting>(clock, *m_countWeights)),
      m_timer(std::make_unique<KeyingTimer>(clock)),
      m_sequencer(std::make_unique<KeyingSequencer>(*m_morseTable, *m_timer, audio)),
      m_random(QRandomGenerator::global()->generate())
{
    m_sequencer->recomputeTiming = [this] { ComputeElementTimes(); };
    m_sequencer->toneSource = [this] { return m_model.tone(); };
    m_timer->setOnTimer([this] { m_sequencer->ftmTimerTimer(); });
    m_timer->setInterval(IdleIntervalMs);
    m_timer->setEnabled(true);
    m_audio.soundAvailabilityChanged = [this](bool available) { emit soundAvailabilityChanged(available); };
}

TrainerEngine::~TrainerEngine()
{
    m_audio.soundAvailabilityChanged = nullptr;
    m_timer->setEnabled(false);
}

bool TrainerEngine::soundAvailable() const
{
    return m_audio.soundAvailable();
}

PracticeInputs TrainerEngine::inputs() const
{
    PracticeInputs inputs;
    inputs.setSpeed = m_model.speed();
    inputs.toneHz = m_model.tone();
    inputs.duration = m_model.duration();
    inputs.groups = m_model.groupControls();
    inputs.rhythm = m_model.rhythmInputs();
    inputs.variationMode = m_model.variationMode();
    inputs.variationTarget = m_model.variationTarget();
    inputs.variationPeriod = m_model.variationPeriod();
    inputs.englishActive = m_englishActive;
    inputs.speedInWpm = m_model.speedInWpm();
    inputs.startWord = m_startWord;
    inputs.lesson = m_model.runLesson();
    inputs.lessonMode = m_model.lessonMode();
    return inputs;
}

// ---- timing ---------------------------------------------------------------------------------------------------------

void TrainerEngine::ComputeElementTimes()
{
    const RhythmInputs rhythm = m_model.rhythmInputs();
    const TimingResult result = piltrane::ComputeElementTimes(m_sequencer->EffectiveSpeed, rhythm);
    m_sequencer->rhythm = rhythm;
    m_sequencer->EffectiveSpeed = result.effectiveSpeed;
    m_sequencer->Times = result.times;
    if (result.charSpaceField || result.wordSpaceField)
        emit spacingComputed(result.charSpaceField, result.wordSpaceField);
}

void TrainerEngine::setSpeedChanged(int lettersPerMinute)
{
    if (lettersPerMinute < 10)
        return;
    // While a run varies the speed by itself, the field only sets where the variation starts.
    if (m_model.variationMode() != SpeedVariationMode::Off && m_sessionState != SessionState::Idle)
        return;
    m_sequencer->EffectiveSpeed = lettersPerMinute;
    emit targetSpeedChanged(lettersPerMinute);
    m_sequencer->RecomputeTiming = true;
}

void TrainerEngine::toneChanged()
{
    m_sequencer->ReloadTone = true;
}

// ---- Start, Pause, Continue -----------------------------------------------------------------------------------------

void TrainerEngine::startPressed()
{
    m_sequencer->ReloadTone = true;
    m_audio.setToneFrequency(m_model.tone());
}

void TrainerEngine::startRun(PracticeMode mode)
{
    KeyingSequencer& sequencer = *m_sequencer;
    openForRun(sequencer, *m_timer, m_audio);
    sequencer.EffectiveSpeed = m_model.speed();
    ComputeElementTimes();
    m_accounting->speedVariation().setTarget(m_model.variationTarget());
    m_accounting->speedVariation().setPeriod(m_model.variationPeriod());
    emit targetSpeedChanged(m_model.speed());

    m_practiceMode = mode;
    m_accounting->log().separateRun();
    m_accounting->resetForRun();
    PauseElapsed = Nanos{0};
    AbortRequested = false;
    armStartSignal(sequencer, *m_timer);

    std::unique_ptr<PracticeTextGenerator> generator;
    switch (mode) {
    case PracticeMode::File:
        if (m_directFileName.isEmpty()) {
            emit runRefused(RunRefusal::NoDirectFile);
            return;
        }
        if (!QFileInfo::exists(m_directFileName)) {
            emit runRefused(RunRefusal::DirectFileMissing);
            return;
        }
        generator = std::make_unique<FileTextGenerator>(m_directFileName);
        break;
    case PracticeMode::PlainText:
    case PracticeMode::RandomText:
        if (m_wordList.isEmpty()) {
            sequencer.StartSignalPending = false;
            emit runRefused(RunRefusal::NoEditorText);
            return;
        }
        break;
    case PracticeMode::Groups:
    case PracticeMode::EasyGroups:
    case PracticeMode::SyntheticCalls:
        break;
    }

    beginRecord(mode);
    setSessionState(SessionState::Running);
    if (mode == PracticeMode::Groups || mode == PracticeMode::EasyGroups)
        emit poolsNeeded();
    if (mode == PracticeMode::File)
        m_fileRunStarted = true;
    beginSending(sequencer);
    if (mode != PracticeMode::File && mode != PracticeMode::PlainText) {
        const auto stamp = static_cast<std::uint64_t>(m_clock.now().count());
        m_random.reseed(static_cast<std::uint32_t>(stamp ^ (stamp >> 32)));
    }
    m_accounting->resetElapsed();
    m_timer->setEnabled(true);

    m_groupControls = m_model.groupControls();
    switch (mode) {
    case PracticeMode::Groups:
        generator = std::make_unique<GroupsGenerator>(m_pool, m_groupControls, m_random);
        break;
    case PracticeMode::EasyGroups:
        generator = std::make_unique<EasyGroupsGenerator>(NextIsConsonant, m_pool, m_groupControls, m_random);
        break;
    case PracticeMode::SyntheticCalls:
        generator = std::make_unique<SyntheticCallsGenerator>(m_random);
        break;
    case PracticeMode::PlainText:
        generator = std::make_unique<PlainTextGenerator>(m_wordList, m_startWord);
        break;
    case PracticeMode::RandomText:
        generator = std::make_unique<RandomTextGenerator>(m_wordList, m_startWord, m_random);
        break;
    case PracticeMode::File:
        break;
    }
    const bool stopped = mode == PracticeMode::File ? runFileLoop(*generator) : runLoop(*generator);
    if (!stopped)
        EndOfRun(mode);
}

bool TrainerEngine::runLoop(PracticeTextGenerator& generator)
{
    while (!durationReached()) {
        if (!generator.beginUnit())
            break;
        while (generator.hasNextChar()) {
            if (takeTurn())
                return true;
            // The learner may change group lengths and share during the run, for instance while paused.
            m_groupControls = m_model.groupControls();
            m_sequencer->CurrentChar = static_cast<std::uint8_t>(generator.nextChar(m_accounting->echoLine().text()));
        }
    }
    return false;
}

bool TrainerEngine::runFileLoop(PracticeTextGenerator& generator)
{
    // Characters that count nothing (spaces, line ends) are sent only after one that counts, so a run of
    // them shrinks to its first one.
    KeyingSequencer& sequencer = *m_sequencer;
    const CountWeights& weights = *m_countWeights;
    int lastWeight = 1;
    while (!durationReached() && generator.beginUnit()) {
        if (lastWeight > 0 || weights[sequencer.CurrentChar] > 0) {
            if (takeTurn())
                return true;
        }
        lastWeight = weights[sequencer.CurrentChar];
        sequencer.CurrentChar = static_cast<std::uint8_t>(generator.nextChar());
    }
    return false;
}

void TrainerEngine::EndOfRun(PracticeMode mode)
{
    KeyingSequencer& sequencer = *m_sequencer;
    // The space after the last word is taken once more: two word gaps before AR.
    if (mode == PracticeMode::PlainText || mode == PracticeMode::RandomText) {
        // A close during this wait stops the timer; the next wait then ends the run.
        QEventLoop loop;
        while (!sequencer.CharTaken && !m_quitRequest)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        sequencer.CharTaken = false;
    }
    // The character being keyed and the one handed over last.
    AccountChar();
    AccountChar();
    // Closing characters, not accounted; code 0 only marks the end.
    std::vector<std::uint8_t> closing{EndOfMessageChar, 0};
    if (mode == PracticeMode::File)
        closing.insert(closing.begin(), ' ');
    for (const std::uint8_t c : closing) {
        if (WaitCharTaken())
            return;
        sequencer.CharTaken = false;
        sequencer.CurrentChar = c;
    }
    // AR has been keyed completely.
    if (WaitCharTaken())
        return;
    sequencer.CharTaken = false;
    emit runFinished(m_accounting->GroupCount());
    endRun();
}

void TrainerEngine::pause()
{
    KeyingSequencer& sequencer = *m_sequencer;
    // A pause never cuts a character short.
    waitCharFinished();
    sequencer.KeyUp();
    m_audio.StopAudioNow(m_timer->stamp());
    PauseElapsed = m_clock.now() - sequencer.SessionStart;
    sequencer.KeyingEnabled = false;
    m_timer->setEnabled(false);
    setSessionState(SessionState::Paused);
}

void TrainerEngine::resume()
{
    m_audio.setPaused(true, m_timer->stamp());
    m_audio.StartAudio(m_timer->stamp());
    m_timer->setEnabled(true);
    m_sequencer->KeyingEnabled = true;
    // The paused interval does not count as elapsed time.
    m_sequencer->SessionStart = m_clock.now() - PauseElapsed;
    setSessionState(SessionState::Running);
}

// ---- Abort and the wait ---------------------------------------------------------------------------------------------

void TrainerEngine::abort()
{
    KeyingSequencer& sequencer = *m_sequencer;
    if (m_sessionState != SessionState::Idle) {
        AbortRequested = true;
        waitCharFinished();
        sequencer.CurrentChar = 0;
        sequencer.CurrentPattern = {};
        // The character just completed is not accounted.
        m_accounting->setPreviousChar(0);
        m_audio.StopAudioNow(m_timer->stamp());
    }
    if (m_sessionState == SessionState::Paused && PauseElapsed > Nanos{0})
        sequencer.SessionStart = m_clock.now() - PauseElapsed;
}

bool TrainerEngine::WaitCharTaken()
{
    KeyingSequencer& sequencer = *m_sequencer;
    QEventLoop loop;
    for (;;) {
        // Once the application is going down no tick comes any more; the run ends.
        if (QCoreApplication::closingDown())
            return true;
        // Sleeps until the next event (a tick, a click) unless the character has been taken already or a stop
        // was requested while no wait was pumping (the close flow stops the timer: no tick would wake us).
        if (!AbortRequested && !m_quitRequest)
            loop.processEvents(sequencer.CharTaken ? QEventLoop::AllEvents : QEventLoop::WaitForMoreEvents);
        if (AbortRequested) {
            AbortRequested = false;
            waitCharFinished();
            endRun();
            sequencer.CurrentChar = 0;
            sequencer.CurrentPattern = {};
            sequencer.PatternPos = 0;
            sequencer.KeyingEnabled = true;
            m_timer->setEnabled(false);
            sequencer.TextActive = false;
            sequencer.CharTaken = false;
            sequencer.KeyUp();
            AccountChar();
            return true;
        }
        if (m_quitRequest) {
            sequencer.KeyUp();
            AccountChar();
            m_timer->setEnabled(false);
            emit quitting();
            QCoreApplication::quit();
            return true;
        }
        if (sequencer.CharTaken)
            return false;
    }
}

bool TrainerEngine::takeTurn()
{
    if (WaitCharTaken())
        return true;
    m_sequencer->CharTaken = false;
    AccountChar();
    return false;
}

void TrainerEngine::waitCharFinished()
{
    QEventLoop loop;
    while (!m_sequencer->CharFinished && !QCoreApplication::closingDown())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

bool TrainerEngine::durationReached() const
{
    // Read at every check: a duration changed during the run applies at once.
    return m_accounting->durationReached(m_model.duration());
}

void TrainerEngine::AccountChar()
{
    KeyingSequencer& sequencer = *m_sequencer;
    // The variation follows its check box and fields at any time, also during a run.
    SpeedVariation& variation = m_accounting->speedVariation();
    variation.setMode(m_model.variationMode());
    variation.setTarget(m_model.variationTarget());
    variation.setPeriod(m_model.variationPeriod());

    AccountingInputs in;
    in.CurrentChar = sequencer.CurrentChar;
    in.SessionStart = sequencer.SessionStart;
    in.setSpeed = m_model.speed();
    in.EffectiveSpeed = sequencer.EffectiveSpeed;
    in.EnglishActive = m_englishActive;
    in.SpeedInWpm = m_model.speedInWpm();
    m_recorder.recordUnit(m_accounting->PreviousChar());
    const AccountingStep step = m_accounting->AccountChar(in);

    if (step.EffectiveSpeed) {
        sequencer.EffectiveSpeed = *step.EffectiveSpeed;
        sequencer.RecomputeTiming = true;
    }
    emit charAccounted(step);
    if (step.EffectiveSpeed)
        emit targetSpeedChanged(*step.EffectiveSpeed);
}

void TrainerEngine::beginRecord(PracticeMode mode)
{
    RunRecord record;
    record.started = QDateTime::currentDateTimeUtc();
    record.mode = mode;
    record.lesson = m_model.runLesson();
    record.lessonMode = m_model.lessonMode();
    record.setSpeed = m_model.speed();
    record.characterSpeed = m_model.farnsworth() ? m_model.farnsworthSpeed() : 0;
    m_recorder.begin(record);
}

void TrainerEngine::endRun()
{
    m_timer->setEnabled(true);
    m_sequencer->CharFinished = true;
    m_sequencer->TextActive = false;
    const bool recorded = m_recorder.recording();
    if (recorded) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_accounting->Elapsed());
        m_lastRun = m_recorder.finish(elapsed.count());
    }
    setSessionState(SessionState::Idle);
    if (recorded)
        emit runRecorded(m_lastRun);
}

void TrainerEngine::setSessionState(SessionState state)
{
    m_sessionState = state;
    emit sessionStateChanged(state);
}

// ---- the character preview ------------------------------------------------------------------------------------------

namespace {

/// The timer step of a preview: the character is taken at the first step and keyed from the second.
constexpr int PreviewStepMs = 80;
/// Hand-overs a preview makes at least: the first is taken at once, the second starts the keying, and the
/// third comes when the character and its letter gap are done.
constexpr int PreviewHandOvers = 3;

} // namespace

void TrainerEngine::previewCharacter(std::uint8_t c, const std::function<bool()>& held)
{
    if (c == ' ' || m_previewing || m_sessionState != SessionState::Idle)
        return;
    KeyingSequencer& sequencer = *m_sequencer;
    m_previewing = true;
    emit previewChanged(true);

    sequencer.EffectiveSpeed = m_model.speed();
    ComputeElementTimes();
    m_audio.setToneFrequency(m_model.tone());
    m_audio.setPaused(true, m_timer->stamp());
    m_audio.StartAudio(m_timer->stamp());

    sequencer.DotKeyed = false;
    sequencer.DashKeyed = false;
    sequencer.AfterWordGap = false;
    sequencer.NoLetterGap = true;
    sequencer.CurrentChar = 0;
    m_accounting->setPreviousChar(0);
    sequencer.PatternPos = 0;
    sequencer.CurrentPattern = {};
    sequencer.TextActive = true;
    sequencer.CharTaken = true;
    sequencer.KeyingEnabled = true;
    m_timer->setEnabled(false);
    m_timer->setInterval(PreviewStepMs);
    m_timer->setEnabled(true);

    // The loop ends right after the hand-over that follows the release, and keying stops at once, so the
    // character taken then is never keyed.
    bool stopped = false;
    for (int handOvers = PreviewHandOvers; held() || handOvers > 0; --handOvers) {
        // The wait pumps the events (ticks, the release) only when the character has not been taken yet: the
        // first hand-over is due at once, and a pump then could run a tick of a clock that jumps ahead.
        if (waitPreviewTaken()) {
            stopped = true;
            break;
        }
        sequencer.CharTaken = false;
        sequencer.CurrentChar = c;
    }

    if (!stopped) {
        m_timer->setEnabled(true);
        sequencer.CharFinished = true;
    }
    sequencer.KeyingEnabled = false;
    sequencer.TextActive = false;
    sequencer.CurrentChar = 0;
    m_audio.StopAudioNow(m_timer->stamp());
    m_previewing = false;
    emit previewChanged(false);
}

bool TrainerEngine::waitPreviewTaken()
{
    KeyingSequencer& sequencer = *m_sequencer;
    QEventLoop loop;
    for (;;) {
        if (QCoreApplication::closingDown())
            return true;
        if (m_quitRequest) {
            sequencer.KeyUp();
            m_timer->setEnabled(false);
            emit quitting();
            QCoreApplication::quit();
            return true;
        }
        if (sequencer.CharTaken)
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// ---- the close flow -------------------------------------------------------------------------------------------------

void TrainerEngine::holdForExitQuestion()
{
    KeyingSequencer& sequencer = *m_sequencer;
    sequencer.KeyUp();
    m_audio.StopAudioNow(m_timer->stamp());
    PauseElapsed = m_clock.now() - sequencer.SessionStart;
    if (m_sessionState != SessionState::Idle)
        setSessionState(SessionState::Paused);
    sequencer.KeyingEnabled = false;
    m_timer->setEnabled(true);
    sequencer.KeyUp();
}

void TrainerEngine::cancelQuit()
{
    m_quitRequest = false;
    // A preview goes on: the exit question silenced it between two characters.
    if (m_previewing) {
        m_audio.setPaused(true, m_timer->stamp());
        m_audio.StartAudio(m_timer->stamp());
        m_sequencer->KeyingEnabled = true;
    }
}

void TrainerEngine::stopKeyingForExit()
{
    KeyingSequencer& sequencer = *m_sequencer;
    sequencer.CurrentChar = 0;
    sequencer.CurrentPattern = {};
    sequencer.PatternPos = 0;
    sequencer.KeyingEnabled = false;
    m_timer->setEnabled(false);
}

void TrainerEngine::requestQuit()
{
    m_timer->setEnabled(false);
    m_sequencer->KeyUp();
    // A run's wait loop ends the program when it sees the flag; without one the window's closing does.
    if (m_practiceMode != PracticeMode::File || m_fileRunStarted)
        m_quitRequest = true;
    else
        QCoreApplication::quit();
}

} // namespace piltrane
