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
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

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
      m_countWeights(std::make_unique<CountWeights>()), m_timer(std::make_unique<KeyingTimer>(clock)),
      m_stampClock(std::make_unique<TimerStampClock>(*m_timer)),
      m_accounting(std::make_unique<SentTextAccounting>(*m_stampClock, *m_countWeights)),
      m_sequencer(std::make_unique<KeyingSequencer>(*m_morseTable, *m_timer, audio)),
      m_random(QRandomGenerator::global()->generate())
{
    m_sequencer->recomputeTiming = [this] { ComputeElementTimes(); };
    m_sequencer->toneSource = [this] { return m_model.tone(); };
    m_timer->setOnTimer([this] { onTick(); });
    m_timer->setHandleAhead(audio.handOverAhead());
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
    if (m_phase != RunPhase::None || m_previewing)
        return;
    KeyingSequencer& sequencer = *m_sequencer;
    openForRun(sequencer, *m_timer, m_audio);
    sequencer.EffectiveSpeed = m_model.speed();
    ComputeElementTimes();
    // A run keyed by the hand of the band conditions; a new hand's whims each run.
    sequencer.setFist(fistSettings(m_model.bandConditions(), QRandomGenerator::global()->generate64()));
    m_accounting->speedVariation().setTarget(m_model.variationTarget());
    m_accounting->speedVariation().setPeriod(m_model.variationPeriod());
    emit targetSpeedChanged(m_model.speed());

    m_practiceMode = mode;
    m_accounting->log().separateRun();
    m_accounting->resetForRun();
    PauseElapsed = Nanos{0};
    AbortRequested = false;
    m_abortPending = false;
    m_pausePending = false;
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
            sequencer.cancelStartSignal();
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
    m_generator = std::move(generator);
    m_unitOpen = false;
    m_lastWeight = 1;
    m_phase = RunPhase::Sending;
    if (!nextTurnDue())
        beginClosing();
    // The first hand-over is due at once.
    advanceRun();
}

void TrainerEngine::onTick()
{
    m_sequencer->ftmTimerTimer();
    if (m_sequencer->CharFinished()) {
        if (m_abortPending) {
            m_abortPending = false;
            m_pausePending = false;
            abortCharDone();
        } else if (m_pausePending) {
            m_pausePending = false;
            completePause();
        }
        runCharWaiters();
    }
    if (m_previewing)
        advancePreview();
    else
        advanceRun();
}

bool TrainerEngine::nextTurnDue()
{
    if (m_practiceMode == PracticeMode::File) {
        // Characters that count nothing (spaces, line ends) are sent only after one that counts, so a run of
        // them shrinks to its first one.
        KeyingSequencer& sequencer = *m_sequencer;
        const CountWeights& weights = *m_countWeights;
        for (;;) {
            if (durationReached() || !m_generator->beginUnit())
                return false;
            if (m_lastWeight > 0 || weights[sequencer.CurrentChar()] > 0)
                return true;
            m_lastWeight = weights[sequencer.CurrentChar()];
            sequencer.handOver(static_cast<std::uint8_t>(m_generator->nextChar()));
        }
    }
    for (;;) {
        if (m_unitOpen && m_generator->hasNextChar())
            return true;
        m_unitOpen = false;
        if (durationReached() || !m_generator->beginUnit())
            return false;
        m_unitOpen = true;
    }
}

void TrainerEngine::sendingTurn()
{
    KeyingSequencer& sequencer = *m_sequencer;
    sequencer.clearCharTaken();
    AccountChar();
    if (m_practiceMode == PracticeMode::File) {
        m_lastWeight = (*m_countWeights)[sequencer.CurrentChar()];
        sequencer.handOver(static_cast<std::uint8_t>(m_generator->nextChar()));
    } else {
        // The learner may change group lengths and share during the run, for instance while paused.
        m_groupControls = m_model.groupControls();
        sequencer.handOver(static_cast<std::uint8_t>(m_generator->nextChar(m_accounting->echoLine().text())));
    }
    if (!nextTurnDue())
        beginClosing();
}

void TrainerEngine::beginClosing()
{
    m_closing = {EndOfMessageChar, 0};
    if (m_practiceMode == PracticeMode::File)
        m_closing.insert(m_closing.begin(), ' ');
    m_closingIndex = 0;
    // The space after the last word is taken once more: two word gaps before AR.
    if (m_practiceMode == PracticeMode::PlainText || m_practiceMode == PracticeMode::RandomText) {
        m_phase = RunPhase::EndGap;
        return;
    }
    // The character being keyed and the one handed over last.
    AccountChar();
    AccountChar();
    m_phase = RunPhase::Closing;
}

