/*
 * Tests the splash window, which also serves as the About box. It shows a caption built from the
 * version, a help link and a picture. It refuses to close while its show timer runs unless a
 * click, a key or a deactivation allows it. As an About box it keeps showAboutBox waiting until
 * closed or until its parent is destroyed. The deactivation count is static and shared by each
 * splash, so init resets it before every test.
 */
#include "gui/shell/TfrmCwSplash.h"

#include "core/text/TextResources.h"
#include "gui/shell/HelpPages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace std::chrono_literals;
using namespace piltrane;

namespace {

// How closesAtClickOrKey dismisses the splash.
enum class Action
{
    Click,
    Key,
};

// Stands in for the system's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Key and focus events go to the active window, so tests make a window active and wait until the
// window system confirms it.
void activate(QWidget* window)
{
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
}

// Top-level widgets include hidden ones, so an empty list means no splash object remains, not
// merely that none is visible.
QList<TfrmCwSplash*> splashWindows()
{
    QList<TfrmCwSplash*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<TfrmCwSplash*>(widget))
            found.append(splash);
    }
    return found;
}

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void caption_data();
    void caption();
    void showsNameVersionAndHelpLink();
    void refusesToCloseWhileShowTimeRuns();
    void closesWhenShowTimeRunsOut();
    void closesAtClickOrKey_data();
    void closesAtClickOrKey();
    void linkOpensHelpAndClosesNothing();
    void linkFollowsLanguage();
    void pictureAppearsWhenActivated();
    void deactivation_data();
    void deactivation();
    void aboutBoxReturnsOnceClosed();
    void aboutBoxReturnsWhenItsParentGoes();
    void aboutBoxTellsVersionLicenceAndHelp_data();
    void aboutBoxTellsVersionLicenceAndHelp();
};

void TestSplash::init()
{
    // The count outlives splash objects; left non-zero by one test, it would make the next splash
    // close at its first deactivation.
    TfrmCwSplash::setDeactivationCount(0);
}

void TestSplash::caption_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("caption");
    // Only the first two parts of the version are kept: 2.0.0 gives Piltrane 2.0, while 3.1 and 2
    // pass through whole.
    QTest::newRow("major.minor.patch") << "2.0.0"
                                       << "Piltrane 2.0";
    QTest::newRow("two parts") << "3.1"
                               << "Piltrane 3.1";
    QTest::newRow("shorter than three") << "2"
                                        << "Piltrane 2";
}

void TestSplash::caption()
{
    QFETCH(QString, version);
    QFETCH(QString, caption);
    QCOMPARE(splashCaption(version), caption);
}

void TestSplash::showsNameVersionAndHelpLink()
{
    TfrmCwSplash splash;
    QCOMPARE(splash.findChild<QLabel*>("Label1")->text(), splashCaption(QStringLiteral(PILTRANE_VERSION)));
    auto* link = splash.findChild<QLabel*>("Label4");
    QCOMPARE(link->text(), QStringLiteral("Piltrane help"));
    QCOMPARE(link->toolTip(), QStringLiteral("Open the help pages"));
    QVERIFY(link->font().underline());
    // Frameless and always on top, with a fixed size a layout change would break.
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(splash.size(), QSize(314, 310));
}

void TestSplash::refusesToCloseWhileShowTimeRuns()
{
    TfrmCwSplash splash;
    auto* timer = splash.findChild<QTimer*>("Timer1");
    // The timer is already running after construction, before show, with a five-second interval.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    QVERIFY(TfrmCwSplash::SplashShowing());

    splash.show();
    // While the timer runs, both the query and close() refuse and the window stays.
    QVERIFY(!splash.FormCloseQuery());
    QVERIFY(!splash.close());
    QVERIFY(splash.isVisible());
}

void TestSplash::closesWhenShowTimeRunsOut()
{
    // A one-millisecond show time lets the timer run out within the test.
    TfrmCwSplash splash(nullptr, 1ms);
    splash.show();
    // The checks after this rely on the timer having run out, which also clears the static
    // SplashShowing.
    splash.waitUntilMayClose();
    QVERIFY(splash.FormCloseQuery());
    QVERIFY(!TfrmCwSplash::SplashShowing());
    QVERIFY(splash.close());
    QVERIFY(!splash.isVisible());
}

