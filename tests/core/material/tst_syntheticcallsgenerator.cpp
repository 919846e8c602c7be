/*
 * Tests SyntheticCallsGenerator, which builds each call sign from a template chosen at random and
 * then fills in each template character. The scripted rows show the order of draws: one draw over
 * 27 for the template, one over 20 for the suffix, then one per placeholder. Letters use range 26,
 * digits "z" use range 10, and digits "1" use range 9. A long seeded run checks every character
 * against currentTemplate and measures how often each suffix occurs.
 */
#include "core/material/RandomSource.h"
#include "core/material/SyntheticCallsGenerator.h"

#include "GeneratorDriver.h"
#include "ScriptedRandom.h"

#include <QTest>

using namespace piltrane;

class TestSyntheticCallsGenerator : public QObject
{
    Q_OBJECT

private slots:
    void callsign_data();
    void callsign();
    void followsItsTemplate();
};

void TestSyntheticCallsGenerator::callsign_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<QList<int>>("ranges");

    QTest::newRow("template 0, no suffix; B turns Q into D, b keeps it")
        << QList<int>{0, 5, 16, 16, 3, 0, 25} << QByteArray("DQ3AZ ") << QList<int>{27, 20, 26, 26, 10, 26, 26};
    QTest::newRow("template 21 with /p") << QList<int>{21, 0, 1, 2, 0, 3, 9, 4, 5} << QByteArray("BC/AD9EF/p ")
                                         << QList<int>{27, 20, 26, 26, 26, 26, 10, 26, 26};
    QTest::newRow("suffix 1 is /p too") << QList<int>{17, 1, 0, 7, 1, 8} << QByteArray("0H1I/p ")
                                        << QList<int>{27, 20, 10, 26, 10, 26};
    QTest::newRow("suffix 2: none") << QList<int>{26, 2, 25, 25, 0, 0} << QByteArray("ZZ0A ")
                                    << QList<int>{27, 20, 26, 26, 10, 26};
    QTest::newRow("suffix 18: none") << QList<int>{2, 18, 1, 5, 0, 0, 0} << QByteArray("B5AAA ")
                                     << QList<int>{27, 20, 26, 10, 26, 26, 26};
    // A "1" placeholder draws over 9 and adds one, so 0 gives "1" and 8 gives "9". Suffix 19 adds
    // a "/" followed by a digit drawn over 10.
    QTest::newRow("suffix 19: slash and a digit; 1 is a digit from 1")
        << QList<int>{24, 19, 0, 0, 8, 1, 2, 7} << QByteArray("A19BC/7 ") << QList<int>{27, 20, 26, 9, 9, 26, 26, 10};
}

void TestSyntheticCallsGenerator::callsign()
{
    QFETCH(QList<int>, values);
    QFETCH(QByteArray, unit);
    QFETCH(QList<int>, ranges);
    ScriptedRandom random(values);
    SyntheticCallsGenerator generator(random);
    QCOMPARE(driveGenerator(generator, 1).text, unit);
    QCOMPARE(random.ranges, ranges);
    // The script must not be exhausted, which would mean the generator drew more often than the
    // ranges listed.
    QCOMPARE(random.exhausted, 0);
}

void TestSyntheticCallsGenerator::followsItsTemplate()
{
    SeededRandom random(12);
    SyntheticCallsGenerator generator(random);
    int withP = 0, withDigit = 0;
    const int calls = 20000;
    for (int n = 0; n < calls; ++n) {
        QVERIFY(generator.beginUnit());
        // The template includes any suffix, as the size check below shows, so "/p" is checked
        // character by character as literals.
        const QByteArray pattern = generator.currentTemplate();
        QByteArray call;
        while (generator.hasNextChar())
            call.append(generator.nextChar());
        // The call must have exactly one more character than its template: the trailing space.
        QCOMPARE(call.size(), pattern.size() + 1);
        QVERIFY(call.endsWith(' '));
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const char c = call[i];
            switch (pattern[i]) {
            case 'B':
                QVERIFY(c >= 'A' && c <= 'Z' && c != 'Q');
                break;
            case 'b':
                QVERIFY(c >= 'A' && c <= 'Z');
                break;
            case 'z':
                QVERIFY(c >= '0' && c <= '9');
                break;
            case '1':
                QVERIFY(c >= '1' && c <= '9');
                break;
            default:
                QCOMPARE(c, pattern[i]);
            }
        }
        // "/p " also has a "/" third from the end, so it is counted first. Only the remaining
        // calls with a slash there count as digit suffixes.
        if (call.endsWith("/p "))
            ++withP;
        else if (call.size() > 3 && call[call.size() - 3] == '/')
            ++withDigit;
    }
    // Over 20000 calls the shares must lie within one point of 10 % and 5 %. This matches two of
    // the 20 suffix values giving "/p" (0 and 1 above) and one giving a digit (19).
    QVERIFY2(qAbs(double(withP) / calls - 0.10) < 0.01, qPrintable(QString::number(withP)));
    QVERIFY2(qAbs(double(withDigit) / calls - 0.05) < 0.01, qPrintable(QString::number(withDigit)));
}

QTEST_GUILESS_MAIN(TestSyntheticCallsGenerator)
#include "tst_syntheticcallsgenerator.moc"
