/*
 * Tests the help pages. helpFileName picks the per-language file name, and writeHelpFile writes
 * that page into a folder, returning its path or an empty string when it cannot. showHelp writes
 * into helpFolder and hands the page to the desktop's URL handler, and openHelp reports through
 * callbacks what it could not do. The browser is replaced either by UrlCatcher, registered for the
 * file scheme, or by a lambda given to openHelp, so no real program is launched. Pages are read
 * back as bytes and checked for structure, language, section ids and in-page links.
 */
#include "gui/shell/HelpPages.h"

#include "core/text/TextResources.h"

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
    // Each URL the handler received, in order; the test expects exactly one.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Gives an empty array when the file cannot be opened, so checks on a missing page fail on
// content.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects the first capture group of every match in order; callers compare these lists, so order
// and duplicates count. Example: id="([^"]+)" on <h2 id="a"><p id="b"> gives a, b.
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
    void helpThatCannotBeShownIsTold_data();
    void helpThatCannotBeShownIsTold();
};

void TestHelpPages::initTestCase()
{
    // Test mode points the standard locations at test folders, so helpFolder in
    // showHelpOpensPageOfLanguage does not write into the user's own data.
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
    // A folder several levels below an existing one, so writeHelpFile must create the missing
    // levels.
    const QString folder = dir.filePath(QStringLiteral("not/yet/there"));

    const QString path = writeHelpFile(english, folder);
    // The returned path is the folder joined with the language's file name.
    QCOMPARE(path, QDir(folder).filePath(helpFileName(english)));
    const QByteArray page = contents(path);
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QVERIFY(page.contains(languageAttribute));
    QVERIFY(page.contains("</html>"));
}

void TestHelpPages::replacesOutdatedCopy()
{
    QTemporaryDir dir;
    // The fresh page goes into a separate folder only to learn what a current copy contains.
    const QString expected = contents(writeHelpFile(true, dir.filePath(QStringLiteral("fresh"))));
    const QString path = dir.filePath(helpFileName(true));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("<html>help of an older version</html>");
    }
    // Writing over a file with other contents must replace them and still return the path.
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
    // Both a "folder" that is really a file and a folder beneath that file must give an empty
    // path.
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
    // The handler is removed before any check, so a failing check does not leave it registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QVERIFY(shown);
    QCOMPARE(browser.opened.size(), 1);
    const QFileInfo page(browser.opened.first().toLocalFile());
    QCOMPARE(page.fileName(), helpFileName(english));
    // The page must sit directly in helpFolder; both sides are made absolute before comparing.
    QCOMPARE(page.absolutePath(), QDir(helpFolder()).absolutePath());
    QVERIFY(page.size() > 0);
}

void TestHelpPages::bothLanguagesHaveTheSameSectionsAndWorkingLinks()
{
    QTemporaryDir dir;
    const QByteArray english = contents(writeHelpFile(true, dir.path()));
    const QByteArray german = contents(writeHelpFile(false, dir.path()));

    // \b stops attributes whose name merely ends in id, such as uid, from counting as sections.
    const QString idPattern = QStringLiteral(R"re(\bid="([^"]+)")re");
    const QStringList sections = matches(english, idPattern);
    // A floor of ten ids catches pages whose sections vanished, which would let the comparisons
    // below pass trivially.
    QVERIFY(sections.size() >= 10);
    // Same ids in the same order, so the German page mirrors the English one section for section.
    QCOMPARE(matches(german, idPattern), sections);
    // Every in-page link in either language must name one of those ids; the failure message prints
    // the dangling target.
    for (const QByteArray& page : {english, german}) {
        for (const QString& target : matches(page, QStringLiteral(R"re(href="#([^"]+)")re")))
            QVERIFY2(sections.contains(target), qPrintable(target));
    }
}

// How openHelp's attempt ends in each row: opened, the URL handed over but not opened, or the
// folder not writable.
enum class HelpOutcome
{
    Opened,
    NoBrowser,
    Unwritable,
};
// Registers the enum with the meta-type system so it can serve as a test data column.
Q_DECLARE_METATYPE(HelpOutcome)

void TestHelpPages::helpThatCannotBeShownIsTold_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<HelpOutcome>("outcome");
    QTest::addColumn<QString>("message"); ///< %1: the page, or the folder it should have gone to
    QTest::newRow("a browser opens it") << true << HelpOutcome::Opened << QString();
    QTest::newRow("no browser, English")
        << true << HelpOutcome::NoBrowser
        << "The help cannot be shown: no program opens web pages here. The help page is at \"%1\"; any web "
           "browser can open it.";
    QTest::newRow("no browser, German")
        << false << HelpOutcome::NoBrowser
        << "Die Hilfe lässt sich nicht anzeigen: Kein Programm öffnet hier Webseiten. Die Hilfeseite liegt unter "
           "\"%1\"; sie lässt sich mit jedem Browser öffnen.";
    QTest::newRow("page cannot be written, English")
        << true << HelpOutcome::Unwritable << "The help cannot be shown: the help page cannot be written to \"%1\".";
    QTest::newRow("page cannot be written, German")
        << false << HelpOutcome::Unwritable
        << "Die Hilfe lässt sich nicht anzeigen: Die Hilfeseite kann nicht nach \"%1\" geschrieben werden.";
}

void TestHelpPages::helpThatCannotBeShownIsTold()
{
    QFETCH(bool, english);
    QFETCH(HelpOutcome, outcome);
    QFETCH(QString, message);
    // openHelp takes this texts object, so the message language comes from here rather than from a
    // flag.
    TextResources texts = TextResources::builtIn();
    texts.setLanguage(english ? Language::English : Language::German);
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("help"));
    if (outcome == HelpOutcome::Unwritable) {
        // A file where the folder should be.
        folder = dir.filePath(QStringLiteral("file"));
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QList<QUrl> offered;
    QStringList told;

    // openHelp gets a callback that records messages, a callback standing in for the browser that
    // reports success only in the Opened row, and the target folder.
    const bool shown = openHelp(
        texts, [&told](const QString& text) { told.append(text); },
        [&offered, outcome](const QUrl& url) {
            offered.append(url);
            // Returning false makes openHelp see a URL handed over but not opened, the NoBrowser
            // case.
            return outcome == HelpOutcome::Opened;
        },
        folder);

    const QString page = QDir(folder).filePath(helpFileName(english));
    QCOMPARE(shown, outcome == HelpOutcome::Opened);
    // When the page cannot be written, no URL is offered and the single message names the folder
    // in native separators.
    if (outcome == HelpOutcome::Unwritable) {
        QVERIFY(offered.isEmpty());
        QCOMPARE(told, QStringList{message.arg(QDir::toNativeSeparators(folder))});
        return;
    }
    // In the other rows exactly the written page's file URL was offered.
    QCOMPARE(offered, QList<QUrl>{QUrl::fromLocalFile(page)});
    // The page the message names is there, for any browser to open by hand.
    QVERIFY(contents(page).startsWith("<!DOCTYPE html>"));
    // When the browser took the page nothing is said; otherwise one message names the page itself.
    if (outcome == HelpOutcome::Opened)
        QVERIFY(told.isEmpty());
    else
        QCOMPARE(told, QStringList{message.arg(QDir::toNativeSeparators(page))});
}

QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
