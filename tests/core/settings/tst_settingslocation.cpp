#include "core/settings/SettingsLocation.h"

#include <QTest>

using namespace piltrane;

class TestSettingsLocation : public QObject
{
    Q_OBJECT

private slots:
    void settingsFolder_data();
    void settingsFolder();
};

void TestSettingsLocation::settingsFolder_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("configFolder");
    QTest::addColumn<QString>("expected");

    const QString config = "/home/ham/.config/Piltrane";
    QTest::newRow("portable install: beside the program")
        << "/home/ham/piltrane" << true << config << "/home/ham/piltrane/";
    QTest::newRow("installed for all: the configuration folder") << "/usr/bin" << false << config << config + "/";
    QTest::newRow("a trailing separator is not doubled") << "/opt/piltrane/" << true << config << "/opt/piltrane/";
    QTest::newRow("configuration folder with separator") << "/usr/bin" << false << config + "/" << config + "/";
    QTest::newRow("program folder unknown") << "" << true << config << config + "/";
    QTest::newRow("no configuration folder: the program folder still serves for reading") << "/usr/bin" << false << ""
                                                                                          << "/usr/bin/";
    QTest::newRow("nothing known") << "" << false << ""
                                   << "";
}

void TestSettingsLocation::settingsFolder()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, writable);
    QFETCH(QString, configFolder);
    QFETCH(QString, expected);
    QCOMPARE(piltrane::settingsFolder(programFolder, writable, configFolder), expected);
}

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"