void TrainerEngine::advanceRun()
{
    KeyingSequencer& sequencer = *m_sequencer;
    // While the learner is asked whether to leave, and once the program is going down, nothing is handed over.
    while (m_phase != RunPhase::None && !m_holdingForExit && !m_quitRequest) {
        if (AbortRequested) {
            // Never cut a character short.
            if (sequencer.CharFinished())
                finishAbort();
            return;
        }
        // A paused run hands over when it goes on: an abort meanwhile counts nothing more.
        if (m_sessionState == SessionState::Paused)
            return;
        if (m_phase == RunPhase::EndGap) {
            if (!sequencer.CharTaken())
                return;
            sequencer.clearCharTaken();
            AccountChar();
            AccountChar();
            m_phase = RunPhase::Closing;
            continue;
        }
        if (!sequencer.CharTaken())
            return;
        if (m_phase == RunPhase::Sending) {
            sendingTurn();
            continue;
        }
        sequencer.clearCharTaken();
        if (m_closingIndex < m_closing.size()) {
            sequencer.handOver(m_closing[m_closingIndex++]);
            continue;
        }
        // AR has been keyed completely.
        m_phase = RunPhase::None;
        m_generator.reset();
        emit runFinished(m_accounting->GroupCount());
        endRun();
    }
}

void TrainerEngine::pause()
{
    if (m_sessionState != SessionState::Running || m_pausePending || abortPending())
        return;
    // A pause never cuts a character short.
    if (!m_sequencer->CharFinished()) {
        m_pausePending = true;
        return;
    }
    completePause();
}

void TrainerEngine::completePause()
{
    KeyingSequencer& sequencer = *m_sequencer;
    sequencer.KeyUp();
    m_audio.StopAudioNow(m_timer->stamp());
    PauseElapsed = m_stampClock->now() - sequencer.SessionStart();
    sequencer.setKeyingEnabled(false);
    m_timer->setEnabled(false);
    setSessionState(SessionState::Paused);
}

void TrainerEngine::resume()
{
    m_audio.setPaused(true, m_timer->stamp());
    m_audio.StartAudio(m_timer->stamp());
    m_timer->setEnabled(true);
    m_sequencer->setKeyingEnabled(true);
    // The paused interval does not count as elapsed time.
    m_sequencer->setSessionStart(m_stampClock->now() - PauseElapsed);
    setSessionState(SessionState::Running);
    advanceRun();
}

// ---- Abort ----------------------------------------------------------------------------------------------------------

void TrainerEngine::abort()
{
    if (m_sessionState == SessionState::Idle || abortPending())
        return;
    AbortRequested = true;
    if (!m_sequencer->CharFinished()) {
        m_abortPending = true;
        return;
    }
    m_pausePending = false;
    abortCharDone();
    advanceRun();
}

void TrainerEngine::abortCharDone()
{
    KeyingSequencer& sequencer = *m_sequencer;
    sequencer.dropCharacter();
    // The character just completed is not accounted.
    m_accounting->setPreviousChar(0);
    m_audio.StopAudioNow(m_timer->stamp());
    if (m_sessionState == SessionState::Paused && PauseElapsed > Nanos{0})
        sequencer.setSessionStart(m_stampClock->now() - PauseElapsed);
}

void TrainerEngine::finishAbort()
{
    KeyingSequencer& sequencer = *m_sequencer;
    AbortRequested = false;
    m_phase = RunPhase::None;
    m_generator.reset();
    endRun();
    sequencer.dropCharacter();
    sequencer.setKeyingEnabled(true);
    m_timer->setEnabled(false);
    sequencer.clearCharTaken();
    sequencer.KeyUp();
    AccountChar();
}

bool TrainerEngine::charFinished() const
{
    // A stopped timer completes nothing any more: nothing is half keyed that could still be finished.
    return m_sequencer->CharFinished() || !m_timer->isEnabled();
}

void TrainerEngine::whenCharFinished(std::function<void()> continuation)
{
    if (charFinished()) {
        continuation();
        return;
    }
    m_charWaiters.push_back(std::move(continuation));
}

