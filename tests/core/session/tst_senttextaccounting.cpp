#include "core/session/SentTextAccounting.h"

#include "core/session/CountWeights.h"

#include <QTest>

using namespace piltrane;

namespace {

constexpr int None = -1;

/// The accounting as a run drives it: HandOver accounts and then places the next character, the end
/// of the run accounts twice. Time is virtual.
struct Rig
{
    VirtualClock clock;
    CountWeights weights;
    SentTextAccounting accounting{clock, weights};

    std::uint8_t CurrentChar = 0;
    Nanos SessionStart{0};
    int setSpeed = 45;
    int EffectiveSpeed = 45;
    bool english = false;
    bool wpm = false;

    int calls = 0;
    std::optional<InfoFigures> lastInfo;
    QByteArrayList outputs;
    QList<int> speeds;

    AccountingStep account()
    {
        ++calls;
        const AccountingStep step =
            accounting.AccountChar({CurrentChar, SessionStart, setSpeed, EffectiveSpeed, english, wpm});
        if (step.info)
            lastInfo = step.info;
        if (step.output)
            outputs.append(*step.output);
        if (step.EffectiveSpeed) {
            speeds.append(*step.EffectiveSpeed);
            EffectiveSpeed = *step.EffectiveSpeed;
        }
        return step;
    }

    void handOver(char c)
    {
        account();
        CurrentChar = std::uint8_t(c);
    }

    void endOfRun()
    {
        account();
        account();
    }

    /// Hands `text` over one character every `stepMs`, then ends the run one step later.
    void run(const QByteArray& text, int stepMs)
    {
        for (char c : text) {
            clock.advanceBy(millis(stepMs));
            handOver(c);
        }
        clock.advanceBy(millis(stepMs));
        endOfRun();
    }

    QByteArray logText() const { return accounting.log().text(); }
    QByteArray echoText() const { return accounting.echoLine().text(); }
};

} // namespace

class TestSentTextAccounting : public QObject
{
    Q_OBJECT

private slots:
    void firstCallShowsNothing();
    void counters_data();
    void counters();
    void logAndEcho_data();
    void logAndEcho();
    void echoModes_data();
    void echoModes();
    void echoLineKeepsTheLastForty();
    void speedVariesAtWordGaps_data();
    void speedVariesAtWordGaps();
    void durationReached_data();
    void durationReached();
    void wordGapRefreshesElapsed();
    void abortDropsThePreviousChar();
    void resetForRunKeepsTheLog();
};

void TestSentTextAccounting::firstCallShowsNothing()
{
    Rig rig;
    rig.accounting.selectEchoMode(EchoMode::PerCharacter, false);
    rig.clock.advanceBy(millis(500));
    const AccountingStep step = rig.account();
    QVERIFY(!step.info);
    QVERIFY(!step.EffectiveSpeed);
    QVERIFY(!step.output);
    QCOMPARE(rig.accounting.log().position(), 0);
    QCOMPARE(rig.accounting.CharCount(), 0);
}

void TestSentTextAccounting::counters_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<int>("startMs");
    QTest::addColumn<int>("pauseAfter"); // hand-overs before a pause; None: no pause
    QTest::addColumn<bool>("wpm");
    QTest::addColumn<int>("charCount");
    QTest::addColumn<int>("groupCount");
    QTest::addColumn<int>("shownGroups"); // the Info box's group figure with the last character
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("speed");

    // The last character is counted at the end of the run, one step after the last hand-over.
    QTest::newRow("two letter groups: 10 and 2, 46 lpm over 13 s")
        << QByteArray("abcde fghij ") << 1000 << 0 << None << false << 10 << 2 << 1 << 13 << 46;
    QTest::newRow("same in words per minute: 9")
        << QByteArray("abcde fghij ") << 1000 << 0 << None << true << 10 << 2 << 1 << 13 << 9;
    QTest::newRow("a pause does not count once the start is shifted")
        << QByteArray("abcde fghij ") << 1000 << 0 << 6 << false << 10 << 2 << 1 << 13 << 46;
    QTest::newRow("one group of digits: 10 and 1")
        << QByteArray("12345 ") << 1000 << 0 << None << false << 10 << 1 << 0 << 7 << 86;
    QTest::newRow("time counts from SessionStart")
        << QByteArray("abcde ") << 1000 << 2000 << None << false << 5 << 1 << 0 << 5 << 60;
    QTest::newRow("half a second rounds up") << QByteArray("a") << 1250 << 0 << None << false << 1 << 0 << 0 << 3 << 24;
    QTest::newRow("2.5 letters per minute round up to 3")
        << QByteArray("a") << 12000 << 0 << None << false << 1 << 0 << 0 << 24 << 3;
    QTest::newRow("no actual speed at zero elapsed time")
        << QByteArray("a") << 1000 << 2000 << None << false << 1 << 0 << 0 << 0 << None;
    QTest::newRow("a line end is neither a group nor a character")
        << QByteArray("ab\rcd ") << 1000 << 0 << None << false << 4 << 1 << 0 << 7 << 34;
    QTest::newRow("VE one, = + ? two each")
        << QByteArray("%=+? ") << 1000 << 0 << None << false << 7 << 1 << 0 << 6 << 70;
    QTest::newRow("spaces alone count groups only")
        << QByteArray("a  ") << 1000 << 0 << None << false << 1 << 2 << 0 << 3 << 20;
}

