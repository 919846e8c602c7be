#include "gui/shell/TfrmCwSplash.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace std::chrono_literals;
using namespace piltrane;

namespace {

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

void activate(QWidget* window)
{
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
}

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
    void showsNameVersionAndAddress();
    void refusesToCloseWhileShowTimeRuns();
    void closesWhenShowTimeRunsOut();
    void closesAtClickOrKey_data();
    void closesAtClickOrKey();
    void addressOpensWebPageAndClosesNothing();
    void pictureAppearsWhenActivated();
    void deactivation_data();
    void deactivation();
    void aboutBoxReturnsOnceClosed();
    void aboutBoxReturnsWhenItsParentGoes();
};

void TestSplash::init()
{
    TfrmCwSplash::setDeactivationCount(0);
}

void TestSplash::caption_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("caption");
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

void TestSplash::showsNameVersionAndAddress()
{
    TfrmCwSplash splash;
    QCOMPARE(splash.findChild<QLabel*>("Label1")->text(), splashCaption(QStringLiteral(PILTRANE_VERSION)));
    auto* address = splash.findChild<QLabel*>("Label4");
    QCOMPARE(address->text(), QString::fromLatin1(HomepageAddress));
    QCOMPARE(address->toolTip(), QStringLiteral("Visit homepage"));
    QVERIFY(address->font().underline());
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(splash.size(), QSize(314, 310));
}

void TestSplash::refusesToCloseWhileShowTimeRuns()
{
    TfrmCwSplash splash;
    auto* timer = splash.findChild<QTimer*>("Timer1");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    QVERIFY(TfrmCwSplash::SplashShowing());

    splash.show();
    QVERIFY(!splash.FormCloseQuery());
    QVERIFY(!splash.close());
    QVERIFY(splash.isVisible());
}

void TestSplash::closesWhenShowTimeRunsOut()
{
    TfrmCwSplash splash(nullptr, 1ms);
    splash.show();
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
    QTest::newRow("click on the address strip") << Action::Click << "Panel2" << 0;
    QTest::newRow("letter key") << Action::Key << QString() << int(Qt::Key_A);
    QTest::newRow("Escape") << Action::Key << QString() << int(Qt::Key_Escape);
    QTest::newRow("Shift alone") << Action::Key << QString() << int(Qt::Key_Shift);
}

void TestSplash::closesAtClickOrKey()
{
    QFETCH(Action, action);
    QFETCH(QString, target);
    QFETCH(int, key);

    TfrmCwSplash splash;
    QSignalSpy allowed(&splash, &TfrmCwSplash::closeAllowed);
    splash.show();
    activate(&splash);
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

void TestSplash::addressOpensWebPageAndClosesNothing()
{
    UrlCatcher browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    TfrmCwSplash splash;
    splash.show();

    QTest::mouseClick(splash.findChild<QWidget*>("Label4"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QString::fromLatin1(HomepageAddress))});
    QVERIFY(!splash.FormCloseQuery());
    QVERIFY(TfrmCwSplash::SplashShowing());
}

void TestSplash::pictureAppearsWhenActivated()
{
    TfrmCwSplash splash;
    auto* picture = splash.findChild<QLabel*>("Image2");
    QVERIFY(!picture->pixmap().isNull());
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
    TfrmCwSplash::setDeactivationCount(countBefore);

    QWidget other;
    other.show();
    TfrmCwSplash splash;
    splash.show();
    for (int i = 1; i <= switchesToClose; ++i) {
        QVERIFY(!splash.FormCloseQuery());
        activate(&splash);
        activate(&other);
    }
    QVERIFY(splash.FormCloseQuery());
    QVERIFY(!TfrmCwSplash::SplashShowing());
    QCOMPARE(TfrmCwSplash::deactivationCount(), 1);
}

void TestSplash::aboutBoxReturnsOnceClosed()
{
    QTimer::singleShot(0, [] {
        const QList<TfrmCwSplash*> open = splashWindows();
        QCOMPARE(open.size(), 1);
        QVERIFY(open.first()->isVisible());
        QTest::keyClick(open.first(), Qt::Key_Space);
    });
    showAboutBox();
    QVERIFY(splashWindows().isEmpty());
}

void TestSplash::aboutBoxReturnsWhenItsParentGoes()
{
    auto* mainWindow = new QWidget;
    mainWindow->show();
    QTimer::singleShot(0, [mainWindow] { delete mainWindow; });
    showAboutBox(mainWindow);
    QVERIFY(splashWindows().isEmpty());
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
