#include "core/keying/KeyingSequencer.h"
#include "core/keying/KeyingTimer.h"
#include "core/keying/TextKeyer.h"

#include "RecordingOutput.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace piltrane;
using piltrane::test::AudioEvent;
using piltrane::test::Mark;
using piltrane::test::RecordingOutput;

namespace {

/// A keying set-up on virtual time at 60 letters per minute with the standard rhythm.
struct Rig
{
    VirtualClock clock;
    KeyingTimer timer{clock};
    RecordingOutput audio;
    MorseTable table;
    KeyingSequencer sequencer{table, timer, audio};

    Rig()
    {
        sequencer.rhythm.farnsworth = false;
        timer.setOnTimer([this] { sequencer.ftmTimerTimer(); });
    }

    /// Keys `text` as a run does and returns what the output recorded once AR is complete.
    const std::vector<AudioEvent>& key(const QByteArray& text, int lpm = 60)
    {
        TextKeyer keyer(sequencer, timer, audio);
        keyer.start(text, lpm);
        for (int guard = 0; guard < 100000 && !keyer.finished(); ++guard)
            timer.fireNext();
        return audio.events;
    }

    QList<Mark> marks() const { return audio.marks(); }
};

/// Silence between mark `i` and the next.
long long gapAfter(const QList<Mark>& marks, int i)
{
    return marks[i + 1].down - marks[i].up;
}

} // namespace

class TestKeyingSequencer : public QObject
{
    Q_OBJECT

private slots:
    void startSignalThenSilence();
    void sessionStartAtEndOfStartSignal();
    void separations_data();
    void separations();
    void sharpSKeysTwoLetters();
    void wordGapStopsAndRestartsAudio();
    void emptyPatternAfterWordGapKeysNothing();
    void unchangedCurrentCharIsKeyedAgain();
    void withoutTextActiveTheSequencerIdles();
    void reloadToneAtNextKeyingTick();
    void recomputeTimingTakesEffectAtNextElement();
    void unknownSymbolKeepsLastInterval();
    void ticksWithoutKeyingEnabledOnlyRunStartSignal();
    void observerSeesKeyChanges();
};

void TestKeyingSequencer::startSignalThenSilence()
{
    Rig rig;
    rig.key("E");
    const QList<Mark> m = rig.marks();
    QVERIFY(m.size() >= 6);
    // -.-.- from 50 ms after enabling.
    const QList<long long> downs{m[0].down, m[1].down, m[2].down, m[3].down, m[4].down};
    const QList<long long> ups{m[0].up, m[1].up, m[2].up, m[3].up, m[4].up};
    QCOMPARE(downs, (QList<long long>{50, 450, 650, 1050, 1250}));
    QCOMPARE(ups, (QList<long long>{350, 550, 950, 1150, 1550}));
    // 100 + 200 + 400 + 400 ms of silence before the first element of the text.
    QCOMPARE(gapAfter(m, 4), 1100);
    QCOMPARE(m[5].up - m[5].down, 100);
}

void TestKeyingSequencer::sessionStartAtEndOfStartSignal()
{
    Rig rig;
    rig.key("E");
    QCOMPARE(rig.sequencer.SessionStart(), millis(1850));
}

void TestKeyingSequencer::separations_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<long long>("silence"); // between the last mark of A and the first of B
    QTest::newRow("letters") << QByteArray("AB") << 300LL;
    QTest::newRow("one space") << QByteArray("A B") << 700LL;
    QTest::newRow("two spaces") << QByteArray("A  B") << 1100LL;
    QTest::newRow("0x13 is a word gap too") << QByteArray("A\x13"
                                                          "B")
                                            << 700LL;
    QTest::newRow("empty pattern adds a letter gap") << QByteArray("A\x01"
                                                                   "B")
                                                     << 500LL;
}

