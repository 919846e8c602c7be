/*
 * Checks how the program decides where its settings live. settingsFolder picks a folder from three
 * things: the program folder, whether that folder is writable, and a configuration folder.
 * settingsFilePath finds the settings file in a folder whatever the letter case of its name.
 * settingsFiles combines both into a read path, a write path and a flag saying the settings move
 * to the configuration folder. Each data slot declares named columns and adds rows, and the slot
 * of the same name fetches them by those names and types. The cases that touch the disk build real
 * files in a QTemporaryDir, which is removed when the slot returns.
 */
#include "core/settings/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace piltrane;

class TestSettingsLocation : public QObject
{
    Q_OBJECT

private slots:
    void settingsFolder_data();
    void settingsFolder();
    void settingsFileAnyCase_data();
    void settingsFileAnyCase();
    void settingsFilesOfAReadOnlyProgramFolder_data();
    void settingsFilesOfAReadOnlyProgramFolder();
};

// The rows show a writable program folder winning and a read-only or unknown one falling back to
// the configuration folder. The result always ends in exactly one separator. When both folders are
// empty, the result is the empty string.
void TestSettingsLocation::settingsFolder_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("configFolder");
    QTest::addColumn<QString>("expected");

    // Given without a trailing separator, so the rows show the function adding exactly one.
    const QString config = "/home/ham/.config/Piltrane";
    QTest::newRow("portable install: beside the program")
        << "/home/ham/piltrane" << true << config << "/home/ham/piltrane/";
    // A read-only program folder gives the configuration folder, here
    // "/home/ham/.config/Piltrane/".
    QTest::newRow("installed for all: the configuration folder") << "/usr/bin" << false << config << config + "/";
    QTest::newRow("a trailing separator is not doubled") << "/opt/piltrane/" << true << config << "/opt/piltrane/";
    QTest::newRow("configuration folder with separator") << "/usr/bin" << false << config + "/" << config + "/";
    // An empty program folder falls through to the configuration folder even though writable is
    // true.
    QTest::newRow("program folder unknown") << "" << true << config << config + "/";
    // A read-only program folder with no configuration folder still yields the program folder,
    // "/usr/bin/".
    QTest::newRow("no configuration folder: the program folder still serves for reading") << "/usr/bin" << false << ""
                                                                                          << "/usr/bin/";
    // With neither folder known, the result stays empty rather than becoming a lone "/".
    QTest::newRow("nothing known") << "" << false << ""
                                   << "";
}

void TestSettingsLocation::settingsFolder()
{
    QFETCH(QString, programFolder);
    QFETCH(bool, writable);
    QFETCH(QString, configFolder);
    QFETCH(QString, expected);
    // Qualified because, inside this member, the unqualified name would find the slot
    // settingsFolder itself before the free function.
    QCOMPARE(piltrane::settingsFolder(programFolder, writable, configFolder), expected);
}

// Each row lists files and folders to create and the name the lookup must return. When nothing
// matches, the usual name "Piltrane2.ini" is returned, so a later write creates it.
void TestSettingsLocation::settingsFileAnyCase_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none: the usual name") << QStringList() << QStringList() << "Piltrane2.ini";
    QTest::newRow("the usual name") << QStringList{"Piltrane2.ini"} << QStringList() << "Piltrane2.ini";
    QTest::newRow("copied from Windows in capitals")
        << QStringList{"PILTRANE2.INI"} << QStringList() << "PILTRANE2.INI";
    QTest::newRow("lower case") << QStringList{"piltrane2.ini"} << QStringList() << "piltrane2.ini";
    // When the exact spelling exists, it is taken even if other spellings are also present.
    QTest::newRow("the exact spelling comes first")
        << QStringList{"PILTRANE2.INI", "Piltrane2.ini", "piltrane2.INI"} << QStringList() << "Piltrane2.ini";
    // Without the exact spelling, the names are compared: "PILTRANE2.INI" wins over
    // "piltrane2.ini" because 'P' (0x50) sorts before 'p' (0x70).
    QTest::newRow("of several other spellings, the first by name")
        << QStringList{"piltrane2.ini", "PILTRANE2.INI"} << QStringList() << "PILTRANE2.INI";
    // A directory whose name matches is skipped, so the usual name comes back.
    QTest::newRow("a folder of that name is no file")
        << QStringList() << QStringList{"PILTRANE2.INI"} << "Piltrane2.ini";
    // Only a match of the whole name counts; a prefix or suffix makes it another file.
    QTest::newRow("a longer name is another file")
        << QStringList{"Piltrane2.ini.bak", "xPiltrane2.ini"} << QStringList() << "Piltrane2.ini";
    // This name lacks the "2", so it does not match even when case is ignored.
    QTest::newRow("the lesson file is another file") << QStringList{"Piltrane.INI"} << QStringList() << "Piltrane2.ini";
}

