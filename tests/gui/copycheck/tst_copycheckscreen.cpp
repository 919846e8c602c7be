#include "gui/copycheck/TfrmCopyCheck.h"

#include "history/HistoryStore.h"
#include "support/MainWindowTest.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

using namespace piltrane;

namespace {

/// The screen every window of this test shows on, in device pixels, and the scale factor on it.
constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 1024;
constexpr int ScaleFactor = 2;

} // namespace

/// The copy-check window on a small screen at a large scale factor: the offscreen platform's one screen is set up
/// before the application starts (see main below).
class TestCopyCheckScreen : public test::MainWindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstSizeFitsTheScreen();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HistoryStore> m_history;
    std::unique_ptr<TfrmCopyCheck> m_copyCheck;
};

void TestCopyCheckScreen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    openWindow();
    m_history = std::make_unique<HistoryStore>(m_dir->filePath(QStringLiteral("history.sqlite")));
    m_copyCheck = createCopyCheck(*m_window, *m_history);
}

void TestCopyCheckScreen::cleanup()
{
    m_copyCheck.reset();
    m_history.reset();
    closeWindow();
    m_dir.reset();
}

void TestCopyCheckScreen::firstSizeFitsTheScreen()
{
    const QRect available = m_copyCheck->screen()->availableGeometry();
    // The platform took the screen: 1280x1024 device pixels are 640x512 logical ones at scale 2.
    QCOMPARE(available.size(), QSize(ScreenWidth / ScaleFactor, ScreenHeight / ScaleFactor));

    m_copyCheck->open();
    QVERIFY(QTest::qWaitForWindowExposed(m_copyCheck.get()));
    QVERIFY2(available.contains(m_copyCheck->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(m_copyCheck->frameGeometry().x())
                            .arg(m_copyCheck->frameGeometry().y())
                            .arg(m_copyCheck->frameGeometry().width())
                            .arg(m_copyCheck->frameGeometry().height())));
    // Every page still fits: the plots and the tables get what their layout needs.
    auto* pages = m_copyCheck->findChild<QTabWidget*>(QStringLiteral("tabPages"));
    QVERIFY(pages);
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QVERIFY2(pages->currentWidget()->height() >= pages->currentWidget()->minimumSizeHint().height(),
                 qPrintable(pages->tabText(i)));
    }
    QVERIFY(m_copyCheck->width() >= m_copyCheck->minimumSizeHint().width());
    QVERIFY(m_copyCheck->height() >= m_copyCheck->minimumSizeHint().height());
    // The plots keep a readable height; the page scrolls to the second.
    for (const char* name : {"chvRuns", "chvCharacters"}) {
        auto* plot = m_copyCheck->findChild<QWidget*>(QLatin1String(name));
        QVERIFY(plot);
        QVERIFY2(plot->height() >= plot->minimumHeight(), name);
    }
}

int main(int argc, char* argv[])
{
    // The offscreen platform's screen comes from a file named in the platform's name.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(ScreenWidth)
                   .arg(ScreenHeight)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(ScaleFactor));
    QApplication app(argc, argv);
    TestCopyCheckScreen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_copycheckscreen.moc"
