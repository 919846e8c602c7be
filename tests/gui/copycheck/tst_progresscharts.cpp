/*
 * Tests the copy check's progress plots. It checks how a long run history is thinned to a bounded
 * number of points, the order and labels of the per-character bars, and the run plot's time and
 * speed axes in a learner's locale and unit. It also checks that every point and label fits a
 * small plot and that colours follow a palette set after drawing. Each test builds a container
 * with a vertical layout, builds ProgressCharts on it and calls showRuns or showCharacters. It
 * then reads back the chart views, axes and series from Qt Charts. The helpers make synthetic
 * runs, a week of runs in one time zone, a dark palette, a contrast ratio and a plain or weighted
 * mean accuracy.
 */
#include "gui/copycheck/ProgressCharts.h"

#include "core/copycheck/CharacterStatistics.h"
#include "core/copycheck/ProgressScales.h"
#include "history/HistoryStore.h"

#include <QAbstractAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>
#include <numeric>

using namespace piltrane;

// Registering these types lets QTest hold a vector of runs and a list of reals in data columns and
// hand them back through QFETCH.
Q_DECLARE_METATYPE(std::vector<piltrane::AccuracyPoint>)
Q_DECLARE_METATYPE(QList<qreal>)

namespace {

/// `count` runs `stepMs` apart from 0, accuracy and speed rising by one each.
std::vector<AccuracyPoint> runs(int count, qint64 stepMs)
{
    // Accuracy wraps at 101, so it stays within 0 to 100, and speed cycles through 20 to 69. For
    // example, i = 150 gives accuracy 49 and speed 20.
    std::vector<AccuracyPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({i * stepMs, double(i % 101), 20 + i % 50});
    return points;
}

// A fixed zone makes local wall-clock times and midnights the same whatever zone the test machine
// is in.
const QTimeZone Berlin("Europe/Berlin");

/// A week of runs in Berlin: accuracy, set speed in letters per minute, local start time.
std::vector<AccuracyPoint> aWeekOfRuns()
{
    // The first run is on the evening of the 10th and the last on the morning of the 17th. So the
    // local midnights inside the span are those of the 11th to the 17th, the seven day labels the
    // locale test expects.
    const struct
    {
        double accuracy;
        int speed;
        const char* started;
    } runs[] = {{84.0, 60, "2026-12-10 19:00"}, {91.5, 60, "2026-12-13 18:00"}, {100.0, 62, "2026-12-17 07:30"}};
    std::vector<AccuracyPoint> points;
    for (const auto& run : runs) {
        // The string is parsed as a naive local time and then re-anchored in Berlin, so the epoch
        // value does not depend on the machine's zone.
        const QDateTime local = QDateTime::fromString(QString::fromLatin1(run.started), "yyyy-MM-dd HH:mm");
        points.push_back({QDateTime(local.date(), local.time(), Berlin).toMSecsSinceEpoch(), run.accuracy, run.speed});
    }
    return points;
}

/// WCAG's contrast ratio of two colours, 1 (none) to 21.
double contrast(const QColor& a, const QColor& b)
{
    // Each sRGB channel is linearised (a straight division near black, a power curve above), and
    // the three are weighted into one relative luminance.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Adding 0.05 to both keeps the ratio finite for black. White on black gives 1.05 / 0.05 = 21,
    // and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Light text on a dark base, so the contrast checks also run against a dark background and not
// only the default light one.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x55));
    return palette;
}

// When weighted is true, weights must hold one entry per point, and each point counts that many
// times. Without weighting every point counts once. No points, or all weights zero, yield 0.
double meanAccuracy(const std::vector<AccuracyPoint>& points, bool weighted, const std::vector<int>& weights = {})
{
    double sum = 0;
    double n = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double w = weighted ? weights[i] : 1;
        sum += points[i].accuracy * w;
        n += w;
    }
    return n > 0 ? sum / n : 0;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies rows for the slot of
// the same stem, which runs once per row.
class TestProgressCharts : public QObject
{
    Q_OBJECT

private slots:
    void thinning_data();
    void thinning();
    void thinnedRunsKeepTheirTimeOrderAndRange();
    void charactersPlotWeakestFirst();
    void prosignLabelsFitTheirBars();
    void runsPlotShowsTheScaleLabelsInTheLearnersUnit_data();
    void runsPlotShowsTheScaleLabelsInTheLearnersUnit();
    void everyPointShowsWhole_data();
    void everyPointShowsWhole();
    void coloursFollowThePalette_data();
    void coloursFollowThePalette();
};

void TestProgressCharts::thinning_data()
{
    QTest::addColumn<std::vector<AccuracyPoint>>("points");
    QTest::addColumn<int>("maxPoints");
    QTest::addColumn<int>("expectedCount");

    // Edge rows: nothing, a single run, exactly the limit, one past it, far past it, and many runs
    // sharing one instant.
    QTest::newRow("none") << std::vector<AccuracyPoint>{} << 600 << 0;
    QTest::newRow("one") << runs(1, 1000) << 600 << 1;
    QTest::newRow("exactly the most") << runs(600, 1000) << 600 << 600;
    QTest::newRow("one more than the most") << runs(601, 1000) << 600 << 600;
    // A hundred thousand runs a minute apart must still come out as exactly the 600-point limit.
    QTest::newRow("100,000 evenly") << runs(100'000, 60'000) << 600 << 600;
    // Fifty runs at the same millisecond are expected to thin to a single point.
    QTest::newRow("all at one moment") << std::vector<AccuracyPoint>(50, AccuracyPoint{5, 80.0, 60}) << 10 << 1;
}

void TestProgressCharts::thinning()
{
    QFETCH(std::vector<AccuracyPoint>, points);
    QFETCH(int, maxPoints);
    QFETCH(int, expectedCount);

    const std::vector<AccuracyPoint> thinned = thinnedPoints(points, maxPoints);
    QCOMPARE(int(thinned.size()), expectedCount);
    // At or below the limit the points must come back unchanged. The weighting check below
    // therefore only runs for inputs that really were thinned.
    if (int(points.size()) <= maxPoints) {
        QCOMPARE(thinned, points);
        return;
    }
    // Every run counts once: the mean accuracy over all runs stays when each stretch weighs its runs.
    const qint64 first = points.front().startedMs;
    // The +1 keeps the last run in stretch maxPoints - 1. For example, 601 runs 1000 ms apart give
    // a span of 600001, and the last run's index is 600000 * 600 / 600001 = 599, not 600.
    const qint64 span = points.back().startedMs - first + 1;
    std::vector<int> perStretch(maxPoints, 0);
    for (const AccuracyPoint& p : points)
        ++perStretch[std::size_t((p.startedMs - first) * maxPoints / span)];
    // Only stretches that hold runs are expected to yield a thinned point. So the non-empty
    // counts, in time order, pair one to one with the thinned points.
    std::vector<int> weights;
    for (int n : perStretch)
        if (n > 0)
            weights.push_back(n);
    QCOMPARE(weights.size(), thinned.size());
    // A mean weighted by run counts equals the plain mean over all runs only if each thinned point
    // carries the mean accuracy of its stretch.
    QVERIFY(qAbs(meanAccuracy(thinned, true, weights) - meanAccuracy(points, false)) < 1e-6);
}

void TestProgressCharts::thinnedRunsKeepTheirTimeOrderAndRange()
{
    // Ten thousand runs a second apart, thinned to a hundred points.
    const std::vector<AccuracyPoint> points = runs(10'000, 1000);
    const std::vector<AccuracyPoint> thinned = thinnedPoints(points, 100);
    for (std::size_t i = 1; i < thinned.size(); ++i)
        QVERIFY(thinned[i - 1].startedMs < thinned[i].startedMs);
    QVERIFY(thinned.front().startedMs >= points.front().startedMs);
    QVERIFY(thinned.back().startedMs <= points.back().startedMs);
    for (const AccuracyPoint& p : thinned) {
        // These are exactly the ranges runs() produces. A thinned point outside them could not
        // come from averaging those runs.
        QVERIFY(p.accuracy >= 0 && p.accuracy <= 100);
        QVERIFY(p.setSpeed >= 20 && p.setSpeed < 70);
    }
}

void TestProgressCharts::charactersPlotWeakestFirst()
{
    QWidget container;
    new QVBoxLayout(&container);
    ProgressCharts charts(&container);
    CharacterStatistics figures;
    // Read as the second number over the first, the shares are e 1.0, h 0.3, s 0.7 and + 0.25. The
    // weakest-first order expected below follows from that.
    figures.addTally('e', {10, 10});
    figures.addTally('h', {10, 3});
    figures.addTally('s', {10, 7});
    figures.addTally('+', {4, 1});
    charts.showCharacters(figures, {});
    // A prosign is written as on paper, its letters under one line.
    QCOMPARE(charts.plottedCharacters(), (QStringList{QStringLiteral("A\u0305R\u0305"), "h", "s", "e"}));

    // Plotting runs after the characters must show all three runs, one point each.
    charts.showRuns(runs(3, 1000), {});
    QCOMPARE(charts.plottedRuns(), 3);
}

void TestProgressCharts::prosignLabelsFitTheirBars()
{
    // The most bars the plot shows, prosigns side by side among them, at the copy-check window's width.
    QWidget container;
    new QVBoxLayout(&container);
    ProgressCharts charts(&container);
    CharacterStatistics figures;
    // Thirty-two characters go in, but thirty bars are expected, the most the plot shows.
    const QByteArray characters("%&*+>=abcdefghijklmnopqrstuvwxyz");
    for (int i = 0; i < characters.size(); ++i)
        figures.addTally(std::uint8_t(characters[i]), {20, i % 20});
    charts.showCharacters(figures, {});
    const QStringList labels = charts.plottedCharacters();
    QCOMPARE(labels.size(), 30);
    // Every prosign by its German name, letters overlined.
    for (const char* prosign : {"VE", "AS", "SK", "AR", "KA", "BT"}) {
        // Each letter is followed by U+0305, the combining overline, which is the form
        // plottedCharacters reports.
        const QString overlined = QString(QChar(prosign[0])) + QChar(0x0305) + QChar(prosign[1]) + QChar(0x0305);
        QVERIFY2(labels.contains(overlined), prosign);
    }
    container.resize(780, 600);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    // Processing events after exposure lets the chart lay itself out, so the plot area and the
    // truncation flags below reflect the real width.
    QCoreApplication::processEvents();
    // When the environment variable is set, a screenshot of the laid-out plot is saved to the path
    // it names.
    if (qEnvironmentVariableIsSet("PILTRANE_SHOT"))
        container.grab().save(qEnvironmentVariable("PILTRANE_SHOT"));

    QChart* chart = charts.charactersView()->chart();
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Horizontal);
    QCOMPARE(axes.size(), 1);
    // labelsTruncated is Qt Charts' own report that it had to elide a label.
    QVERIFY(!axes.front()->labelsTruncated());
    // Each label is narrower than its bar's share of the plot, so neighbours never overlap.
    const QFontMetricsF metrics(axes.front()->labelsFont());
    // The plot width is split evenly among the bars. At 780 pixels wide each label must measure
    // less than its slice.
    const qreal share = chart->plotArea().width() / labels.size();
    for (const QString& label : labels)
        QVERIFY2(metrics.horizontalAdvance(label) < share, qPrintable(label));
}

void TestProgressCharts::runsPlotShowsTheScaleLabelsInTheLearnersUnit_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("inWpm");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<qreal>>("speeds");
    QTest::addColumn<qreal>("speedTop");