void TrainerEngine::runCharWaiters()
{
    // A continuation may wait again; it then waits for the next character.
    std::vector<std::function<void()>> waiters;
    waiters.swap(m_charWaiters);
    for (const auto& waiter : waiters)
        waiter();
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
    in.CurrentChar = sequencer.CurrentChar();
    in.SessionStart = sequencer.SessionStart();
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
    m_sequencer->endText();
    m_pausePending = false;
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

void TrainerEngine::previewCharacter(std::uint8_t c, std::function<bool()> held)
{
    if (c == ' ' || m_previewing || m_sessionState != SessionState::Idle || m_phase != RunPhase::None)
        return;
    KeyingSequencer& sequencer = *m_sequencer;
    m_previewing = true;
    m_previewChar = c;
    m_previewHeld = std::move(held);
    m_previewHandOvers = PreviewHandOvers;
    m_previewWaiting = false;
    emit previewChanged(true);

    sequencer.EffectiveSpeed = m_model.speed();
    ComputeElementTimes();
    // A character being learned is heard as it should sound, not as a hand on the air keys it.
    sequencer.setFist({});
    m_audio.setToneFrequency(m_model.tone());
    m_audio.setPaused(true, m_timer->stamp());
    m_audio.StartAudio(m_timer->stamp());

    sequencer.resetWithoutStartSignal();
    m_accounting->setPreviousChar(0);
    sequencer.beginText();
    m_timer->setEnabled(false);
    m_timer->setInterval(PreviewStepMs);
    m_timer->setEnabled(true);
    // The first hand-over is due at once.
    advancePreview();
}

void TrainerEngine::advancePreview()
{
    KeyingSequencer& sequencer = *m_sequencer;
    // The preview ends right after the hand-over that follows the release, and keying stops at once, so the
    // character taken then is never keyed. Whether the button is still held is asked once per hand-over.
    while (m_previewing && !m_holdingForExit && !m_quitRequest) {
        if (!m_previewWaiting) {
            if (!(m_previewHeld() || m_previewHandOvers > 0)) {
                finishPreview(false);
                return;
            }
            m_previewWaiting = true;
        }
        if (!sequencer.CharTaken())
            return;
        sequencer.handOver(m_previewChar);
        --m_previewHandOvers;
        m_previewWaiting = false;
    }
}

void TrainerEngine::finishPreview(bool stopped)
{
    KeyingSequencer& sequencer = *m_sequencer;
    if (!stopped)
        m_timer->setEnabled(true);
    sequencer.setKeyingEnabled(false);
    sequencer.endText();
    sequencer.handOver(0);
    m_audio.StopAudioNow(m_timer->stamp());
    m_previewing = false;
    m_previewHeld = nullptr;
    emit previewChanged(false);
}

// ---- the close flow -------------------------------------------------------------------------------------------------

void TrainerEngine::holdForExitQuestion()
{
    if (m_holdingForExit)
        return;
    m_holdingForExit = true;
    KeyingSequencer& sequencer = *m_sequencer;
    sequencer.KeyUp();
    m_audio.StopAudioNow(m_timer->stamp());
    PauseElapsed = m_stampClock->now() - sequencer.SessionStart();
    if (m_sessionState != SessionState::Idle)
        setSessionState(SessionState::Paused);
    sequencer.setKeyingEnabled(false);
    m_timer->setEnabled(true);
    sequencer.KeyUp();
}

void TrainerEngine::cancelQuit()
{
    m_quitRequest = false;
    m_holdingForExit = false;
    // A preview goes on: the exit question silenced it between two characters.
    if (m_previewing) {
        m_audio.setPaused(true, m_timer->stamp());
        m_audio.StartAudio(m_timer->stamp());
        m_sequencer->setKeyingEnabled(true);
    }
}

void TrainerEngine::stopKeyingForExit()
{
    KeyingSequencer& sequencer = *m_sequencer;
    sequencer.dropCharacter();
    sequencer.setKeyingEnabled(false);
    m_timer->setEnabled(false);
    m_holdingForExit = false;
}

void TrainerEngine::requestQuit()
{
    m_timer->setEnabled(false);
    m_sequencer->KeyUp();
    // A run or a preview ends the program once the window's closing is done; without one the closing does.
    if (m_practiceMode != PracticeMode::File || m_fileRunStarted)
        m_quitRequest = true;
    else
        QCoreApplication::quit();
    if (m_quitRequest && (m_phase != RunPhase::None || m_previewing) && !m_quitScheduled) {
        m_quitScheduled = true;
        QTimer::singleShot(0, this, [this] { quitNow(); });
    }
}

void TrainerEngine::quitNow()
{
    m_quitScheduled = false;
    if (!m_quitRequest)
        return;
    KeyingSequencer& sequencer = *m_sequencer;
    if (m_previewing) {
        sequencer.KeyUp();
        m_timer->setEnabled(false);
        emit quitting();
        QCoreApplication::quit();
        finishPreview(true);
        return;
    }
    if (m_phase == RunPhase::None)
        return;
    if (m_phase == RunPhase::EndGap) {
        sequencer.clearCharTaken();
        AccountChar();
        AccountChar();
    }
    m_phase = RunPhase::None;
    m_generator.reset();
    sequencer.KeyUp();
    AccountChar();
    m_timer->setEnabled(false);
    emit quitting();
    QCoreApplication::quit();
}

} // namespace piltrane
