#include "core/editor/TextAdjuster.h"

#include <QTest>

using namespace piltrane;
using namespace Qt::StringLiterals;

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

    QTest::newRow("hyphen") << u"a-b"_s << u"a = b"_s;
    QTest::newRow("exclamation mark") << u"x!y"_s << u"x. y"_s;
    QTest::newRow("four equal letters") << u"aaaa"_s << u"aa"_s;
    QTest::newRow("runs of letters") << u"Kaaaffeeee"_s << u"Kaaffee"_s;
    QTest::newRow("line of umlauts") << u"äöüÄÖÜß"_s << QString();
    QTest::newRow("two hyphens between words") << u"a -- b"_s << u"a  =  =  b"_s;
    QTest::newRow("underscore") << u"a_b"_s << u"a = b"_s;
    QTest::newRow("semicolon") << u"a;b"_s << u"a, b"_s;
    QTest::newRow("tabs and brackets") << u"\t(Hallo) [Welt]\t{x}"_s << u"Hallo Weltx"_s;
    QTest::newRow("quotes") << u"\"Ja\", sagte er."_s << u"Ja,  sagte er. "_s;
    QTest::newRow("every mark spaced") << u"a,b.c:d=e?f"_s << u"a, b. c: d = e? f"_s;
    QTest::newRow("slash and digits stay") << u"5/3 QRV 599"_s << u"5/3 QRV 599"_s;
    QTest::newRow("case stays") << u"CQ de DL1ABC"_s << u"CQ de DL1ABC"_s;
    QTest::newRow("many spaces shrink to two") << u"a     b"_s << u"a  b"_s;
    QTest::newRow("three dots") << u"Nun..."_s << u"Nun. . "_s;
    QTest::newRow("exclamation marks shrink first") << u"Hilfe!!!"_s << u"Hilfe. . "_s;
    QTest::newRow("three equals signs") << u"a===b"_s << u"a =  = b"_s;
    QTest::newRow("three hyphens") << u"a---b"_s << u"a =  = b"_s;
    QTest::newRow("inserted space makes a third") << u"a:  b"_s << u"a:  b"_s;
    QTest::newRow("space before a comma") << u"a , b"_s << u"a ,  b"_s;
    QTest::newRow("only spaces keep two") << u"     "_s << u"  "_s;
    QTest::newRow("empty line") << QString() << QString();
    QTest::newRow("no Windows-1252 code: outside the plain set") << u"a→b😀c€Ж"_s << u"abc"_s;
    QTest::newRow("controls go") << u"a\u0001b\u007Fc\u00A0d"_s << u"abcd"_s;
    QTest::newRow("lone surrogate goes") << u"a"_s + QChar(0xD800) + u"b"_s << u"ab"_s;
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
    QCOMPARE(plain, u" ,./0123456789:=?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s);
}

void TestTextAdjuster::emptyResultsDropped()
{
    const QStringList lines{u"a-b"_s, u"äöü"_s, QString(), u"(\t)"_s, u"x!y"_s, u"   "_s};
    QCOMPARE(adjustLines(lines), (QStringList{u"a = b"_s, u"x. y"_s, u"  "_s}));
    QCOMPARE(adjustLines({}), QStringList());
}

void TestTextAdjuster::stepByStep()
{
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines.append(i % 3 == 0 ? u"ÄÖÜ"_s : u"Zeile-%1!"_s.arg(i));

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
    QCOMPARE(result.first(), u"Zeile = 1. "_s);
    QCOMPARE(result, adjustLines(lines));
}

void TestTextAdjuster::givenLinesStayAsTheyWere()
{
    const QStringList lines{u"eins-zwei"_s, u"drei!"_s, u"vier"_s};
    const QStringList copy = lines;
    TextAdjuster adjuster(lines);
    QVERIFY(adjuster.adjustNext(2));
    // A cancel here drops the adjuster: the text it was given is untouched.
    QCOMPARE(lines, copy);
    QCOMPARE(lines.first(), u"eins-zwei"_s);
}

QTEST_GUILESS_MAIN(TestTextAdjuster)
#include "tst_textadjuster.moc"
