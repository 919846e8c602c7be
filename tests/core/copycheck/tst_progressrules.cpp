/*
 * Checks two rules that steer practice. The first decides when to advise the next lesson from the
 * newest accuracies. The second decides which characters to drill, in what order and with what
 * weights, from each character's sent and right counts. Table rows supply a lesson, a mode and
 * accuracies, or a set of tallies, and compare the advice or the ordered characters and weights.
 */
#include "core/copycheck/ProgressRules.h"

#include <QTest>

#include <optional>

using namespace piltrane;

// Registered so that LessonMode and CharacterStatistics can serve as QTest data columns.
Q_DECLARE_METATYPE(LessonMode)
Q_DECLARE_METATYPE(CharacterStatistics)

namespace {

struct Sent
{
    char character;
    int sent;
    int right;
};

// Builds statistics from (character, sent, right) triples through addTally.
CharacterStatistics statistics(std::initializer_list<Sent> figures)
{
    CharacterStatistics stats;
    for (const Sent& f : figures)
        stats.addTally(static_cast<std::uint8_t>(f.character), {f.sent, f.right});
    return stats;
}

QByteArray characters(const std::vector<WeakCharacter>& weak)
{
    QByteArray out;
    for (const WeakCharacter& w : weak)
        out += char(w.character);
    return out;
}

QList<int> weights(const std::vector<WeakCharacter>& weak)
{
    QList<int> out;
    for (const WeakCharacter& w : weak)
        out += w.weight;
    return out;
}

} // namespace

class TestProgressRules : public QObject
{
    Q_OBJECT

private slots:
    void lessonAdvice_data();
    void lessonAdvice();
    void weakCharacters_data();
    void weakCharacters();
};

void TestProgressRules::lessonAdvice_data()
{
    QTest::addColumn<int>("lesson");
    QTest::addColumn<LessonMode>("mode");
    QTest::addColumn<QList<double>>("accuracies"); // newest first
    QTest::addColumn<int>("advised");              // 0: none

    // The rows fit this rule: advise lesson + 1 when the newest three accuracies are each at least
    // 90, in UpTo or New mode. 89.99 fails, 90 passes, and older runs are ignored. Fewer than
    // three runs give no advice.
    QTest::newRow("three good runs") << 4 << LessonMode::UpTo << QList<double>{95, 90, 99.5} << 5;
    QTest::newRow("new-characters mode counts too") << 1 << LessonMode::New << QList<double>{100, 100, 100} << 2;
    QTest::newRow("an older weak run does not matter") << 4 << LessonMode::UpTo << QList<double>{95, 92, 91, 40} << 5;
    QTest::newRow("one of the three just below") << 4 << LessonMode::UpTo << QList<double>{95, 89.99, 99} << 0;
    QTest::newRow("newest run weak") << 4 << LessonMode::UpTo << QList<double>{50, 95, 95, 95} << 0;
    QTest::newRow("only two runs") << 4 << LessonMode::UpTo << QList<double>{100, 100} << 0;
    QTest::newRow("no run") << 4 << LessonMode::UpTo << QList<double>{} << 0;
    // 17 is the last lesson that leads on; lessons 18 and 19 get no advice even with perfect runs.
    QTest::newRow("lesson 17 leads to 18") << 17 << LessonMode::UpTo << QList<double>{90, 90, 90} << 18;
    QTest::newRow("none past 18") << 18 << LessonMode::UpTo << QList<double>{100, 100, 100} << 0;
    QTest::newRow("all characters") << 19 << LessonMode::UpTo << QList<double>{100, 100, 100} << 0;
    QTest::newRow("no lesson mode") << 4 << LessonMode::None << QList<double>{100, 100, 100} << 0;
}

void TestProgressRules::lessonAdvice()
{
    QFETCH(int, lesson);
    QFETCH(LessonMode, mode);
    QFETCH(QList<double>, accuracies);
    QFETCH(int, advised);

    const std::optional<int> advice =
        nextLessonAdvice(lesson, mode, std::vector<double>(accuracies.begin(), accuracies.end()));
    QCOMPARE(advice.value_or(0), advised);
}

void TestProgressRules::weakCharacters_data()
{
    QTest::addColumn<CharacterStatistics>("figures");
    QTest::addColumn<QByteArray>("characters");
    QTest::addColumn<QList<int>>("weights");

    // Characters with errors come first by error rate: b, half wrong, then d, a tenth wrong. The
    // list is filled up to five with error-free characters in order of how often they were sent: a
    // 10, e 8, c 4. f and g are left out, and fillers weigh 1.
    QTest::newRow("few with errors, filled up to five")
        << statistics({{'a', 10, 10}, {'b', 10, 5}, {'c', 4, 4}, {'d', 10, 9}, {'e', 8, 8}, {'f', 2, 2}, {'g', 1, 1}})
        << QByteArray("bdaec") << QList<int>{5, 1, 1, 1, 1};
    // The weight grows with the error rate: 1.0 gives 10, 0.25 gives 3 and 0.01 gives 1, never
    // below 1.
    QTest::newRow("never right weighs most")
        << statistics({{'q', 3, 0}, {'x', 4, 3}, {'y', 100, 99}}) << QByteArray("qxy") << QList<int>{10, 3, 1};
    // k, with 1 error in 20, would be the eleventh character with errors and is dropped.
    QTest::newRow("at most ten with errors") << statistics({{'a', 10, 0},
                                                            {'b', 10, 1},
                                                            {'c', 10, 2},
                                                            {'d', 10, 3},
                                                            {'e', 10, 4},
                                                            {'f', 10, 5},
                                                            {'g', 10, 6},
                                                            {'h', 10, 7},
                                                            {'i', 10, 8},
                                                            {'j', 10, 9},
                                                            {'k', 20, 19}})
                                             << QByteArray("abcdefghij") << QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    // Both have an error rate of 0.5, so the tie goes to n, sent 8 times against 4.
    QTest::newRow("equal rates: more often sent first")
        << statistics({{'m', 4, 2}, {'n', 8, 4}}) << QByteArray("nm") << QList<int>{5, 5};
    QTest::newRow("nothing sent") << CharacterStatistics{} << QByteArray() << QList<int>{};
}

void TestProgressRules::weakCharacters()
{
    QFETCH(CharacterStatistics, figures);
    QFETCH(QByteArray, characters);
    QFETCH(QList<int>, weights);

    const std::vector<WeakCharacter> weak = piltrane::weakCharacters(figures);
    QCOMPARE(::characters(weak), characters);
    QCOMPARE(::weights(weak), weights);
    // Each entry's errorRate must match its own tally.
    for (const WeakCharacter& w : weak)
        QCOMPARE(w.errorRate, figures.tally(w.character).errorRate());
}

QTEST_GUILESS_MAIN(TestProgressRules)
#include "tst_progressrules.moc"
