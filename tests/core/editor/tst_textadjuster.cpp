#include "core/editor/TextAdjuster.h"

#include <QTest>

using namespace piltrane;

class TestTextAdjuster : public QObject
{
    Q_OBJECT

private slots:
    void adjustLine_data();
    void adjustLine();
    void plainCharacters();
    void emptyResultsDropped();
    void stepByStep();
    void givenLinesStayAsTheyWere();
};

void TestTextAdjuster::adjustLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("adjusted");

    QTest::newRow("hyphen") << u"a-b"_qs << u"a = b"_qs;
    QTest::newRow("exclamation mark") << u"x!y"_qs << u"x. y"_qs;
    QTest::newRow("four equal letters") << u"aaaa"_qs << u"aa"_qs;
    QTest::newRow("runs of letters") << u"Kaaaffeeee"_qs << u"Kaaffee"_qs;
    QTest::newRow("line of umlauts") << u"äöüÄÖÜß"_qs << QString();
    QTest::newRow("two hyphens between words") << u"a -- b"_qs << u"a  =  =  b"_qs;
    QTest::newRow("underscore") << u"a_b"_qs << u"a = b"_qs;
    QTest::newRow("semicolon") << u"a;b"_qs << u"a, b"_qs;
    QTest::newRow("tabs and brackets") << u"\t(Hallo) [Welt]\t{x}"_qs << u"Hallo Weltx"_qs;
    QTest::newRow("quotes") << u"\"Ja\", sagte er."_qs << u"Ja,  sagte er. "_qs;
    QTest::newRow("every mark spaced") << u"a,b.c:d=e?f"_qs << u"a, b. c: d = e? f"_qs;
    QTest::newRow("slash and digits stay") << u"5/3 QRV 599"_qs << u"5/3 QRV 599"_qs;
    QTest::newRow("case stays") << u"CQ de DL1ABC"_qs << u"CQ de DL1ABC"_qs;
    QTest::newRow("many spaces shrink to two") << u"a     b"_qs << u"a  b"_qs;
    QTest::newRow("three dots") << u"Nun..."_qs << u"Nun. . "_qs;
    QTest::newRow("exclamation marks shrink first") << u"Hilfe!!!"_qs << u"Hilfe. . "_qs;
    QTest::newRow("three equals signs") << u"a===b"_qs << u"a =  = b"_qs;
    QTest::newRow("three hyphens") << u"a---b"_qs << u"a =  = b"_qs;
    QTest::newRow("inserted space makes a third") << u"a:  b"_qs << u"a:  b"_qs;
    QTest::newRow("space before a comma") << u"a , b"_qs << u"a ,  b"_qs;
    QTest::newRow("only spaces keep two") << u"     "_qs << u"  "_qs;
    QTest::newRow("empty line") << QString() << QString();
    QTest::newRow("no Windows-1252 code: outside the plain set") << u"a→b😀c€Ж"_qs << u"abc"_qs;
    QTest::newRow("controls go") << u"a\u0001b\u007Fc\u00A0d"_qs << u"abcd"_qs;
    QTest::newRow("lone surrogate goes") << u"a"_qs + QChar(0xD800) + u"b"_qs << u"ab"_qs;
}

void TestTextAdjuster::adjustLine()
{
    QFETCH(QString, line);
    QFETCH(QString, adjusted);
    QCOMPARE(piltrane::adjustLine(line), adjusted);
}

void TestTextAdjuster::plainCharacters()
{
    QString plain;
    for (char16_t u = 0; u < 0x3000; ++u) {
        if (isPlainCharacter(QChar(u)))
            plain.append(QChar(u));
    }
    QCOMPARE(plain, u" ,./0123456789:=?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_qs);
}

void TestTextAdjuster::emptyResultsDropped()
{
    const QStringList lines{u"a-b"_qs, u"äöü"_qs, QString(), u"(\t)"_qs, u"x!y"_qs, u"   "_qs};
    QCOMPARE(adjustLines(lines), (QStringList{u"a = b"_qs, u"x. y"_qs, u"  "_qs}));
    QCOMPARE(adjustLines({}), QStringList());
}

void TestTextAdjuster::stepByStep()
{
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines.append(i % 3 == 0 ? u"ÄÖÜ"_qs : u"Zeile-%1!"_qs.arg(i));

    TextAdjuster adjuster(lines);
    QCOMPARE(adjuster.total(), 120);
    QCOMPARE(adjuster.remaining(), 120);
    QVERIFY(adjuster.adjustNext(50));
    QCOMPARE(adjuster.remaining(), 70);
    QVERIFY(adjuster.adjustNext(50));
    QCOMPARE(adjuster.done(), 100);
    QVERIFY(!adjuster.adjustNext(50));
    QCOMPARE(adjuster.remaining(), 0);
    QVERIFY(!adjuster.adjustNext(50));

    const QStringList result = adjuster.takeResult();
    QCOMPARE(result.size(), 80);
    QCOMPARE(result.first(), u"Zeile = 1. "_qs);
    QCOMPARE(result, adjustLines(lines));
}

void TestTextAdjuster::givenLinesStayAsTheyWere()
{
    const QStringList lines{u"eins-zwei"_qs, u"drei!"_qs, u"vier"_qs};
    const QStringList copy = lines;
    TextAdjuster adjuster(lines);
    QVERIFY(adjuster.adjustNext(2));
    // A cancel here drops the adjuster: the text it was given is untouched.
    QCOMPARE(lines, copy);
    QCOMPARE(lines.first(), u"eins-zwei"_qs);
}

QTEST_GUILESS_MAIN(TestTextAdjuster)
#include "tst_textadjuster.moc"
