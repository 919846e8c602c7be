#include "core/session/ProsignNotation.h"

#include <QTest>

using namespace piltrane;

class TestProsignNotation : public QObject
{
    Q_OBJECT

private slots:
    void notations_data();
    void notations();
    void shownNames_data();
    void shownNames();
};

void TestProsignNotation::notations_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QByteArray>("prosign"); // empty: not a prosign
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QByteArray>("echo");

    for (bool english : {false, true}) {
        const char* lang = english ? "en" : "de";
        QTest::addRow("VE %s", lang) << int('%') << english << QByteArray("[VE]") << QByteArray("[VE]")
                                     << QByteArray("[VE]");
        QTest::addRow("AS %s", lang) << int('&') << english << QByteArray("[AS]") << QByteArray("[AS]")
                                     << QByteArray("[AS]");
        QTest::addRow("SK %s", lang) << int('*') << english << QByteArray("[SK]") << QByteArray("[SK]")
                                     << QByteArray("[SK]");
        QTest::addRow("AR %s", lang) << int('+') << english << QByteArray("[AR]") << QByteArray("[AR]")
                                     << QByteArray("[AR]");
        QTest::addRow("capital letter %s", lang)
            << int('D') << english << QByteArray() << QByteArray("D") << QByteArray("d");
    }
    QTest::newRow("KA in German") << int('>') << false << QByteArray("[KA]") << QByteArray("[KA]")
                                  << QByteArray("[KA]");
    QTest::newRow("CT in English") << int('>') << true << QByteArray("[CT]") << QByteArray("[CT]")
                                   << QByteArray("[CT]");
    QTest::newRow("= in German") << int('=') << false << QByteArray() << QByteArray("=") << QByteArray("=");
    QTest::newRow("= logged as BT in English, echoed as =")
        << int('=') << true << QByteArray() << QByteArray("[BT]") << QByteArray("=");
    QTest::newRow("small letter") << int('p') << false << QByteArray() << QByteArray("p") << QByteArray("p");
    QTest::newRow("slash") << int('/') << false << QByteArray() << QByteArray("/") << QByteArray("/");
    QTest::newRow("Z is the last folded capital")
        << int('Z') << false << QByteArray() << QByteArray("Z") << QByteArray("z");
    QTest::newRow("[ after Z is not folded") << int('[') << false << QByteArray() << QByteArray("[") << QByteArray("[");
    QTest::newRow("@ before A is not folded")
        << int('@') << false << QByteArray() << QByteArray("@") << QByteArray("@");
    QTest::newRow("capital umlaut stays capital")
        << 0xC4 << false << QByteArray() << QByteArray("\xC4") << QByteArray("\xC4");
    QTest::newRow("error sign") << int('~') << true << QByteArray() << QByteArray("~") << QByteArray("~");
}

void TestProsignNotation::notations()
{
    QFETCH(int, ch);
    QFETCH(bool, english);
    QFETCH(QByteArray, prosign);
    QFETCH(QByteArray, log);
    QFETCH(QByteArray, echo);

    const auto notation = ProsignNotation(std::uint8_t(ch), english);
    QCOMPARE(notation.has_value(), !prosign.isEmpty());
    if (notation)
        QCOMPARE(*notation, prosign);
    QCOMPARE(LogNotation(std::uint8_t(ch), english), log);
    QCOMPARE(EchoNotation(std::uint8_t(ch), english), echo);
}

// The one name a character has wherever the learner sees it, per interface language.
void TestProsignNotation::shownNames_data()
{
    QTest::addColumn<int>("ch");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");

    QTest::newRow("VE") << int('%') << "[VE]"
                        << "[VE]";
    QTest::newRow("AS") << int('&') << "[AS]"
                        << "[AS]";
    QTest::newRow("SK") << int('*') << "[SK]"
                        << "[SK]";
    QTest::newRow("AR") << int('+') << "[AR]"
                        << "[AR]";
    QTest::newRow("start signal KA, in English CT") << int('>') << "[KA]"
                                                    << "[CT]";
    QTest::newRow("BT is = in German, [BT] in English") << int('=') << "="
                                                        << "[BT]";
    QTest::newRow("error sign as sent") << int('~') << "~"
                                        << "~";
    QTest::newRow("capital kept") << int('Q') << "Q"
                                  << "Q";
    QTest::newRow("small letter") << int('q') << "q"
                                  << "q";
    QTest::newRow("bracket alone") << int('[') << "["
                                   << "[";
    QTest::newRow("umlaut as Unicode") << 0xE4 << QStringLiteral("\u00E4") << QStringLiteral("\u00E4");
    QTest::newRow("Windows-1252 only: euro sign") << 0x80 << QStringLiteral("\u20AC") << QStringLiteral("\u20AC");
}

void TestProsignNotation::shownNames()
{
    QFETCH(int, ch);
    QFETCH(QString, german);
    QFETCH(QString, english);

    QCOMPARE(shownNotation(std::uint8_t(ch), false), german);
    QCOMPARE(shownNotation(std::uint8_t(ch), true), english);
}

QTEST_GUILESS_MAIN(TestProsignNotation)
#include "tst_prosignnotation.moc"
