/*
 * Tests the meaning colours. Each colour of the light and dark sets must keep a contrast ratio of
 * at least 4.5 against common backgrounds of its kind, and isDarkBackground must sort those
 * backgrounds into the right set. contrastRatio must match known values. A label registered with
 * keepMeaningColour must switch its text colour when the application palette turns dark or light.
 */
#include "gui/shell/MeaningColours.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace piltrane;

namespace {

// Accessors for each role, indexed in step with RoleNames; a new role must go into both at the
// same position.
QColor (*const Roles[])(const MeaningColours&) = {
    [](const MeaningColours& c) { return c.wrong; }, [](const MeaningColours& c) { return c.missed; },
    [](const MeaningColours& c) { return c.extra; }, [](const MeaningColours& c) { return c.link; },
    [](const MeaningColours& c) { return c.alert; }, [](const MeaningColours& c) { return c.accuracy; },
    [](const MeaningColours& c) { return c.speed; },
};
const char* const RoleNames[] = {"wrong", "missed", "extra", "link", "alert", "accuracy", "speed"};

} // namespace

class TestMeaningColours : public QObject
{
    Q_OBJECT

private slots:
    void everyColourReadsOnItsBackgrounds_data();
    void everyColourReadsOnItsBackgrounds();
    void contrastRatioFollowsTheDefinition_data();
    void contrastRatioFollowsTheDefinition();
    void aLabelFollowsThePaletteBetweenLightAndDark();
};

void TestMeaningColours::everyColourReadsOnItsBackgrounds_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("background");
    // Backgrounds of text views and windows in common light and dark desktop themes.
    const QList<QColor> light{QColor(0xFF, 0xFF, 0xFF), QColor(0xEF, 0xEF, 0xEF), QColor(0xE0, 0xE0, 0xE0)};
    // Five dark backgrounds including pure black; each must be judged dark.
    const QList<QColor> dark{QColor(0x00, 0x00, 0x00), QColor(0x1E, 0x1E, 0x1E), QColor(0x2A, 0x2A, 0x2A),
                             QColor(0x35, 0x35, 0x35), QColor(0x3C, 0x3C, 0x3C)};
    for (const QColor& background : light)
        QTest::addRow("light set on %s", qPrintable(background.name())) << false << background;
    for (const QColor& background : dark)
        QTest::addRow("dark set on %s", qPrintable(background.name())) << true << background;
}

void TestMeaningColours::everyColourReadsOnItsBackgrounds()
{
    QFETCH(bool, dark);
    QFETCH(QColor, background);
    // Also checks the split itself: each light row must be judged light and each dark row dark.
    QCOMPARE(isDarkBackground(background), dark);
    const MeaningColours& colours = meaningColours(dark);
    for (std::size_t i = 0; i < std::size(Roles); ++i) {
        const double ratio = contrastRatio(Roles[i](colours), background);
        // The message names the role, both colours and the ratio to two places, so a failing row
        // shows which pairing falls short.
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1 %2 on %3: %4:1")
                                .arg(QLatin1String(RoleNames[i]), Roles[i](colours).name(), background.name())
                                .arg(ratio, 0, 'f', 2)));
    }
}

void TestMeaningColours::contrastRatioFollowsTheDefinition_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // 21 is the top of the scale; equal colours give its bottom, 1.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
    QTest::newRow("pure blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    // White first and red second: the ratio must not depend on argument order.
    QTest::newRow("pure red on white, order swapped") << QColor(Qt::white) << QColor(Qt::red) << 4.0;
    // 4.54 sits just above the 4.5 floor used above; with tolerance 0.01 anything strictly between
    // 4.53 and 4.55 passes.
    QTest::newRow("grey 767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
}

void TestMeaningColours::contrastRatioFollowsTheDefinition()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The tolerance absorbs rounding of the expected values to two places.
    QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
}

void TestMeaningColours::aLabelFollowsThePaletteBetweenLightAndDark()
{
    const QPalette original = QApplication::palette();
    QLabel notice(QStringLiteral("No sound"));
    keepMeaningColour(&notice, [](const MeaningColours& colours) { return colours.alert; });
    notice.show();
    // The label is on screen before palettes change, so the changes reach a shown widget.
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    QApplication::setPalette(light);
    // Only Window changes, yet the label must take the light alert colour; retried because the
    // change arrives through events.
    QTRY_COMPARE(notice.palette().color(QPalette::WindowText), meaningColours(false).alert);

    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    // WindowText is made light as a dark theme would; the label must still show the dark set's
    // alert colour instead.
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    // The desktop's new palette reaches the label through the event loop.
    QTRY_COMPARE(notice.palette().color(QPalette::WindowText), meaningColours(true).alert);

    // Puts back the palette the test found.
    QApplication::setPalette(original);
}

QTEST_MAIN(TestMeaningColours)
#include "tst_meaningcolours.moc"