void TestKeyingSequencer::separations()
{
    QFETCH(QByteArray, text);
    QFETCH(long long, silence);
    Rig rig;
    rig.key(text);
    const QList<Mark> m = rig.marks();
    // Start signal: 5 marks; A: 2 marks; B: 4 marks; AR: 5 marks.
    QCOMPARE(m.size(), 16);
    QCOMPARE(m[5].up - m[5].down, 100);
    QCOMPARE(m[6].up - m[6].down, 300);
    QCOMPARE(gapAfter(m, 5), 100);
    QCOMPARE(gapAfter(m, 6), silence);
    QCOMPARE(gapAfter(m, 10), 300); // B to AR
}

void TestKeyingSequencer::sharpSKeysTwoLetters()
{
    Rig rig;
    rig.key("\xDF");
    const QList<Mark> m = rig.marks();
    QCOMPARE(m.size(), 5 + 6 + 5);
    for (int i = 5; i < 11; ++i)
        QCOMPARE(m[i].up - m[i].down, 100);
    QCOMPARE(gapAfter(m, 5), 100);
    QCOMPARE(gapAfter(m, 7), 300);
    QCOMPARE(gapAfter(m, 8), 100);
}

void TestKeyingSequencer::wordGapStopsAndRestartsAudio()
{
    Rig rig;
    const std::vector<AudioEvent>& events = rig.key("E E");
    // E ends at 2750, its element gap at 2850; the space is taken with a letter gap (3050),
    // the word gap stops the output until 3450, where the second E starts in the same tick.
    QVERIFY(rig.audio.contains(AudioEvent::Kind::Stop, 3050));
    const auto start = std::find(events.begin(), events.end(), AudioEvent{3450, AudioEvent::Kind::Start});
    QVERIFY(start != events.begin() && start != events.end());
    QVERIFY(start + 1 != events.end());
    QCOMPARE(start[1], (AudioEvent{3450, AudioEvent::Kind::Down}));
}

void TestKeyingSequencer::emptyPatternAfterWordGapKeysNothing()
{
    Rig rig;
    rig.key("E \x01"
            "E");
    const QList<Mark> m = rig.marks();
    QCOMPARE(m.size(), 5 + 2 + 5);
    // Word gap (700 in all) plus one letter gap for the empty character.
    QCOMPARE(gapAfter(m, 5), 900);
    // The output stays closed while nothing sounds: it opens with the second E.
    QVERIFY(rig.audio.contains(AudioEvent::Kind::Start, 3650));
    QVERIFY(!rig.audio.contains(AudioEvent::Kind::Start, 3450));
}

void TestKeyingSequencer::unchangedCurrentCharIsKeyedAgain()
{
    Rig rig;
    KeyingSequencer& s = rig.sequencer;
    s.EffectiveSpeed = 60;
    s.computeElementTimes();
    s.resetWithoutStartSignal();
    s.handOver('E');
    s.beginText(); // the slot is taken and never refilled: nobody feeds it
    rig.timer.setInterval(80);
    rig.timer.setEnabled(true);
    for (int i = 0; i < 12; ++i)
        rig.timer.fireNext();
    const QList<Mark> m = rig.marks();
    QVERIFY(m.size() >= 3);
    QCOMPARE(m[0].down, 160); // two initial intervals
    for (int i = 0; i + 1 < m.size(); ++i) {
        QCOMPARE(m[i].up - m[i].down, 100);
        QCOMPARE(gapAfter(m, i), 300);
    }
}

void TestKeyingSequencer::withoutTextActiveTheSequencerIdles()
{
    Rig rig;
    KeyingSequencer& s = rig.sequencer;
    s.EffectiveSpeed = 60;
    s.computeElementTimes();
    // The dot of an E is taken, then the feeder ends the text.
    s.resetWithoutStartSignal();
    s.handOver('E');
    s.beginText();
    rig.timer.setInterval(10);
    rig.timer.setEnabled(true);
    rig.timer.fireNext(); // takes the E
    s.clearCharTaken();
    s.endText();
    rig.timer.fireNext(); // dot
    rig.timer.fireNext(); // element gap
    QVERIFY(!s.CharFinished());
    rig.timer.fireNext(); // complete
    QVERIFY(s.CharFinished());
    QVERIFY(!s.CharTaken());
    const std::size_t logged = rig.audio.events.size();
    for (int i = 0; i < 5; ++i)
        rig.timer.fireNext();
    QCOMPARE(rig.audio.events.size(), logged);
    QVERIFY(!s.CharTaken());
    QCOMPARE(rig.timer.interval(), 100); // keeps the element gap
}