void TestSettingsLocation::settingsFileAnyCase()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);

    // Each row gets its own empty folder, so files from one row never affect another.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        // Opening for writing creates an empty file; the QFile closes it when the loop body ends.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const QString& name : folders)
        QVERIFY(QDir(dir.path()).mkdir(name));

    // The lookup is called with and without a trailing separator, and both calls must give the
    // same single-separator path.
    QCOMPARE(settingsFilePath(dir.path()), dir.filePath(expected));
    QCOMPARE(settingsFilePath(dir.path() + QLatin1Char('/')), dir.filePath(expected));
}

// readFrom and writeTo name a folder, and the path lambda below turns that into the full file path
// expected.
void TestSettingsLocation::settingsFilesOfAReadOnlyProgramFolder_data()
{
    QTest::addColumn<bool>("writable");    // the program folder
    QTest::addColumn<bool>("programFile"); // the program folder holds a settings file
    QTest::addColumn<bool>("configFile");  // the configuration folder holds one
    QTest::addColumn<QString>("readFrom"); // "program" or "config"
    QTest::addColumn<QString>("writeTo");
    QTest::addColumn<bool>("moved");

    // A writable program folder is both read and written, and nothing is moved.
    QTest::newRow("portable install") << true << true << false << "program"
                                      << "program" << false;
    // The file is read where it was found and written to the configuration folder, and
    // movedToConfigFolder reports the hand-over.
    QTest::newRow("read-only with settings: read there, written to the configuration folder")
        << false << true << false << "program"
        << "config" << true;
    // Once the configuration folder holds its own file, the program folder's copy is ignored and
    // nothing counts as moved.
    QTest::newRow("read-only, settings already moved") << false << true << true << "config"
                                                       << "config" << false;
    // With no file anywhere, both paths point at the configuration folder and moved stays false.
    QTest::newRow("read-only without settings") << false << false << false << "config"
                                                << "config" << false;
}

void TestSettingsLocation::settingsFilesOfAReadOnlyProgramFolder()
{
    QFETCH(bool, writable);
    QFETCH(bool, programFile);
    QFETCH(bool, configFile);
    QFETCH(QString, readFrom);
    QFETCH(QString, writeTo);
    QFETCH(bool, moved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath("program");
    // This nested folder is created only when configFile is set, so settingsFiles must accept a
    // configuration folder that does not exist yet.
    const QString config = dir.filePath("config/Piltrane");
    QVERIFY(QDir().mkpath(program));
    // An installed program's folder may hold the file under the name Windows gave it.
    if (programFile) {
        QFile file(program + "/PILTRANE2.INI");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (configFile) {
        QVERIFY(QDir().mkpath(config));
        QFile file(config + "/Piltrane2.ini");
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const auto path = [&](const QString& where) {
        // The program-folder path uses the capitals spelling when that file was created, so
        // readPath must be the case-insensitive match and not the usual name.
        if (where == "program")
            return program + (programFile ? "/PILTRANE2.INI" : "/Piltrane2.ini");
        return config + "/Piltrane2.ini";
    };

    // On disk the program folder is always writable here; only the writable argument tells the
    // rows apart.
    const SettingsFiles files = settingsFiles(program, writable, config);
    QCOMPARE(files.readPath, path(readFrom));
    QCOMPARE(files.writePath, path(writeTo));
    QCOMPARE(files.movedToConfigFolder, moved);
}

// Builds a main() that runs the class under a QCoreApplication, without a GUI; the .moc include
// after it is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"
