#include "core/keying/Clock.h"
#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/session/SentTextAccounting.h"
#include "core/session/TrainerEngine.h"

#include "support/EngineWaits.h"
#include "support/RecordingOutput.h"

#include <QSignalSpy>
#include <QTest>

using namespace piltrane;
using namespace std::chrono_literals;
using piltrane::test::AudioEvent;
using piltrane::test::RecordingOutput;
using piltrane::test::waitUntil;
using piltrane::test::waitUntilIdle;

/// The transitions of a practice run and a preview, driven on virtual time without a window: each call returns
/// at once and the keying timer's ticks carry the run on.
class TestRunStates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startReturnsAtOnceAndTicksCarryTheRunToItsEnd();
    void pauseWaitsForTheCharacterThenContinueAndAbort();
    void abortWhilePausedEndsAtOnce();
    void quitDuringPauseEndsTheRunWithoutRecord();
    void exitQuestion_data();
    void exitQuestion();
    void previewReturnsAtOnceAndRefusesAbort();

private:
    /// Starts a run of made-up callsigns and lets it go on until an element sounds.
    void startAndWaitForElement();
    QList<SessionState> states() const;
    bool keyedDownAfter(std::size_t entry) const;

    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<RecordingOutput> m_audio;
    std::unique_ptr<TrainerEngine> m_engine;
    std::unique_ptr<QSignalSpy> m_states;
    std::unique_ptr<QSignalSpy> m_recorded;
    std::unique_ptr<QSignalSpy> m_finished;
    std::unique_ptr<QSignalSpy> m_quitting;
};

void TestRunStates::init()
{
    m_clock = std::make_unique<VirtualClock>();
    m_audio = std::make_unique<RecordingOutput>();
    m_engine = std::make_unique<TrainerEngine>(*m_clock, *m_audio);
    PracticeModel& model = m_engine->model();
    model.setSpeed(100);
    model.setDuration(10);
    model.setFarnsworth(false);
    m_states = std::make_unique<QSignalSpy>(m_engine.get(), &TrainerEngine::sessionStateChanged);
    m_recorded = std::make_unique<QSignalSpy>(m_engine.get(), &TrainerEngine::runRecorded);
    m_finished = std::make_unique<QSignalSpy>(m_engine.get(), &TrainerEngine::runFinished);
    m_quitting = std::make_unique<QSignalSpy>(m_engine.get(), &TrainerEngine::quitting);
}

void TestRunStates::cleanup()
{
    m_states.reset();
    m_recorded.reset();
    m_finished.reset();
    m_quitting.reset();
    m_engine.reset();
    m_audio.reset();
    m_clock.reset();
}

void TestRunStates::startAndWaitForElement()
{
    m_engine->startRun(PracticeMode::SyntheticCalls);
    KeyingSequencer& sequencer = m_engine->sequencer();
    QVERIFY(waitUntil([&] { return m_engine->accounting().CharCount() >= 3 && !sequencer.CharFinished(); }));
}

QList<SessionState> TestRunStates::states() const
{
    QList<SessionState> result;
    for (const QList<QVariant>& args : *m_states)
        result.append(args.at(0).value<SessionState>());
    return result;
}

bool TestRunStates::keyedDownAfter(std::size_t entry) const
{
    for (std::size_t i = entry; i < m_audio->events.size(); ++i) {
        if (m_audio->events[i].kind == AudioEvent::Kind::Down)
            return true;
    }
    return false;
}

void TestRunStates::startReturnsAtOnceAndTicksCarryTheRunToItsEnd()
{
    m_engine->startRun(PracticeMode::SyntheticCalls);
    // Nothing has been keyed yet: the start signal begins one lead-in after Start.
    QCOMPARE(m_engine->sessionState(), SessionState::Running);
    QVERIFY(m_engine->runActive());
    QVERIFY(!m_audio->anyKeyDown());

    QVERIFY(waitUntilIdle(*m_engine));
    QCOMPARE(states(), (QList<SessionState>{SessionState::Running, SessionState::Idle}));
    QCOMPARE(m_finished->count(), 1);
    QCOMPARE(m_recorded->count(), 1);
    QCOMPARE(m_engine->lastRun().units, m_engine->accounting().log().text());
    QVERIFY(m_clock->now() >= 10s);
}

void TestRunStates::pauseWaitsForTheCharacterThenContinueAndAbort()
{
    startAndWaitForElement();
    KeyingSequencer& sequencer = m_engine->sequencer();

    m_engine->pause();
    // A character is being keyed: the pause waits for its end, and a second Pause changes nothing.
    QVERIFY(m_engine->pausePending());
    QCOMPARE(m_engine->sessionState(), SessionState::Running);
    m_engine->pause();
    QVERIFY(waitUntil([&] { return m_engine->sessionState() == SessionState::Paused; }));
    QVERIFY(!m_engine->pausePending());
    QVERIFY(sequencer.CharFinished());
    QVERIFY(!m_engine->keyingTimer().isEnabled());
    QVERIFY(!m_audio->active());
    const std::size_t atPause = m_audio->events.size();
    const int countAtPause = m_engine->accounting().CharCount();

    m_clock->advanceBy(100s);
    m_engine->resume();
    QCOMPARE(m_engine->sessionState(), SessionState::Running);
    QVERIFY(
        waitUntil([&] { return m_engine->accounting().CharCount() > countAtPause + 1 && !sequencer.CharFinished(); }));
    QVERIFY(keyedDownAfter(atPause));

    m_engine->abort();
    QVERIFY(m_engine->abortPending());
    QCOMPARE(m_engine->sessionState(), SessionState::Running);
    m_engine->abort();
    m_engine->pause(); // refused while the abort waits
    QVERIFY(waitUntilIdle(*m_engine));
    const std::size_t atEnd = m_audio->events.size();

    QCOMPARE(states(), (QList<SessionState>{SessionState::Running, SessionState::Paused, SessionState::Running,
                                            SessionState::Idle}));
    QCOMPARE(m_finished->count(), 0);
    QCOMPARE(m_recorded->count(), 1);
    QVERIFY(!m_engine->abortPending());
    // The paused 100 seconds are not part of the run.
    QVERIFY2(m_engine->lastRun().durationMs < 11000, qPrintable(QString::number(m_engine->lastRun().durationMs)));
    // Nothing is keyed after the abort: the timer stands still.
    QVERIFY(!m_engine->keyingTimer().isEnabled());
    QTest::qWait(20);
    QCOMPARE(m_audio->events.size(), atEnd);
}

