#include "core/keying/MorseTable.h"

#include <QTest>

using namespace piltrane;

class TestMorseTable : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data();
    void patterns();
    void lowerCaseSharesUpperCase();
    void counts();
    void startSignalIsKa();
    void patternKeepsAtMostEightSymbols();
};

void TestMorseTable::patterns_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("code 0 is empty") << 0 << "";
    QTest::newRow("A") << int('A') << ".-";
    QTest::newRow("a") << int('a') << ".-";
    QTest::newRow("Z") << int('Z') << "--..";
    QTest::newRow("0") << int('0') << "-----";
    QTest::newRow("9") << int('9') << "----.";
    QTest::newRow("! as full stop") << int('!') << ".-.-.-";
    QTest::newRow("full stop") << int('.') << ".-.-.-";
    QTest::newRow("space is a word gap") << 0x20 << " ";
    QTest::newRow("0x13 is a word gap") << 0x13 << " ";
    QTest::newRow("CR is a word gap") << 0x0D << " ";
    QTest::newRow("LF has no sign") << 0x0A << "";
    QTest::newRow("# error sign") << int('#') << "........";
    QTest::newRow("~ error sign") << int('~') << "........";
    QTest::newRow("+ AR") << int('+') << ".-.-.";
    QTest::newRow("= BT") << int('=') << "-...-";
    QTest::newRow("_ as =") << int('_') << "-...-";
    QTest::newRow("< as (") << int('<') << "-.--.";
    QTest::newRow("{ as (") << int('{') << "-.--.";
    QTest::newRow("backslash as /") << int('\\') << "-..-.";
    QTest::newRow("grave as apostrophe") << int('`') << ".----.";
    QTest::newRow("at sign") << int('@') << ".--.-.";
    QTest::newRow("^ has no sign") << int('^') << "";
    QTest::newRow("pound has no sign") << 0xA3 << "";
    QTest::newRow("sz 1252") << 0xDF << "...+...";
    QTest::newRow("sz 437 at 0xE1") << 0xE1 << "...+...";
    QTest::newRow("ae 1252") << 0xE4 << ".-.-";
    QTest::newRow("Ae 437") << 0x8E << ".-.-";
    QTest::newRow("oe 437") << 0x94 << "---.";
    QTest::newRow("Ue 1252") << 0xDC << "..--";
    QTest::newRow("thorn 861") << 0x8D << ".--..";
    QTest::newRow("n tilde 437") << 0xA4 << "--.--";
    QTest::newRow("0xA9") << 0xA9 << "----";
    QTest::newRow("eth") << 0xF0 << "..--.";
    QTest::newRow("o slash") << 0xF8 << "---.";
    QTest::newRow("DEL") << 0x7F << "";
}

void TestMorseTable::patterns()
{
    QFETCH(int, code);
    QFETCH(QString, pattern);
    const MorseTable table;
    QCOMPARE(QString::fromLatin1(table[std::uint8_t(code)].view()), pattern);
}

void TestMorseTable::lowerCaseSharesUpperCase()
{
    const MorseTable table;
    for (int c = 'A'; c <= 'Z'; ++c)
        QVERIFY2(table[std::uint8_t(c)] == table[std::uint8_t(c + 32)], qPrintable(QString(QChar(c))));
}

void TestMorseTable::counts()
{
    const MorseTable table;
    int nonEmpty = 0;
    int withSpace = 0;
    for (int c = 0; c < 256; ++c) {
        const MorsePattern& p = table[std::uint8_t(c)];
        if (!p.empty()) {
            ++nonEmpty;
            QVERIFY2(p.at(1) != '+', qPrintable(QString::number(c)));
        }
        if (p.view().contains(' '))
            ++withSpace;
    }
    QCOMPARE(nonEmpty, 140);
    QCOMPARE(withSpace, 3);
}

void TestMorseTable::startSignalIsKa()
{
    const MorseTable table;
    QCOMPARE(table[StartSignalChar].view().toByteArray(), QByteArray("-.-.-"));
    QCOMPARE(table[EndOfMessageChar].view().toByteArray(), QByteArray(".-.-."));
}

void TestMorseTable::patternKeepsAtMostEightSymbols()
{
    const MorsePattern p("........--");
    QCOMPARE(p.length(), 8);
    QCOMPARE(p.view().toByteArray(), QByteArray("........"));
}

QTEST_GUILESS_MAIN(TestMorseTable)
#include "tst_morsetable.moc"