    // These are the day labels the German locale is expected to give for the local midnights of
    // the 11th to the 17th.
    const QStringList days{"11. Dez.", "12. Dez.", "13. Dez.", "14. Dez.", "15. Dez.", "16. Dez.", "17. Dez."};
    // In words per minute the runs at 60 and 62 letters per minute show as 12 and 12.4, a fifth of
    // the value. The axis tops out at 15, against 80 in letters per minute.
    QTest::newRow("German, wpm") << QLocale(QLocale::German) << true << days << QStringLiteral("Dezember 2026")
                                 << QList<qreal>{12, 12, 12.4} << qreal(15);
    QTest::newRow("English, lpm") << QLocale(QLocale::English) << false
                                  << QStringList{"11 Dec", "12 Dec", "13 Dec", "14 Dec", "15 Dec", "16 Dec", "17 Dec"}
                                  << QStringLiteral("December 2026") << QList<qreal>{60, 60, 62} << qreal(80);
}

void TestProgressCharts::runsPlotShowsTheScaleLabelsInTheLearnersUnit()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, inWpm);
    QFETCH(QStringList, labels);
    QFETCH(QString, caption);
    QFETCH(QList<qreal>, speeds);
    QFETCH(qreal, speedTop);

    QWidget container;
    new QVBoxLayout(&container);
    ProgressCharts charts(&container);
    // The third argument sets the locale the labels are written in, whether speeds show in words
    // per minute, and the zone whose midnights mark the days.
    charts.showRuns(aWeekOfRuns(), {}, {locale, inWpm, Berlin});

    QChart* chart = charts.runsView()->chart();
    const QList<QAbstractAxis*> bottom = chart->axes(Qt::Horizontal);
    QCOMPARE(bottom.size(), 1);
    auto* timeAxis = qobject_cast<QCategoryAxis*>(bottom.front());
    QVERIFY(timeAxis);
    QCOMPARE(timeAxis->categoriesLabels(), labels);
    QCOMPARE(timeAxis->titleText(), caption);
    // Each label sits at its local midnight.
    for (const QString& label : labels) {
        // A category's end value is its boundary on the time axis, in epoch milliseconds. Read in
        // Berlin, each must be 00:00.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(timeAxis->endValue(label)), Berlin);
        QCOMPARE(at.time(), QTime(0, 0));
    }

    const QList<QAbstractSeries*> series = chart->series();
    // The test reads series 0 as accuracy and series 1 as speed, each with its own vertical axis.
    QCOMPARE(series.size(), 2);
    QList<qreal> shownSpeeds;
    for (const QPointF& point : static_cast<QLineSeries*>(series[1])->points())
        shownSpeeds.append(point.y());
    QCOMPARE(shownSpeeds, speeds);
    auto* speedAxis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical, series[1]).value(0));
    QVERIFY(speedAxis);
    QCOMPARE(speedAxis->max(), speedTop);
    // Zoomed to the lowest run (84 %), 100 % inside.
    auto* accuracyAxis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical, series[0]).value(0));
    QVERIFY(accuracyAxis);
    // The accuracy axis must start below the lowest run (84) but not below 60, and reach past 100
    // so a perfect run is not drawn on the edge.
    QVERIFY(accuracyAxis->min() >= 60 && accuracyAxis->min() < 84);
    QVERIFY(accuracyAxis->max() > 100);
}

