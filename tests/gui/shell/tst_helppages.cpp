#include "gui/shell/HelpPages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace piltrane;

namespace {

// Stands in for the system's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList matches(const QByteArray& page, const QString& pattern)
{
    QStringList found;
    const QRegularExpression expression(pattern);
    for (const QRegularExpressionMatch& match : expression.globalMatch(QString::fromUtf8(page)))
        found.append(match.captured(1));
    return found;
}

} // namespace

class TestHelpPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fileName_data();
    void fileName();
    void writesPageOfLanguage_data();
    void writesPageOfLanguage();
    void replacesOutdatedCopy();
    void unwritableFolderGivesNoPage();
    void showHelpOpensPageOfLanguage_data();
    void showHelpOpensPageOfLanguage();
    void bothLanguagesHaveTheSameSectionsAndWorkingLinks();
};

void TestHelpPages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestHelpPages::fileName_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << true << "piltrn_e.html";
    QTest::newRow("German") << false << "piltrn_d.html";
}

void TestHelpPages::fileName()
{
    QFETCH(bool, english);
    QFETCH(QString, name);
    QCOMPARE(helpFileName(english), name);
}

void TestHelpPages::writesPageOfLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QByteArray>("languageAttribute");
    QTest::newRow("English") << true << QByteArray("<html lang=\"en\">");
    QTest::newRow("German") << false << QByteArray("<html lang=\"de\">");
}

void TestHelpPages::writesPageOfLanguage()
{
    QFETCH(bool, english);
    QFETCH(QByteArray, languageAttribute);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("not/yet/there"));

    const QString path = writeHelpFile(english, folder);
    QCOMPARE(path, QDir(folder).filePath(helpFileName(english)));
    const QByteArray page = contents(path);
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QVERIFY(page.contains(languageAttribute));
    QVERIFY(page.contains("</html>"));
}

void TestHelpPages::replacesOutdatedCopy()
{
    QTemporaryDir dir;
    const QString expected = contents(writeHelpFile(true, dir.filePath(QStringLiteral("fresh"))));
    const QString path = dir.filePath(helpFileName(true));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("<html>help of an older version</html>");
    }
    QCOMPARE(writeHelpFile(true, dir.path()), path);
    QCOMPARE(QString(contents(path)), expected);
}

void TestHelpPages::unwritableFolderGivesNoPage()
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    {
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(writeHelpFile(false, notAFolder).isEmpty());
    QVERIFY(writeHelpFile(false, notAFolder + QStringLiteral("/below")).isEmpty());
}

void TestHelpPages::showHelpOpensPageOfLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("English") << true;
    QTest::newRow("German") << false;
}

void TestHelpPages::showHelpOpensPageOfLanguage()
{
    QFETCH(bool, english);
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    const bool shown = showHelp(english);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QVERIFY(shown);
    QCOMPARE(browser.opened.size(), 1);
    const QFileInfo page(browser.opened.first().toLocalFile());
    QCOMPARE(page.fileName(), helpFileName(english));
    QCOMPARE(page.absolutePath(), QDir(helpFolder()).absolutePath());
    QVERIFY(page.size() > 0);
}

void TestHelpPages::bothLanguagesHaveTheSameSectionsAndWorkingLinks()
{
    QTemporaryDir dir;
    const QByteArray english = contents(writeHelpFile(true, dir.path()));
    const QByteArray german = contents(writeHelpFile(false, dir.path()));

    const QString idPattern = QStringLiteral(R"re(\bid="([^"]+)")re");
    const QStringList sections = matches(english, idPattern);
    QVERIFY(sections.size() >= 10);
    QCOMPARE(matches(german, idPattern), sections);
    for (const QByteArray& page : {english, german}) {
        for (const QString& target : matches(page, QStringLiteral(R"re(href="#([^"]+)")re")))
            QVERIFY2(sections.contains(target), qPrintable(target));
    }
}

QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