void TestSplash::closesAtClickOrKey_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::newRow("click on the frame") << Action::Click << "Panel1" << 0;
    QTest::newRow("click on the picture") << Action::Click << "Image2" << 0;
    QTest::newRow("click on the title") << Action::Click << "Label1" << 0;
    // Clicks land at (3, 3) inside the named child, so each part of the window must pass clicks on
    // to the splash.
    QTest::newRow("click on the address strip") << Action::Click << "Panel2" << 0;
    QTest::newRow("letter key") << Action::Key << QString() << int(Qt::Key_A);
    QTest::newRow("Escape") << Action::Key << QString() << int(Qt::Key_Escape);
    // Even a modifier pressed alone counts.
    QTest::newRow("Shift alone") << Action::Key << QString() << int(Qt::Key_Shift);
}

void TestSplash::closesAtClickOrKey()
{
    QFETCH(Action, action);
    QFETCH(QString, target);
    QFETCH(int, key);

    TfrmCwSplash splash;
    // closeAllowed must be emitted exactly once per click or key.
    QSignalSpy allowed(&splash, &TfrmCwSplash::closeAllowed);
    splash.show();
    activate(&splash);
    // Before any input the timer still runs, so closing is refused.
    QVERIFY(!splash.FormCloseQuery());

    if (action == Action::Click)
        QTest::mouseClick(splash.findChild<QWidget*>(target), Qt::LeftButton, {}, QPoint(3, 3));
    else
        QTest::keyClick(&splash, Qt::Key(key));

    QCOMPARE(allowed.count(), 1);
    QVERIFY(splash.FormCloseQuery());
    QVERIFY(!TfrmCwSplash::SplashShowing());
    QVERIFY(splash.close());
}

void TestSplash::linkOpensHelpAndClosesNothing()
{
    // No address on the web is opened: the link goes to the program's own help.
    UrlCatcher browser;
    // Catches any web or file URL, so an opened address would show up in browser.opened.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &browser, "open");
    TfrmCwSplash splash;
    int helpShown = 0;
    // showHelp is a replaceable callback; the link must call it once and do nothing else.
    splash.showHelp = [&helpShown] { ++helpShown; };
    splash.show();

    QTest::mouseClick(splash.findChild<QWidget*>("Label4"), Qt::LeftButton);
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));

    QCOMPARE(helpShown, 1);
    QVERIFY(browser.opened.isEmpty());
    // The click on the link must not count as the click that allows closing.
    QVERIFY(!splash.FormCloseQuery());
    QVERIFY(TfrmCwSplash::SplashShowing());
    QVERIFY(splash.isVisible());
}

void TestSplash::linkFollowsLanguage()
{
    TextResources texts = TextResources::builtIn();
    texts.setLanguage(Language::German);
    TfrmCwSplash splash;
    // applyTexts switches the link's text, tooltip and accessible name together.
    splash.applyTexts(texts);
    auto* link = splash.findChild<QLabel*>("Label4");
    QCOMPARE(link->text(), QStringLiteral("Hilfe zu Piltrane"));
    QCOMPARE(link->toolTip(), QStringLiteral("Die Hilfeseiten öffnen"));
    QCOMPARE(link->accessibleName(), QStringLiteral("Die Hilfeseiten öffnen"));
}

void TestSplash::pictureAppearsWhenActivated()
{
    TfrmCwSplash splash;
    auto* picture = splash.findChild<QLabel*>("Image2");
    QVERIFY(!picture->pixmap().isNull());
    // Loaded but hidden until the splash is first activated.
    QVERIFY(picture->isHidden());
    splash.show();
    activate(&splash);
    QVERIFY(!picture->isHidden());
}

void TestSplash::deactivation_data()
{
    QTest::addColumn<int>("countBefore");
    QTest::addColumn<int>("switchesToClose");
    QTest::newRow("start-up splash: the first deactivation is ignored") << 0 << 2;
    QTest::newRow("About box: the first deactivation closes it") << 1 << 1;
}

void TestSplash::deactivation()
{
    QFETCH(int, countBefore);
    QFETCH(int, switchesToClose);
    // Sets the shared count as an earlier showing would have left it.
    TfrmCwSplash::setDeactivationCount(countBefore);

    QWidget other;
    other.show();
    TfrmCwSplash splash;
    splash.show();
    // Each round checks the splash still refuses, makes it active, then activates other to
    // deactivate it.
    for (int i = 1; i <= switchesToClose; ++i) {
        QVERIFY(!splash.FormCloseQuery());
        activate(&splash);
        activate(&other);
    }
    QVERIFY(splash.FormCloseQuery());
    QVERIFY(!TfrmCwSplash::SplashShowing());
    // Both rows end with the count at 1.
    QCOMPARE(TfrmCwSplash::deactivationCount(), 1);
}

