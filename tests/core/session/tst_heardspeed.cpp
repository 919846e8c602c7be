#include "core/session/HeardSpeed.h"

#include "core/session/PracticeModel.h"
#include "core/text/TextResources.h"

#include <QTest>

using namespace piltrane;

class TestHeardSpeed : public QObject
{
    Q_OBJECT

private slots:
    void sentenceFollowsSpeedsUnitAndLanguage_data();
    void sentenceFollowsSpeedsUnitAndLanguage();
};

void TestHeardSpeed::sentenceFollowsSpeedsUnitAndLanguage_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("farnsworth");
    QTest::addColumn<int>("farnsworthSpeed");
    QTest::addColumn<bool>("wpm");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("whereStart");

    const QString farnsworthEn =
        QStringLiteral("Character speed: the standard Farnsworth speed on the Preferences page");
    const QString farnsworthDe = QStringLiteral("Zeichentempo: die Farnsworth-Grundeinstellung");
    const QString speedEn = QStringLiteral("Speed: in the control column.");

    QTest::newRow("Farnsworth 20 over 10, WpM, English")
        << 50 << true << 100 << true << true << "Characters at 20 WpM, spaced for 10 WpM" << farnsworthEn;
    QTest::newRow("Farnsworth 20 over 10, LpM, English")
        << 50 << true << 100 << false << true << "Characters at 100 LpM, spaced for 50 LpM" << farnsworthEn;
    QTest::newRow("Farnsworth 20 over 10, WpM, German")
        << 50 << true << 100 << true << false << "Zeichen mit 20 WpM, Pausen für 10 WpM" << farnsworthDe;
    QTest::newRow("Farnsworth 20 over 10, BpM, German")
        << 50 << true << 100 << false << false << "Zeichen mit 100 BpM, Pausen für 50 BpM" << farnsworthDe;
    QTest::newRow("the standard 12 over 5 WpM, English")
        << 25 << true << 60 << true << true << "Characters at 12 WpM, spaced for 5 WpM" << farnsworthEn;
    QTest::newRow("set speed above the character speed: nothing stretched")
        << 125 << true << 60 << true << true << "Characters and spacing at 25 WpM" << farnsworthEn;
    QTest::newRow("equal speeds: nothing stretched, German BpM")
        << 60 << true << 60 << false << false << "Zeichen und Pausen mit 60 BpM" << farnsworthDe;
    QTest::newRow("alike in whole WpM: the plain speed")
        << 60 << true << 61 << true << true << "Characters and spacing at 12 WpM" << farnsworthEn;
    QTest::newRow("alike in whole WpM, apart in LpM")
        << 60 << true << 61 << false << true << "Characters at 61 LpM, spaced for 60 LpM" << farnsworthEn;
    QTest::newRow("Farnsworth off, WpM, English")
        << 50 << false << 100 << true << true << "Characters and spacing at 10 WpM" << speedEn;
    QTest::newRow("Farnsworth off, BpM, German")
        << 50 << false << 100 << false << false << "Zeichen und Pausen mit 50 BpM"
        << QStringLiteral("Tempo: in der Bedienleiste.");
}

void TestHeardSpeed::sentenceFollowsSpeedsUnitAndLanguage()
{
    QFETCH(int, speed);
    QFETCH(bool, farnsworth);
    QFETCH(int, farnsworthSpeed);
    QFETCH(bool, wpm);
    QFETCH(bool, english);
    QFETCH(QString, heard);
    QFETCH(QString, whereStart);

    // Set as the window sets them, the unit first (switching it rounds the speeds), then the values.
    PracticeModel model;
    model.setSpeedInWpm(wpm);
    model.setFarnsworth(farnsworth);
    model.setFarnsworthSpeed(farnsworthSpeed);
    model.setSpeed(speed);
    TextResources texts = TextResources::builtIn();
    texts.setLanguage(english ? Language::English : Language::German);

    const QStringList lines = heardSpeedText(heardSpeedOf(model), texts).split(QStringLiteral("\n\n"));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], heard);
    QVERIFY2(lines[1].startsWith(whereStart), qPrintable(lines[1]));
}

QTEST_GUILESS_MAIN(TestHeardSpeed)
#include "tst_heardspeed.moc"