void TestRunStates::abortWhilePausedEndsAtOnce()
{
    startAndWaitForElement();
    m_engine->pause();
    QVERIFY(waitUntil([&] { return m_engine->sessionState() == SessionState::Paused; }));
    m_engine->abort();
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    QVERIFY(!m_engine->runActive());
    QCOMPARE(m_recorded->count(), 1);
    QCOMPARE(m_finished->count(), 0);
}

void TestRunStates::quitDuringPauseEndsTheRunWithoutRecord()
{
    startAndWaitForElement();
    m_engine->pause();
    QVERIFY(waitUntil([&] { return m_engine->sessionState() == SessionState::Paused; }));
    const std::size_t atQuit = m_audio->events.size();

    m_engine->requestQuit();
    QVERIFY(m_engine->QuitRequest());
    QVERIFY(!m_engine->keyingTimer().isEnabled());
    // The run stops at the next pass of the event loop, once the window's closing is done.
    QCOMPARE(m_quitting->count(), 0);
    QVERIFY(waitUntil([&] { return !m_engine->runActive(); }));
    QCOMPARE(m_quitting->count(), 1);
    QCOMPARE(m_recorded->count(), 0);
    QCOMPARE(m_finished->count(), 0);
    QVERIFY(!keyedDownAfter(atQuit));
    QVERIFY(!m_engine->keyingTimer().isEnabled());
}

void TestRunStates::exitQuestion_data()
{
    QTest::addColumn<bool>("leave");
    QTest::newRow("the learner stays") << false;
    QTest::newRow("the learner leaves") << true;
}

void TestRunStates::exitQuestion()
{
    QFETCH(bool, leave);
    startAndWaitForElement();
    KeyingSequencer& sequencer = m_engine->sequencer();

    // The close flow asks once the character being keyed is complete.
    bool held = false;
    m_engine->whenCharFinished([&] {
        held = sequencer.CharFinished();
        m_engine->holdForExitQuestion();
    });
    QVERIFY(!held);
    QVERIFY(waitUntil([&] { return m_engine->askingToLeave(); }));
    QVERIFY(held);
    QCOMPARE(m_engine->sessionState(), SessionState::Paused);
    // While the learner decides, the timer ticks idle and nothing is keyed or handed over.
    const std::size_t atQuestion = m_audio->events.size();
    const int count = m_engine->accounting().CharCount();
    const Nanos asked = m_clock->now();
    QVERIFY(waitUntil([&] { return m_clock->now() > asked + 2s; }));
    QCOMPARE(m_engine->accounting().CharCount(), count);
    QVERIFY(!keyedDownAfter(atQuestion));
    m_engine->holdForExitQuestion(); // a second close while asking changes nothing
    QCOMPARE(m_states->count(), 2);

    if (!leave) {
        m_engine->cancelQuit();
        QVERIFY(!m_engine->askingToLeave());
        QCOMPARE(m_engine->sessionState(), SessionState::Paused);
        m_engine->resume();
        QVERIFY(waitUntilIdle(*m_engine));
        QCOMPARE(m_finished->count(), 1);
        QCOMPARE(m_quitting->count(), 0);
        return;
    }
    m_engine->stopKeyingForExit();
    m_engine->requestQuit();
    QVERIFY(waitUntil([&] { return !m_engine->runActive(); }));
    QCOMPARE(m_quitting->count(), 1);
    QCOMPARE(m_recorded->count(), 0);
    QVERIFY(!keyedDownAfter(atQuestion));
}

void TestRunStates::previewReturnsAtOnceAndRefusesAbort()
{
    QSignalSpy changes(m_engine.get(), &TrainerEngine::previewChanged);
    m_engine->previewCharacter('a', [] { return false; });
    QVERIFY(m_engine->previewing());
    QCOMPARE(changes.count(), 1);
    QVERIFY(waitUntil([&] { return m_audio->anyKeyDown(); }));
    // Abort belongs to practice runs: a preview goes on.
    m_engine->abort();
    QVERIFY(m_engine->previewing());
    QVERIFY(!m_engine->abortPending());
    // A run does not start inside a preview.
    m_engine->startRun(PracticeMode::SyntheticCalls);
    QVERIFY(!m_engine->runActive());
    QVERIFY(waitUntilIdle(*m_engine));
    QCOMPARE(changes.count(), 2);
    QCOMPARE(m_audio->marks().size(), 2); // ".-"
    QCOMPARE(m_states->count(), 0);
}

QTEST_GUILESS_MAIN(TestRunStates)
#include "tst_runstates.moc"