void TestSentTextAccounting::counters()
{
    QFETCH(QByteArray, text);
    QFETCH(int, stepMs);
    QFETCH(int, startMs);
    QFETCH(int, pauseAfter);
    QFETCH(bool, wpm);
    QFETCH(int, charCount);
    QFETCH(int, groupCount);
    QFETCH(int, shownGroups);
    QFETCH(int, seconds);
    QFETCH(int, speed);

    Rig rig;
    rig.wpm = wpm;
    rig.SessionStart = millis(startMs);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == pauseAfter) {
            // Pause and Continue as the driver does them: a long pause, then the start shifted past it.
            const Nanos pauseElapsed = rig.clock.now() - rig.SessionStart;
            rig.clock.advanceBy(millis(100000));
            rig.SessionStart = rig.clock.now() - pauseElapsed;
        }
        rig.clock.advanceBy(millis(stepMs));
        rig.handOver(text[i]);
    }
    rig.clock.advanceBy(millis(stepMs));
    rig.endOfRun();

    QCOMPARE(rig.accounting.CharCount(), charCount);
    QCOMPARE(rig.accounting.GroupCount(), groupCount);
    QVERIFY(rig.lastInfo);
    QCOMPARE(rig.lastInfo->CharCount, charCount);
    QCOMPARE(rig.lastInfo->GroupCount, shownGroups);
    QCOMPARE(rig.lastInfo->seconds, seconds);
    QCOMPARE(rig.lastInfo->actualSpeed.value_or(None), speed);
}

void TestSentTextAccounting::logAndEcho_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("echo");

    QTest::newRow("English: BT and CT logged, = and CT echoed")
        << QByteArray("a=b> ") << true << QByteArray("a[BT]b[CT] ") << QByteArray("a=b[CT] ");
    QTest::newRow("German: = and KA") << QByteArray("a=b> ") << false << QByteArray("a=b[KA] ")
                                      << QByteArray("a=b[KA] ");
    QTest::newRow("callsign logged in upper case, echoed in lower case")
        << QByteArray("DL1ABC/p ") << false << QByteArray("DL1ABC/p ") << QByteArray("dl1abc/p ");
    QTest::newRow("a line end of a file is a space")
        << QByteArray("ab\rcd ") << false << QByteArray("ab cd ") << QByteArray("ab cd ");
    QTest::newRow("LF, 0x13 and code 0 leave no trace")
        << QByteArray("a\n\x13\0b ", 6) << false << QByteArray("ab ") << QByteArray("ab ");
    QTest::newRow("end of message sign") << QByteArray("k +") << false << QByteArray("k [AR]") << QByteArray("k [AR]");
}

void TestSentTextAccounting::logAndEcho()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, english);
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, echo);

    Rig rig;
    rig.english = english;
    rig.run(text, 200);
    QCOMPARE(rig.logText(), log);
    QCOMPARE(rig.echoText(), echo);
}

void TestSentTextAccounting::echoModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shownAtOnce");
    QTest::addColumn<QByteArrayList>("outputs");
    QTest::addColumn<QByteArray>("echo"); // the line is built in every mode

    QTest::newRow("off: the panel keeps its notice")
        << int(EchoMode::Off) << QByteArray("ab cd ") << QByteArray(" -- GESPERRT -- ") << QByteArrayList{}
        << QByteArray("ab cd ");
    QTest::newRow("per character") << int(EchoMode::PerCharacter) << QByteArray("ab cd ") << QByteArray()
                                   << QByteArrayList{"a", "ab", "ab ", "ab c", "ab cd", "ab cd "}
                                   << QByteArray("ab cd ");
    QTest::newRow("per word: the completed word without its space")
        << int(EchoMode::PerWord) << QByteArray("ab cd ") << QByteArray() << QByteArrayList{"ab", "ab cd"}
        << QByteArray("ab cd ");
    QTest::newRow("per word: a notation is part of its word")
        << int(EchoMode::PerWord) << QByteArray("r + k ") << QByteArray() << QByteArrayList{"r", "r [AR]", "r [AR] k"}
        << QByteArray("r [AR] k ");
    // The word shows when the next real space is accounted.
    QTest::newRow("per word: a line end shows no word")
        << int(EchoMode::PerWord) << QByteArray("ab\rcd ") << QByteArray() << QByteArrayList{"ab cd"}
        << QByteArray("ab cd ");
}

void TestSentTextAccounting::echoModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shownAtOnce);
    QFETCH(QByteArrayList, outputs);
    QFETCH(QByteArray, echo);

    Rig rig;
    QCOMPARE(rig.accounting.selectEchoMode(EchoMode(mode), false), shownAtOnce);
    QCOMPARE(rig.accounting.echoMode(), EchoMode(mode));
    rig.run(text, 200);
    QCOMPARE(rig.outputs, outputs);
    QCOMPARE(rig.echoText(), echo);
}

