#include "core/session/EchoLine.h"

#include <QTest>

using namespace piltrane;

class TestEchoLine : public QObject
{
    Q_OBJECT

private slots:
    void append_data();
    void append();
    void modeFromTriState_data();
    void modeFromTriState();
    void panelText_data();
    void panelText();
};

void TestEchoLine::append_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray forty = QByteArray("0123456789").repeated(4);
    QTest::newRow("empty") << QByteArrayList{} << QByteArray();
    QTest::newRow("short line kept") << QByteArrayList{"ab", " ", "[AR]"} << QByteArray("ab [AR]");
    QTest::newRow("exactly forty kept") << QByteArrayList{forty} << forty;
    QTest::newRow("forty-first drops the oldest") << QByteArrayList{forty, "x"} << forty.mid(1) + "x";
    QTest::newRow("notation across the limit drops four")
        << QByteArrayList{forty.left(38), "[SK]"} << forty.mid(2, 36) + "[SK]";
    QTest::newRow("an old notation is cut like any text")
        << QByteArrayList{"[VE]", forty.left(38)} << QByteArray("E]") + forty.left(38);
}

void TestEchoLine::append()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QByteArray, expected);
    EchoLine line;
    for (const QByteArray& piece : pieces) {
        line.append(piece);
        QVERIFY(line.text().size() <= EchoLine::MaxLength);
    }
    QCOMPARE(line.text(), expected);
}

void TestEchoLine::modeFromTriState_data()
{
    QTest::addColumn<piltrane::TriState>("state");
    QTest::addColumn<int>("mode");
    QTest::newRow("unchecked: off") << TriState::Unchecked << int(EchoMode::Off);
    QTest::newRow("checked: per character") << TriState::Checked << int(EchoMode::PerCharacter);
    QTest::newRow("grayed: per word") << TriState::Greyed << int(EchoMode::PerWord);
}

void TestEchoLine::modeFromTriState()
{
    QFETCH(piltrane::TriState, state);
    QFETCH(int, mode);
    QCOMPARE(int(EchoModeFromTriState(state)), mode);
}

void TestEchoLine::panelText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("off, German") << int(EchoMode::Off) << false << QByteArray(" -- GESPERRT -- ");
    QTest::newRow("off, English") << int(EchoMode::Off) << true << QByteArray(" -- DISABLED -- ");
    QTest::newRow("per character shows the line") << int(EchoMode::PerCharacter) << false << QByteArray("vvv de");
    QTest::newRow("per word clears the panel") << int(EchoMode::PerWord) << true << QByteArray();
}

void TestEchoLine::panelText()
{
    QFETCH(int, mode);
    QFETCH(bool, english);
    QFETCH(QByteArray, expected);
    EchoLine line;
    line.append("vvv de");
    QCOMPARE(EchoPanelText(EchoMode(mode), line, english), expected);
}

QTEST_GUILESS_MAIN(TestEchoLine)
#include "tst_echoline.moc"
