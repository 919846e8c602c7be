// The build refuses a core that includes a header of a higher layer, and names the file and line.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCoreLayering : public QObject
{
    Q_OBJECT

private slots:
    void include_data();
    void include();
    void everyViolationIsReported();

private:
    struct Result
    {
        int exitCode = -1;
        QString output;
    };
    static Result runCheck(const QString& coreDir);
    static void writeFile(const QString& path, const QByteArray& content);
};

void TestCoreLayering::writeFile(const QString& path, const QByteArray& content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

TestCoreLayering::Result TestCoreLayering::runCheck(const QString& coreDir)
{
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral(PILTRANE_CMAKE_COMMAND),
                {QStringLiteral("-DCORE_DIR=") + coreDir,
                 QStringLiteral("-DQT_INCLUDE_ROOT=") + QStringLiteral(PILTRANE_QT_INCLUDE_ROOT), QStringLiteral("-P"),
                 QStringLiteral(PILTRANE_LAYERING_CHECK)});
    Result result;
    if (!check.waitForFinished(60000) || check.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = check.exitCode();
    result.output = QString::fromUtf8(check.readAll());
    return result;
}

void TestCoreLayering::include_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("Qt Core, unqualified") << QByteArray("#include <QString>") << true;
    QTest::newRow("Qt Core, qualified") << QByteArray("#include <QtCore/QObject>") << true;
    QTest::newRow("Qt Core, lower case") << QByteArray("#include <qbytearray.h>") << true;
    QTest::newRow("Qt Core, global header") << QByteArray("#include <QtGlobal>") << true;
    QTest::newRow("standard library") << QByteArray("#include <vector>") << true;
    QTest::newRow("core header") << QByteArray("#include \"keying/Clock.h\"") << true;
    QTest::newRow("commented out") << QByteArray("// #include <QtWidgets/QWidget>") << true;

    QTest::newRow("widgets, qualified") << QByteArray("#include <QtWidgets/QWidget>") << false;
    QTest::newRow("widgets, unqualified") << QByteArray("#include <QPushButton>") << false;
    QTest::newRow("widgets, spaced directive") << QByteArray("  #  include <QApplication>") << false;
    QTest::newRow("gui, qualified") << QByteArray("#include <QtGui/QColor>") << false;
    QTest::newRow("gui, unqualified") << QByteArray("#include <QPainter>") << false;
    QTest::newRow("gui, lower case") << QByteArray("#include <qpainter.h>") << false;
    QTest::newRow("gui, module header") << QByteArray("#include <QtGui>") << false;
    QTest::newRow("gui, unqualified version header") << QByteArray("#include <QtGuiVersion>") << false;
    QTest::newRow("print support, unqualified") << QByteArray("#include <QPrinter>") << false;
    QTest::newRow("print support, qualified") << QByteArray("#include <QtPrintSupport/QPrintDialog>") << false;
    QTest::newRow("network, qualified") << QByteArray("#include <QtNetwork/QLocalSocket>") << false;
    QTest::newRow("project gui header") << QByteArray("#include \"gui/mainwindow/TfrmCW.h\"") << false;
    QTest::newRow("project audio header") << QByteArray("#include \"audio/ToneGenerator.h\"") << false;
    QTest::newRow("project audio header, angle brackets") << QByteArray("#include <audio/WavOutput.h>") << false;
    QTest::newRow("project gui header, relative") << QByteArray("#include \"../../gui/shell/TfrmDlg.h\"") << false;
}

void TestCoreLayering::include()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, allowed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The include on line 4, behind a line continuation and brackets that must not shift the count.
    const QString source = dir.filePath(QStringLiteral("core/keying/Sample.cpp"));
    writeFile(source, "#include \"keying/Sample.h\"\n#define TWICE(x) \\\n    ((x) + (x)); [\n" + line +
                          "\nint sample() { return 0; }\n");

    const Result result = runCheck(dir.filePath(QStringLiteral("core")));
    if (allowed) {
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    } else {
        QVERIFY2(result.exitCode != 0, "the check let the include through");
        QVERIFY2(result.output.contains(source + QStringLiteral(":4: ")), qPrintable(result.output));
        QVERIFY2(result.output.contains(QString::fromUtf8(line).section(QLatin1Char(' '), -1)),
                 qPrintable(result.output));
    }
}

void TestCoreLayering::everyViolationIsReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString header = dir.filePath(QStringLiteral("core/text/Bad.h"));
    const QString source = dir.filePath(QStringLiteral("core/session/Worse.cpp"));
    writeFile(header, "#pragma once\n#include <QWidget>\n");
    writeFile(source, "#include <QString>\n#include \"audio/WavOutput.h\"\n\n#include <QtGui/QFont>\r\n");
    writeFile(dir.filePath(QStringLiteral("core/text/Fine.cpp")), "#include <QString>\n");

    const Result result = runCheck(dir.filePath(QStringLiteral("core")));
    QVERIFY(result.exitCode != 0);
    QVERIFY2(result.output.contains(header + QStringLiteral(":2: ")), qPrintable(result.output));
    QVERIFY2(result.output.contains(source + QStringLiteral(":2: ")), qPrintable(result.output));
    QVERIFY2(result.output.contains(source + QStringLiteral(":4: ")), qPrintable(result.output));
    QVERIFY2(!result.output.contains(QStringLiteral("Fine.cpp")), qPrintable(result.output));
    QVERIFY2(result.output.contains(QStringLiteral("3 include(s)")), qPrintable(result.output));
}

QTEST_GUILESS_MAIN(TestCoreLayering)
#include "tst_corelayering.moc"
