// Finding the installed data from the program's own folder, under any prefix, and never in a build folder.
#include "core/files/InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace piltrane;

class TestInstallLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;

    QString under(const QString& relative) const { return QDir::cleanPath(QDir(m_root->path()).filePath(relative)); }

private slots:
    void init() { m_root = std::make_unique<QTemporaryDir>(); }

    void findsDataFromProgramFolder_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("fileInsteadOfData");
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<QString>("helpFolder");

        const QString bin = QStringLiteral(PILTRANE_INSTALL_BINDIR);
        const QString data = QStringLiteral(PILTRANE_INSTALL_DATADIR "/piltrane");
        const QString help = data + QStringLiteral("/help");
        QTest::newRow("/usr") << QStringList{"usr/" + bin, "usr/" + help} << QString() << "usr/" + bin << "usr/" + data
                              << "usr/" + help;
        QTest::newRow("/usr/local, folder with a trailing /")
            << QStringList{"usr/local/" + bin, "usr/local/" + help} << QString() << "usr/local/" + bin + "/"
            << "usr/local/" + data << "usr/local/" + help;
        QTest::newRow("data without help pages")
            << QStringList{"opt/" + bin, "opt/" + data} << QString() << "opt/" + bin << "opt/" + data << QString();
        QTest::newRow("build folder") << QStringList{"build/src/app"} << QString() << "build/src/app" << QString()
                                      << QString();
        QTest::newRow("a file where the data folder would be")
            << QStringList{"usr/" + bin, QStringLiteral("usr/") + PILTRANE_INSTALL_DATADIR} << "usr/" + data
            << "usr/" + bin << QString() << QString();
    }

    void findsDataFromProgramFolder()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, fileInsteadOfData);
        QFETCH(QString, programFolder);
        QFETCH(QString, dataFolder);
        QFETCH(QString, helpFolder);
        for (const QString& folder : folders)
            QVERIFY(QDir(m_root->path()).mkpath(folder));
        if (!fileInsteadOfData.isEmpty()) {
            QFile file(under(fileInsteadOfData));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString program = QDir(m_root->path()).filePath(programFolder);
        QCOMPARE(installedDataFolder(program), dataFolder.isEmpty() ? QString() : under(dataFolder));
        QCOMPARE(installedHelpFolder(program), helpFolder.isEmpty() ? QString() : under(helpFolder));
        // Settings beside the program only for a copy that is not installed.
        QCOMPARE(isPortableProgramFolder(program), dataFolder.isEmpty());
    }

    void noFolderIsNotPortable()
    {
        QCOMPARE(installedDataFolder(QString()), QString());
        QVERIFY(!isPortableProgramFolder(QString()));
    }
};

QTEST_GUILESS_MAIN(TestInstallLayout)
#include "tst_installlayout.moc"