void TestProgressCharts::everyPointShowsWhole_data()
{
    QTest::addColumn<std::vector<AccuracyPoint>>("points");

    QTest::newRow("a week") << aWeekOfRuns();
    // Extremes: a lone perfect run, then 0 % with speed 40 followed an hour later by 100 % with
    // speed 200.
    QTest::newRow("one perfect run") << std::vector<AccuracyPoint>{{1'800'000'000'000, 100.0, 60}};
    QTest::newRow("nothing right, then all")
        << std::vector<AccuracyPoint>{{1'800'000'000'000, 0.0, 40}, {1'800'003'600'000, 100.0, 200}};
    // Forty runs nine days apart, about a year.
    QTest::newRow("a year of runs") << runs(40, 9 * 86'400'000LL);
}

void TestProgressCharts::everyPointShowsWhole()
{
    QFETCH(std::vector<AccuracyPoint>, points);

    QWidget container;
    new QVBoxLayout(&container);
    ProgressCharts charts(&container);
    charts.showRuns(points, {QStringLiteral("Runs"), {}, QStringLiteral("Accuracy"), QStringLiteral("Speed")});
    // The smallest the window lets the plot be.
    container.resize(500, 2 * charts.runsView()->minimumHeight());
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    QCoreApplication::processEvents();

    QChart* chart = charts.runsView()->chart();
    const QRectF plot = chart->plotArea();
    QVERIFY(!plot.isEmpty());
    // And every label whole, though the plot is low.
    for (QAbstractAxis* axis : chart->axes())
        QVERIFY(!axis->labelsTruncated());
    for (QAbstractSeries* abstractSeries : chart->series()) {
        auto* series = static_cast<QLineSeries*>(abstractSeries);
        // Qt Charts draws a line's points with the marker size as their radius.
        const qreal radius = series->markerSize();
        // Shrinking by the radius on every side demands that the whole marker, not just its
        // centre, lies inside the plot.
        const QRectF inside = plot.adjusted(radius, radius, -radius, -radius);
        for (const QPointF& point : series->points()) {
            // Mapping with the series uses that series' own axes, so accuracy and speed points are
            // checked on their own scales.
            const QPointF at = chart->mapToPosition(point, series);
            QVERIFY2(inside.contains(at), qPrintable(QStringLiteral("%1: (%2, %3) at (%4, %5) in %6,%7 %8x%9")
                                                         .arg(series->name())
                                                         .arg(point.x())
                                                         .arg(point.y())
                                                         .arg(at.x())
                                                         .arg(at.y())
                                                         .arg(inside.x())
                                                         .arg(inside.y())
                                                         .arg(inside.width())
                                                         .arg(inside.height())));
        }
    }
}