void TestKeyingSequencer::reloadToneAtNextKeyingTick()
{
    Rig rig;
    int field = 700;
    rig.sequencer.toneSource = [&] { return field; };
    TextKeyer keyer(rig.sequencer, rig.timer, rig.audio);
    keyer.start("EEEE", 60);
    // The start signal's ticks do no keying work: the tone is read at the first keying tick.
    for (int i = 0; i < 12; ++i)
        rig.timer.fireNext();
    QCOMPARE(rig.audio.ToneFrequency(), 666);
    rig.timer.fireNext();
    QCOMPARE(rig.audio.ToneFrequency(), 700);
    field = 900;
    rig.timer.fireNext();
    QCOMPARE(rig.audio.ToneFrequency(), 700);
    rig.sequencer.ReloadTone = true;
    rig.timer.fireNext();
    QCOMPARE(rig.audio.ToneFrequency(), 900);
}

void TestKeyingSequencer::recomputeTimingTakesEffectAtNextElement()
{
    Rig rig;
    TextKeyer keyer(rig.sequencer, rig.timer, rig.audio);
    keyer.start("EE", 60);
    for (int i = 0; i < 14; ++i) // start signal, take the first E, key its dot
        rig.timer.fireNext();
    QCOMPARE(rig.timer.interval(), 100);
    rig.sequencer.EffectiveSpeed = 120;
    rig.sequencer.RecomputeTiming = true;
    rig.timer.fireNext(); // ends the dot: the element gap is already the new one
    QCOMPARE(rig.timer.interval(), 50);
    QVERIFY(!rig.sequencer.RecomputeTiming);
}

void TestKeyingSequencer::unknownSymbolKeepsLastInterval()
{
    Rig rig;
    rig.table.set(1, MorsePattern("x."));
    rig.key("\x01");
    const QList<Mark> m = rig.marks();
    QCOMPARE(m.size(), 5 + 1 + 5);
    // Start signal ends, the character is taken after a word gap; 'x' repeats it; then the dot.
    QCOMPARE(gapAfter(m, 4), 100 + 200 + 400 + 400 + 400);
}

void TestKeyingSequencer::ticksWithoutKeyingEnabledOnlyRunStartSignal()
{
    Rig rig;
    KeyingSequencer& s = rig.sequencer;
    s.EffectiveSpeed = 60;
    s.computeElementTimes();
    s.resetForRun();
    s.handOver('E');
    s.beginText();
    s.setKeyingEnabled(false);
    rig.timer.setInterval(50);
    rig.timer.setEnabled(true);
    for (int i = 0; i < 20; ++i)
        rig.timer.fireNext();
    QCOMPARE(rig.marks().size(), 5);
    QVERIFY(!s.StartSignalPending());
    QCOMPARE(s.PatternPos(), 0);
}

void TestKeyingSequencer::observerSeesKeyChanges()
{
    struct Observer : KeyObserver
    {
        QStringList seen;
        void keyPressed() override { seen << QStringLiteral("pressed"); }
        void keyReleased() override { seen << QStringLiteral("released"); }
    } observer;
    Rig rig;
    rig.sequencer.setObserver(&observer);
    rig.key("E");
    // Released at the start, then KA (5), E (1), AR (5).
    QCOMPARE(observer.seen.count(QStringLiteral("pressed")), 11);
    QCOMPARE(observer.seen.count(QStringLiteral("released")), 12);
    QCOMPARE(observer.seen.last(), QStringLiteral("released"));
}

QTEST_GUILESS_MAIN(TestKeyingSequencer)
#include "tst_keyingsequencer.moc"
