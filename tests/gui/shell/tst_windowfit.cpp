/*
 * Checks that firstWindowGeometry places a window's client area inside the available screen area.
 * It is centred when the wanted size and the frame fit, shrunk to the free area when they don't,
 * and kept at the layout's minimum even if that is larger than the screen.
 */
#include "gui/shell/WindowFit.h"

#include <QTest>

using namespace piltrane;

class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void firstGeometry_data();
    void firstGeometry();
};

void TestWindowFit::firstGeometry_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("geometry");

    // The expected rectangles imply a frame of 4 pixels at left, right and bottom and 30 at the
    // top; centring 800x760 in 1920x1080 gives x = (1920 - 808) / 2 + 4 = 560 and y = (1080 - 794)
    // / 2 + 30 = 173, the first row's result.
    const QSize copyCheck(800, 760);
    const QSize small(400, 300);
    QTest::newRow("fits as it is, centred")
        << copyCheck << small << QRect(0, 0, 1920, 1080) << QRect(560, 173, 800, 760);
    // 1280x1024 pixels at a scale factor of 2 are 640x512 logical pixels.
    QTest::newRow("scale 2 on 1280x1024") << copyCheck << small << QRect(0, 0, 640, 512) << QRect(4, 30, 632, 478);
    QTest::newRow("scale 1.5 on 1920x1080, a panel at the top")
        << copyCheck << small << QRect(0, 27, 1280, 693) << QRect(240, 57, 800, 659);
    QTest::newRow("exactly the free area less the frame")
        << QSize(632, 478) << small << QRect(0, 0, 640, 512) << QRect(4, 30, 632, 478);
    QTest::newRow("layout needs more than the screen: its minimum, title bar on the screen")
        << copyCheck << QSize(700, 600) << QRect(0, 0, 640, 512) << QRect(4, 30, 700, 600);
    QTest::newRow("second screen to the right")
        << copyCheck << small << QRect(1920, 0, 1280, 1024) << QRect(2160, 145, 800, 760);
}

void TestWindowFit::firstGeometry()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QRect, geometry);

    QCOMPARE(firstWindowGeometry(wanted, minimum, available), geometry);
}

QTEST_GUILESS_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
