// The installed programs: every file in its place under the prefix, the trainer finding its help pages there
// and keeping its settings in the personal folders, and one version everywhere.
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace piltrane::test;

namespace {

const QString AppId = QStringLiteral(PILTRANE_APP_ID);
const QString Version = QStringLiteral(PILTRANE_VERSION);

struct Result
{
    int exitCode = -1;
    QString out;
    QString err;
};

Result run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefix;
    QTemporaryDir m_home;

    QString installed(const QString& relative) const { return QDir(m_prefix.path()).filePath(relative); }
    QString bin(const QString& program) const
    {
        return installed(QStringLiteral(PILTRANE_INSTALL_BINDIR "/") + program);
    }
    QString data(const QString& relative) const
    {
        return installed(QStringLiteral(PILTRANE_INSTALL_DATADIR "/") + relative);
    }
    QString homeFolder(const QString& name) const { return QDir(m_home.path()).filePath(name); }

    // A user's session with no display: the answers to --help and --version need none. XDG_RUNTIME_DIR of its
    // own keeps a trainer started here apart from any other.
    QProcessEnvironment session() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), homeFolder(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), homeFolder(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), homeFolder(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), homeFolder(QStringLiteral("runtime")));
        return environment;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        QVERIFY(m_home.isValid());
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("runtime")));
        QFile::setPermissions(homeFolder(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const Result install = run(QStringLiteral(PILTRANE_CMAKE_COMMAND),
                                   {QStringLiteral("--install"), QStringLiteral(PILTRANE_BUILD_DIR),
                                    QStringLiteral("--prefix"), m_prefix.path()},
                                   QProcessEnvironment::systemEnvironment());
        QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
    }

    void installsEachFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("trainer") << bin(QStringLiteral("piltrane"));
        QTest::newRow("render command") << bin(QStringLiteral("piltrane-render"));
        QTest::newRow("menu entry") << data(QStringLiteral("applications/%1.desktop").arg(AppId));
        QTest::newRow("AppStream") << data(QStringLiteral("metainfo/%1.metainfo.xml").arg(AppId));
        QTest::newRow("icon, scalable") << data(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(AppId));
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QTest::addRow("icon, %d px", size)
                << data(QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId));
        }
        for (const char* page : {"man1/piltrane.1", "man1/piltrane-render.1", "de/man1/piltrane.1"}) {
            QTest::addRow("manual page %s", page)
                << installed(QStringLiteral(PILTRANE_INSTALL_MANDIR "/") + QString::fromLatin1(page));
        }
    }

    void installsEachFile()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QVERIFY(QFileInfo(path).size() > 0);
        if (path.contains(QStringLiteral(PILTRANE_INSTALL_BINDIR "/")))
            QVERIFY(QFileInfo(path).isExecutable());
    }

    void installsHelpPagesAsBuiltIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("German") << QStringLiteral("piltrn_d.html");
        QTest::newRow("English") << QStringLiteral("piltrn_e.html");
    }

    // The same pages as the ones built into the trainer.
    void installsHelpPagesAsBuiltIn()
    {
        QFETCH(QString, name);
        const QByteArray page = readAll(data(QStringLiteral("piltrane/help/") + name));
        QVERIFY(!page.isEmpty());
        QCOMPARE(page, readAll(QStringLiteral(PILTRANE_SOURCE_DIR "/resources/help/") + name));
    }

    void printsVersionWithoutDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        const QString trainer = QStringLiteral("piltrane ") + Version + QLatin1Char('\n');
        const QString render = QStringLiteral("piltrane-render ") + Version + QLatin1Char('\n');
        QTest::newRow("installed trainer, --version")
            << bin(QStringLiteral("piltrane")) << QStringLiteral("--version") << trainer;
        QTest::newRow("installed trainer, -v") << bin(QStringLiteral("piltrane")) << QStringLiteral("-v") << trainer;
        QTest::newRow("installed render command")
            << bin(QStringLiteral("piltrane-render")) << QStringLiteral("--version") << render;
        QTest::newRow("trainer in the build folder")
            << QStringLiteral(PILTRANE_TRAINER) << QStringLiteral("--version") << trainer;
    }

    void printsVersionWithoutDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcessEnvironment environment = session();
        // A window would have to open on X11, where there is no display: the program would abort.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const Result result = run(program, {option}, environment);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, expected);
    }

    // An installed trainer opens the help pages installed with it and keeps its files in the personal folders,
    // also when its own folder can be written to (as root's can); one in a build folder keeps its settings
    // beside itself, as a portable copy does, and its help built in.
    void helpNamesTheFilesInUse_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("helpPages");
        QTest::addColumn<QString>("settings");
        const QString helpFolder = QFileInfo(data(QStringLiteral("piltrane/help"))).canonicalFilePath();
        QTest::newRow("installed") << bin(QStringLiteral("piltrane"))
                                   << QDir(helpFolder).filePath(QStringLiteral("piltrn_e.html")) + " (English), " +
                                          QDir(helpFolder).filePath(QStringLiteral("piltrn_d.html")) + " (German)"
                                   << homeFolder(QStringLiteral("config/piltrane/Piltrane2.ini"));
        QTest::newRow("build folder") << QStringLiteral(PILTRANE_TRAINER)
                                      << QStringLiteral("built into the program; Help (F1) in the window opens them")
                                      << QFileInfo(QStringLiteral(PILTRANE_TRAINER)).absolutePath() + "/Piltrane2.ini";
    }

    void helpNamesTheFilesInUse()
    {
        QFETCH(QString, program);
        QFETCH(QString, helpPages);
        QFETCH(QString, settings);
        QVERIFY(QFileInfo(QFileInfo(program).absolutePath()).isWritable());
        const Result result = run(program, {QStringLiteral("--help")}, session());
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.contains(QStringLiteral("Help pages: ") + helpPages + QLatin1Char('\n')),
                 qPrintable(result.out));
        QVERIFY2(result.out.contains(QStringLiteral("Settings:   ") + settings + QLatin1Char('\n')),
                 qPrintable(result.out));
        const QString lessons = QFileInfo(settings).absolutePath() + QStringLiteral("/Piltrane.INI");
        QVERIFY2(result.out.contains(QStringLiteral("Lessons:    ") + lessons + QLatin1Char('\n')),
                 qPrintable(result.out));
        QVERIFY2(result.out.contains(QStringLiteral("History:    ") +
                                     homeFolder(QStringLiteral("data/piltrane/history.sqlite")) + QLatin1Char('\n')),
                 qPrintable(result.out));
    }

    // The installed trainer starts and shows its window (then leaves at once, writing nothing).
    void installedTrainerStarts()
    {
        QProcessEnvironment environment = session();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PILTRANE_STARTUP_PROBE"), QStringLiteral("1"));
        const Result result = run(bin(QStringLiteral("piltrane")), {}, environment);
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.out.startsWith(QStringLiteral("window-shown ")), qPrintable(result.out + result.err));
        QCOMPARE(QDir(installed(QStringLiteral(PILTRANE_INSTALL_BINDIR))).entryList(QDir::Files),
                 (QStringList{QStringLiteral("piltrane"), QStringLiteral("piltrane-render")}));
    }

    // The version is set once, in CMake; the files that name it take it from there, and the Debian changelog,
    // which must carry it itself, is checked against it.
    void namesOneVersion_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("AppStream release") << data(QStringLiteral("metainfo/%1.metainfo.xml").arg(AppId))
                                           << QStringLiteral("<release version=\"%1\"").arg(Version);
        QTest::newRow("manual page") << installed(QStringLiteral(PILTRANE_INSTALL_MANDIR "/man1/piltrane.1"))
                                     << QStringLiteral("\"Piltrane %1\"").arg(Version);
        QTest::newRow("Debian changelog")
            << QStringLiteral(PILTRANE_SOURCE_DIR "/debian/changelog") << QStringLiteral("piltrane (%1) ").arg(Version);
    }

    void namesOneVersion()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QString text = QString::fromUtf8(readAll(path));
        QVERIFY2(text.contains(expected), qPrintable(path));
        if (path.endsWith(QStringLiteral("changelog")))
            QVERIFY(text.startsWith(expected));
    }
};

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
