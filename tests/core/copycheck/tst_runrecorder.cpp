#include "core/copycheck/RunRecord.h"
#include "core/keying/Clock.h"
#include "core/session/CountWeights.h"
#include "core/session/SentTextAccounting.h"

#include <QTest>

using namespace piltrane;

Q_DECLARE_METATYPE(PracticeMode)

class TestRunRecorder : public QObject
{
    Q_OBJECT

private slots:
    void recordsAccountedCharacters_data();
    void recordsAccountedCharacters();
    void unitsMatchTheLog();
    void finishHandsOutAndEnds();
    void modeNames_data();
    void modeNames();
};

void TestRunRecorder::recordsAccountedCharacters_data()
{
    QTest::addColumn<QByteArray>("accounted");
    QTest::addColumn<QByteArray>("units");

    QTest::newRow("letters and blanks, case kept") << QByteArray("Ab c ") << QByteArray("Ab c ");
    QTest::newRow("the code 0 of the first hand-over") << QByteArray("\0ab", 3) << QByteArray("ab");
    QTest::newRow("a line end counts as a space") << QByteArray("ab\rcd") << QByteArray("ab cd");
    QTest::newRow("other control characters are no sent text") << QByteArray("a\nb\tc\x1A") << QByteArray("abc");
    QTest::newRow("prosigns and Windows-1252 kept as sent") << QByteArray("+%=\xC4~") << QByteArray("+%=\xC4~");
}

void TestRunRecorder::recordsAccountedCharacters()
{
    QFETCH(QByteArray, accounted);
    QFETCH(QByteArray, units);

    RunRecorder recorder;
    recorder.recordUnit('x'); // before a run: ignored
    recorder.begin({});
    for (const char c : accounted)
        recorder.recordUnit(static_cast<std::uint8_t>(c));
    QCOMPARE(recorder.current().units, units);
}

void TestRunRecorder::unitsMatchTheLog()
{
    // Fed from the place the accounting counts a character, the record holds what the log shows, without its
    // notations.
    VirtualClock clock;
    CountWeights weights;
    SentTextAccounting accounting(clock, weights);
    RunRecorder recorder;
    recorder.begin({});
    accounting.resetForRun();
    const QByteArray handedOver("cq+ de\r>=x ");
    for (const char c : handedOver) {
        clock.advanceBy(Nanos{100'000'000});
        recorder.recordUnit(accounting.PreviousChar());
        accounting.AccountChar({static_cast<std::uint8_t>(c), Nanos{0}, 60, 60, true, false});
    }
    // The end of a run accounts the last character once more.
    recorder.recordUnit(accounting.PreviousChar());
    accounting.AccountChar({0, Nanos{0}, 60, 60, true, false});

    QCOMPARE(recorder.current().units, QByteArray("cq+ de >=x "));
    QCOMPARE(accounting.log().text(), QByteArray("cq[AR] de [CT][BT]x "));
}

void TestRunRecorder::finishHandsOutAndEnds()
{
    RunRecord settings;
    settings.started = utcDateTime(QDate(2026, 3, 1), QTime(12, 0));
    settings.mode = PracticeMode::EasyGroups;
    settings.lesson = 7;
    settings.lessonMode = LessonMode::New;
    settings.setSpeed = 80;
    settings.characterSpeed = 120;
    settings.units = "left over";
    settings.durationMs = 99;

    RunRecorder recorder;
    recorder.begin(settings);
    QVERIFY(recorder.recording());
    QVERIFY(recorder.current().units.isEmpty());
    recorder.recordUnit('k');
    const RunRecord record = recorder.finish(61'500);

    RunRecord expected = settings;
    expected.units = "k";
    expected.durationMs = 61'500;
    QCOMPARE(record, expected);
    QVERIFY(!recorder.recording());
    recorder.recordUnit('z');
    QVERIFY(recorder.current().units.isEmpty());
}

void TestRunRecorder::modeNames_data()
{
    QTest::addColumn<PracticeMode>("mode");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("file") << PracticeMode::File << QByteArray("File");
    QTest::newRow("plain text") << PracticeMode::PlainText << QByteArray("PlainText");
    QTest::newRow("groups") << PracticeMode::Groups << QByteArray("Groups");
    QTest::newRow("easy groups") << PracticeMode::EasyGroups << QByteArray("EasyGroups");
    QTest::newRow("random text") << PracticeMode::RandomText << QByteArray("RandomText");
    QTest::newRow("synthetic calls") << PracticeMode::SyntheticCalls << QByteArray("SyntheticCalls");
}

void TestRunRecorder::modeNames()
{
    QFETCH(PracticeMode, mode);
    QFETCH(QByteArray, name);

    QCOMPARE(practiceModeName(mode), name);
    // A fallback other than the mode itself shows the name was recognised.
    const PracticeMode other = mode == PracticeMode::File ? PracticeMode::Groups : PracticeMode::File;
    QCOMPARE(practiceModeFromName(name, other), mode);
    QCOMPARE(practiceModeFromName("Morse", other), other);
    QCOMPARE(lessonModeFromName(lessonModeName(LessonMode::UpTo)), LessonMode::UpTo);
    QCOMPARE(lessonModeFromName(lessonModeName(LessonMode::New)), LessonMode::New);
    QCOMPARE(lessonModeFromName("later"), LessonMode::None);
}

QTEST_GUILESS_MAIN(TestRunRecorder)
#include "tst_runrecorder.moc"