void TestProgressCharts::coloursFollowThePalette_data()
{
    QTest::addColumn<QPalette>("palette");
    // A palette built from one light button colour stands for the default light desktop.
    QTest::newRow("light") << QPalette(QColor(0xef, 0xef, 0xef));
    QTest::newRow("dark") << darkPalette();
}

void TestProgressCharts::coloursFollowThePalette()
{
    QFETCH(QPalette, palette);

    QWidget container;
    new QVBoxLayout(&container);
    ProgressCharts charts(&container);
    charts.showRuns(aWeekOfRuns(), {});
    CharacterStatistics figures;
    figures.addTally('e', {10, 7});
    charts.showCharacters(figures, {});
    // Changed after the plots were drawn, as when the desktop switches between light and dark.
    container.setPalette(palette);

    const QColor background = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    for (QChartView* view : {charts.runsView(), charts.charactersView()}) {
        QChart* chart = view->chart();
        // The chart background must take the palette's Base colour and the title its Text colour,
        // even though the palette changed after drawing.
        QCOMPARE(chart->backgroundBrush().color(), background);
        QCOMPARE(chart->titleBrush().color(), text);
        for (QAbstractAxis* axis : chart->axes())
            QVERIFY2(contrast(axis->labelsColor(), background) >= 4.5, qPrintable(axis->labelsColor().name()));
    }
    // The lines stand out from the background, the accuracy's labels in its colour.
    for (QAbstractSeries* series : charts.runsView()->chart()->series()) {
        const QColor line = static_cast<QLineSeries*>(series)->pen().color();
        // Lines only need a contrast of 3 against the background.
        QVERIFY2(contrast(line, background) >= 3, qPrintable(line.name()));
    }
}

// QTEST_MAIN supplies main with the application object. The moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestProgressCharts)
#include "tst_progresscharts.moc"