void TestSentTextAccounting::echoLineKeepsTheLastForty()
{
    Rig rig;
    rig.accounting.selectEchoMode(EchoMode::PerCharacter, false);
    const QByteArray text = QByteArray("ABCDEFGHIJ").repeated(4) + "KLMN*";
    rig.run(text, 100);
    const QByteArray expected = QByteArray("abcdefghij").repeated(4).mid(8) + "klmn[SK]";
    QCOMPARE(expected.size(), 40);
    QCOMPARE(rig.echoText(), expected);
    QCOMPARE(rig.outputs.last(), expected);
    for (const QByteArray& shown : rig.outputs)
        QVERIFY(shown.size() <= 40);
}

void TestSentTextAccounting::speedVariesAtWordGaps_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("speeds");

    // "abc def " every 20 s, 45 lpm to 90 in 60 s: the sequencer takes the first space at the hand-over
    // of 100 s, the second at the end of the run, 180 s, which accounts twice.
    QTest::newRow("off") << int(SpeedVariationMode::Off) << QList<int>{};
    QTest::newRow("once: target at 100 s, then left alone") << int(SpeedVariationMode::Once) << QList<int>{90};
    QTest::newRow("continuous: falling at 100 s, at the target at 180 s")
        << int(SpeedVariationMode::Continuous) << QList<int>{60, 90, 90};
}

void TestSentTextAccounting::speedVariesAtWordGaps()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, speeds);

    Rig rig;
    rig.accounting.speedVariation().setMode(SpeedVariationMode(mode));
    rig.accounting.speedVariation().setTarget(90);
    rig.accounting.speedVariation().setPeriod(60);
    rig.run("abc def ", 20000);
    QCOMPARE(rig.speeds, speeds);
}

void TestSentTextAccounting::durationReached_data()
{
    QTest::addColumn<int>("accountedAtMs");
    QTest::addColumn<int>("laterMs"); // time that passes without accounting
    QTest::addColumn<bool>("reached");

    QTest::newRow("59.999 s of 60") << 59999 << 0 << false;
    QTest::newRow("60 s of 60") << 60000 << 0 << true;
    QTest::newRow("time after the last accounting is not seen") << 59000 << 5000 << false;
}

void TestSentTextAccounting::durationReached()
{
    QFETCH(int, accountedAtMs);
    QFETCH(int, laterMs);
    QFETCH(bool, reached);

    Rig rig;
    rig.handOver('a');
    rig.handOver('b');
    rig.clock.advanceTo(millis(accountedAtMs));
    rig.handOver('c');
    QCOMPARE(rig.accounting.Elapsed(), millis(accountedAtMs));
    rig.clock.advanceBy(millis(laterMs));
    QCOMPARE(rig.accounting.durationReached(60), reached);

    rig.accounting.resetElapsed();
    QVERIFY(!rig.accounting.durationReached(60));
}

void TestSentTextAccounting::wordGapRefreshesElapsed()
{
    // A space taken after a control code counts nothing, but the run's time is still brought up to date.
    Rig rig;
    rig.handOver('\n');
    rig.handOver(' ');
    rig.clock.advanceTo(millis(61000));
    const AccountingStep step = rig.account();
    QVERIFY(!step.info);
    QCOMPARE(rig.accounting.Elapsed(), millis(61000));
    QVERIFY(rig.accounting.durationReached(60));
}

void TestSentTextAccounting::abortDropsThePreviousChar()
{
    Rig rig;
    rig.run("ab ", 500);
    rig.accounting.resetForRun();
    rig.CurrentChar = 0;
    rig.handOver('x');
    rig.handOver('y');
    // Abort: the character just completed is not accounted, the wait accounts once more.
    rig.CurrentChar = 0;
    rig.accounting.setPreviousChar(0);
    rig.account();
    QCOMPARE(rig.accounting.CharCount(), 0);
    QCOMPARE(rig.logText(), QByteArray("ab "));
}

void TestSentTextAccounting::resetForRunKeepsTheLog()
{
    Rig rig;
    rig.run("ab ", 500);
    QCOMPARE(rig.accounting.CharCount(), 2);
    rig.accounting.resetForRun();
    QCOMPARE(rig.accounting.CharCount(), 0);
    QCOMPARE(rig.accounting.GroupCount(), 0);
    QCOMPARE(rig.accounting.PreviousChar(), std::uint8_t(0));
    QVERIFY(rig.accounting.echoLine().text().isEmpty());

    rig.accounting.log().separateRun();
    rig.CurrentChar = 0;
    rig.run("c ", 500);
    QCOMPARE(rig.logText(), QByteArray("ab \r\n\r\nc "));
    QCOMPARE(rig.echoText(), QByteArray("c "));
    QCOMPARE(rig.accounting.CharCount(), 1);
}

QTEST_GUILESS_MAIN(TestSentTextAccounting)
#include "tst_senttextaccounting.moc"