void TestSplash::aboutBoxReturnsOnceClosed()
{
    // showAboutBox waits until the box is closed, so the checks and the Space key run from a
    // zero-delay timer inside that wait.
    QTimer::singleShot(0, [] {
        const QList<TfrmCwSplash*> open = splashWindows();
        QCOMPARE(open.size(), 1);
        QVERIFY(open.first()->isVisible());
        QTest::keyClick(open.first(), Qt::Key_Space);
    });
    showAboutBox();
    // After return no splash object is left, so the box is destroyed, not just hidden.
    QVERIFY(splashWindows().isEmpty());
}

void TestSplash::aboutBoxReturnsWhenItsParentGoes()
{
    auto* mainWindow = new QWidget;
    mainWindow->show();
    // Deleting the parent while the box is up must end the wait without any key or click.
    QTimer::singleShot(0, [mainWindow] { delete mainWindow; });
    showAboutBox(mainWindow);
    QVERIFY(splashWindows().isEmpty());
}

void TestSplash::aboutBoxTellsVersionLicenceAndHelp_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("details"); ///< %1: version, %2: help page
    QTest::newRow("English") << true
                             << "Version %1\nLicence: GNU General Public License, version 3 or later\nHelp pages: %2";
    QTest::newRow("German") << false
                            << "Version %1\nLizenz: GNU General Public License, Version 3 oder später\nHilfeseiten: %2";
}

void TestSplash::aboutBoxTellsVersionLicenceAndHelp()
{
    QFETCH(bool, english);
    QFETCH(QString, details);
    // Keeps the help page the About box writes out of the user's folders.
    QStandardPaths::setTestModeEnabled(true);
    TextResources texts = TextResources::builtIn();
    texts.setLanguage(english ? Language::English : Language::German);
    int helpShown = 0;
    QString shown;
    bool linkClosedIt = true;
    bool detailsInside = false;
    QTimer::singleShot(0, [&] {
        const QList<TfrmCwSplash*> open = splashWindows();
        QCOMPARE(open.size(), 1);
        TfrmCwSplash* about = open.first();
        auto* label = about->findChild<QLabel*>("lblAbout");
        QVERIFY(label);
        QVERIFY(label->isVisible());
        // Without the marks that let a long path break after a separator.
        shown = label->text().remove(QChar(0x200B));
        // On the picture's foot, whole, and clear of the link's strip.
        const QRect inWindow(label->mapTo(about, QPoint(0, 0)), label->size());
        const QWidget* strip = about->findChild<QWidget*>("Panel2");
        // heightForWidth at the label's own width is the height its wrapped text needs; no more
        // than the label's height means no line is cut off.
        detailsInside = about->rect().contains(inWindow) && label->heightForWidth(label->width()) <= label->height() &&
                        !inWindow.intersects(QRect(strip->mapTo(about, QPoint(0, 0)), strip->size()));
        // The link is clicked first and must leave the box open; the click on the details then
        // closes it.
        QTest::mouseClick(about->findChild<QWidget*>("Label4"), Qt::LeftButton);
        linkClosedIt = about->FormCloseQuery();
        QTest::mouseClick(label, Qt::LeftButton);
    });
    showAboutBox(nullptr, texts, [&helpShown] { ++helpShown; });

    // The help path appears in native separators, and the page exists afterwards, so opening the
    // About box writes it.
    QCOMPARE(shown, details.arg(QStringLiteral(PILTRANE_VERSION), QDir::toNativeSeparators(helpFilePath(english))));
    QVERIFY(QFileInfo::exists(helpFilePath(english)));
    // The details must contain neither example nor http.
    QVERIFY(!shown.contains(QLatin1String("example")) && !shown.contains(QLatin1String("http")));
    QVERIFY(detailsInside);
    QCOMPARE(helpShown, 1);
    QVERIFY(!linkClosedIt);
    // No About box remains after the final click.
    QVERIFY(splashWindows().isEmpty());
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
