#include "core/keying/Clock.h"
#include "core/keying/KeyingSequencer.h"
#include "core/session/SentTextAccounting.h"
#include "core/session/TrainerEngine.h"

#include "support/EngineWaits.h"
#include "support/RecordingOutput.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace piltrane;
using namespace std::chrono_literals;
using piltrane::test::AudioEvent;
using piltrane::test::Mark;
using piltrane::test::RecordingOutput;

namespace {

using Span = std::pair<long long, long long>;

/// The sounding intervals as (key-down, key-up) pairs, easy to compare and print.
QList<Span> spans(const QList<Mark>& marks)
{
    QList<Span> result;
    for (const Mark& mark : marks)
        result.append({mark.down, mark.up});
    return result;
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aShortPressKeysTheCharacterOnce_data();
    void aShortPressKeysTheCharacterOnce();
    void holdingRepeatsUntilRelease();
    void aSpaceKeysNothing();
    void aProsignKeysAsOneCharacter();
    void nothingIsCountedLoggedOrEchoed();
    void runsFollowTheHandPreviewsKeyExactly();

private:
    /// The marks of one keying of `pattern` beginning at `start`, with the engine's element times.
    QList<Span> expectedMarks(const char* pattern, long long start) const;
    /// Runs a preview of `c`, held until the virtual clock reaches `releaseMs` after the press.
    void preview(char c, long long releaseMs = 0);

    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<RecordingOutput> m_audio;
    std::unique_ptr<TrainerEngine> m_engine;
    long long m_pressMs = 0;
};

void TestPreview::init()
{
    m_clock = std::make_unique<VirtualClock>();
    m_audio = std::make_unique<RecordingOutput>();
    m_engine = std::make_unique<TrainerEngine>(*m_clock, *m_audio);
    PracticeModel& model = m_engine->model();
    model.setSpeed(60);
    model.setTone(800);
    model.setFarnsworth(false);
    // The idle timer has been running for a while when the learner presses a button.
    m_clock->advanceBy(1234ms);
}

void TestPreview::cleanup()
{
    m_engine.reset();
    m_audio.reset();
    m_clock.reset();
}

QList<Span> TestPreview::expectedMarks(const char* pattern, long long start) const
{
    const ElementTimes& t = m_engine->sequencer().Times;
    QList<Span> marks;
    long long at = start;
    for (const char* p = pattern; *p; ++p) {
        const int length = *p == '.' ? t.dot : t.dash;
        marks.append({at, at + length});
        at += length + t.elementGap;
    }
    return marks;
}

void TestPreview::preview(char c, long long releaseMs)
{
    m_pressMs = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->now()).count();
    const Nanos release = m_clock->now() + std::chrono::milliseconds(releaseMs);
    m_audio->events.clear();
    m_engine->previewCharacter(static_cast<std::uint8_t>(c), [&] { return m_clock->now() < release; });
    QVERIFY(test::waitUntilIdle(*m_engine));
}

void TestPreview::aShortPressKeysTheCharacterOnce_data()
{
    QTest::addColumn<char>("c");
    QTest::addColumn<QByteArray>("pattern");
    QTest::newRow("a") << 'a' << QByteArray(".-");
    QTest::newRow("0") << '0' << QByteArray("-----");
    QTest::newRow("=") << '=' << QByteArray("-...-");
}

void TestPreview::aShortPressKeysTheCharacterOnce()
{
    QFETCH(char, c);
    QFETCH(QByteArray, pattern);
    QSignalSpy changes(m_engine.get(), &TrainerEngine::previewChanged);
    preview(c);
    QCOMPARE(spans(m_audio->marks()), expectedMarks(pattern.constData(), m_pressMs + 160));
    QCOMPARE(m_audio->ToneFrequency(), 800);
    QCOMPARE(m_engine->sequencer().EffectiveSpeed, 60);
    // The output opens at the press and closes when the preview ends.
    QCOMPARE(m_audio->events.front(), (AudioEvent{m_pressMs, AudioEvent::Kind::Up}));
    QVERIFY(m_audio->contains(AudioEvent::Kind::Start, m_pressMs));
    QCOMPARE(m_audio->events.back().kind, AudioEvent::Kind::Stop);
    QVERIFY(!m_audio->active());
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0).at(0).toBool(), true);
    QCOMPARE(changes.at(1).at(0).toBool(), false);
    QCOMPARE(m_engine->sessionState(), SessionState::Idle);
    QVERIFY(!m_engine->previewing());
}

void TestPreview::holdingRepeatsUntilRelease()
{
    preview('a', 3000);
    const ElementTimes& t = m_engine->sequencer().Times;
    const long long first = m_pressMs + 160;
    // One "a", its gaps and the letter gap; a repetition is keyed when it was taken (a letter gap before it
    // sounds) while the button was still held.
    const long long period = t.dot + t.elementGap + t.dash + t.elementGap + t.letterGap;
    QList<Span> expected = expectedMarks(".-", first);
    for (long long start = first + period; start - t.letterGap < m_pressMs + 3000; start += period)
        expected += expectedMarks(".-", start);
    QVERIFY(expected.size() >= 6);
    QCOMPARE(spans(m_audio->marks()), expected);
}

void TestPreview::aSpaceKeysNothing()
{
    QSignalSpy changes(m_engine.get(), &TrainerEngine::previewChanged);
    preview(' ', 3000);
    QVERIFY(m_audio->events.empty());
    QCOMPARE(changes.count(), 0);
}

void TestPreview::aProsignKeysAsOneCharacter()
{
    // AR: the letters a and r without a letter gap between them.
    preview('+');
    QCOMPARE(spans(m_audio->marks()), expectedMarks(".-.-.", m_pressMs + 160));
}

void TestPreview::nothingIsCountedLoggedOrEchoed()
{
    SentTextAccounting& accounting = m_engine->accounting();
    const QByteArray logBefore = accounting.log().text();
    preview('a', 2000);
    preview('>');
    QVERIFY(m_audio->anyKeyDown());
    QCOMPARE(accounting.CharCount(), 0);
    QCOMPARE(accounting.GroupCount(), 0);
    QCOMPARE(accounting.log().text(), logBefore);
    QVERIFY(accounting.echoLine().text().isEmpty());
    QCOMPARE(accounting.PreviousChar(), std::uint8_t(0));
}

void TestPreview::runsFollowTheHandPreviewsKeyExactly()
{
    PracticeModel& model = m_engine->model();
    model.setDuration(10);
    BandConditionValues band;
    band.On = true;
    band.Noise = false;
    band.Fading = false;
    band.Fist = true;
    band.FistDeviationPct = 20;
    model.setBandConditions(band);

    // A run keys its dots at many lengths around the dot.
    m_engine->startRun(PracticeMode::SyntheticCalls);
    QVERIFY(test::waitUntilIdle(*m_engine));
    const int dot = m_engine->sequencer().Times.dot;
    QSet<long long> dotLengths;
    for (const Mark& mark : m_audio->marks()) {
        if (mark.up - mark.down < 2 * dot)
            dotLengths.insert(mark.up - mark.down);
    }
    QVERIFY2(dotLengths.size() > 5, qPrintable(QString::number(dotLengths.size())));

    // The character being learned sounds as it should.
    preview('a');
    QCOMPARE(spans(m_audio->marks()), expectedMarks(".-", m_pressMs + 160));
}

QTEST_GUILESS_MAIN(TestPreview)
#include "tst_preview.moc"
