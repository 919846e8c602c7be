/*
 * Tests BuildRepeatText, which takes the tail of an echo text starting at the space before its
 * previous group and drops the echo's last character. Complete prosign notations such as [AR] are
 * turned into single characters before that drop. The result then gets two extra characters, each
 * drawn from the first four characters of the repeat. Each row scripts the two drawn values and
 * checks the text and the ranges requested.
 */
#include "core/material/RepeatText.h"

#include "ScriptedRandom.h"

#include <QTest>

using namespace piltrane;

class TestRepeatText : public QObject
{
    Q_OBJECT

private slots:
    void build_data();
    void build();
};

void TestRepeatText::build_data()
{
    QTest::addColumn<QByteArray>("echo");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QByteArray>("repeat");
    QTest::addColumn<QList<int>>("ranges");

    // Wherever the repeat has at least four characters, both draws use range 4.
    const QList<int> four{4, 4};
    // "abcde fghij kl" starts its repeat at the space at index 5. Dropping "l" gives " fghij k",
    // value 0 picks ' ' and value 3 picks 'h', giving " fghij k h".
    QTest::newRow("from the space before the previous group")
        << QByteArray("abcde fghij kl") << QList<int>{0, 3} << QByteArray(" fghij k h") << four;
    QTest::newRow("picks from the first four")
        << QByteArray("abcde fghij kl") << QList<int>{1, 2} << QByteArray(" fghij kfg") << four;
    QTest::newRow("no space: the first group of a run")
        << QByteArray("abcdefghijk") << QList<int>{1, 1} << QByteArray(" abcdefghijaa") << four;
    QTest::newRow("one space") << QByteArray("abcde fghijk") << QList<int>{0, 0} << QByteArray(" abcde fghij  ")
                               << four;
    QTest::newRow("second space opens the echo")
        << QByteArray(" abcde fg") << QList<int>{2, 3} << QByteArray("  abcde fab") << four;
    // The notations become "+", ">" and "*" before the last character "d" is dropped, so the draws
    // see " +b>".
    QTest::newRow("prosign notations become characters")
        << QByteArray("x [AR]b[CT] c[SK]d") << QList<int>{1, 2} << QByteArray(" +b> c*+b") << four;
    QTest::newRow("[KA] [VE] [AS]") << QByteArray("q [KA][VE] [AS]e") << QList<int>{1, 2} << QByteArray(" >% &>%")
                                    << four;
    // Only the listed upper-case notations are converted. "[XY]" and "[ar]" stay as written.
    QTest::newRow("other brackets stay") << QByteArray("q [XY]c [ar]d") << QList<int>{0, 1}
                                         << QByteArray(" [XY]c [ar] [") << four;
    // "[AR" has no closing bracket, so it stays literal and the dropped last character is its "R".
    QTest::newRow("bracket too close to the end")
        << QByteArray("q ab [AR") << QList<int>{1, 1} << QByteArray(" ab [Aaa") << four;
    QTest::newRow("a notation cut by the echo start lies outside the text")
        << QByteArray("R] abcde fg") << QList<int>{0, 1} << QByteArray(" abcde f a") << four;
    // "[AR]" becomes one character first, and that character is the one dropped.
    QTest::newRow("the last character is dropped after the notations")
        << QByteArray("aa bb cc[AR]") << QList<int>{0, 0} << QByteArray(" bb cc  ") << four;
    // The repeat " a " has only three characters, so both draws use range 3.
    QTest::newRow("shorter than four: draws from what exists")
        << QByteArray("x a b") << QList<int>{2, 1} << QByteArray(" a  a") << QList<int>{3, 3};
    // An empty echo gives an empty repeat and asks for no draws.
    QTest::newRow("empty echo: nothing to draw from") << QByteArray() << QList<int>{} << QByteArray() << QList<int>{};
}

void TestRepeatText::build()
{
    QFETCH(QByteArray, echo);
    QFETCH(QList<int>, values);
    QFETCH(QByteArray, repeat);
    QFETCH(QList<int>, ranges);
    ScriptedRandom random(values);
    QCOMPARE(BuildRepeatText(echo, random), repeat);
    QCOMPARE(random.ranges, ranges);
    // Every scripted value must lie within the range it was drawn for.
    QCOMPARE(random.outOfRange, 0);
}

QTEST_GUILESS_MAIN(TestRepeatText)
#include "tst_repeattext.moc"
