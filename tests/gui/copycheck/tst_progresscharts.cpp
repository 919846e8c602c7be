#include "gui/copycheck/ProgressCharts.h"

#include "core/copycheck/CharacterStatistics.h"
#include "history/HistoryStore.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <numeric>

using namespace piltrane;

Q_DECLARE_METATYPE(std::vector<piltrane::AccuracyPoint>)

namespace {

/// `count` runs `stepMs` apart from 0, accuracy and speed rising by one each.
std::vector<AccuracyPoint> runs(int count, qint64 stepMs)
{
    std::vector<AccuracyPoint> points;
    for (int i = 0; i < count; ++i)
        points.push_back({i * stepMs, double(i % 101), 20 + i % 50});
    return points;
}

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

class TestProgressCharts : public QObject
{
    Q_OBJECT

private slots:
    void thinning_data();
    void thinning();
    void thinnedRunsKeepTheirTimeOrderAndRange();
    void charactersPlotWeakestFirst();
    void prosignLabelsFitTheirBars();
};

void TestProgressCharts::thinning_data()
{
    QTest::addColumn<std::vector<AccuracyPoint>>("points");
    QTest::addColumn<int>("maxPoints");
    QTest::addColumn<int>("expectedCount");

    QTest::newRow("none") << std::vector<AccuracyPoint>{} << 600 << 0;
    QTest::newRow("one") << runs(1, 1000) << 600 << 1;
    QTest::newRow("exactly the most") << runs(600, 1000) << 600 << 600;
    QTest::newRow("one more than the most") << runs(601, 1000) << 600 << 600;
    QTest::newRow("100,000 evenly") << runs(100'000, 60'000) << 600 << 600;
    QTest::newRow("all at one moment") << std::vector<AccuracyPoint>(50, AccuracyPoint{5, 80.0, 60}) << 10 << 1;
}

void TestProgressCharts::thinning()
{
    QFETCH(std::vector<AccuracyPoint>, points);
    QFETCH(int, maxPoints);
    QFETCH(int, expectedCount);

    const std::vector<AccuracyPoint> thinned = thinnedPoints(points, maxPoints);
    QCOMPARE(int(thinned.size()), expectedCount);
    if (int(points.size()) <= maxPoints) {
        QCOMPARE(thinned, points);
        return;
    }
    // Every run counts once: the mean accuracy over all runs stays when each stretch weighs its runs.
    const qint64 first = points.front().startedMs;
    const qint64 span = points.back().startedMs - first + 1;
    std::vector<int> perStretch(maxPoints, 0);
    for (const AccuracyPoint& p : points)
        ++perStretch[std::size_t((p.startedMs - first) * maxPoints / span)];
    std::vector<int> weights;
    for (int n : perStretch)
        if (n > 0)
            weights.push_back(n);
    QCOMPARE(weights.size(), thinned.size());
    QVERIFY(qAbs(meanAccuracy(thinned, true, weights) - meanAccuracy(points, false)) < 1e-6);
}

void TestProgressCharts::thinnedRunsKeepTheirTimeOrderAndRange()
{
    const std::vector<AccuracyPoint> points = runs(10'000, 1000);
    const std::vector<AccuracyPoint> thinned = thinnedPoints(points, 100);
    for (std::size_t i = 1; i < thinned.size(); ++i)
        QVERIFY(thinned[i - 1].startedMs < thinned[i].startedMs);
    QVERIFY(thinned.front().startedMs >= points.front().startedMs);
    QVERIFY(thinned.back().startedMs <= points.back().startedMs);
    for (const AccuracyPoint& p : thinned) {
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
    figures.addTally('e', {10, 10});
    figures.addTally('h', {10, 3});
    figures.addTally('s', {10, 7});
    figures.addTally('+', {4, 1});
    charts.showCharacters(figures, {});
    // A prosign is written as on paper, its letters under one line.
    QCOMPARE(charts.plottedCharacters(), (QStringList{QStringLiteral("A\u0305R\u0305"), "h", "s", "e"}));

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
    const QByteArray characters("%&*+>=abcdefghijklmnopqrstuvwxyz");
    for (int i = 0; i < characters.size(); ++i)
        figures.addTally(std::uint8_t(characters[i]), {20, i % 20});
    charts.showCharacters(figures, {});
    const QStringList labels = charts.plottedCharacters();
    QCOMPARE(labels.size(), 30);
    // Every prosign by its German name, letters overlined.
    for (const char* prosign : {"VE", "AS", "SK", "AR", "KA", "BT"}) {
        const QString overlined = QString(QChar(prosign[0])) + QChar(0x0305) + QChar(prosign[1]) + QChar(0x0305);
        QVERIFY2(labels.contains(overlined), prosign);
    }
    container.resize(780, 600);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    QCoreApplication::processEvents();
    if (qEnvironmentVariableIsSet("PILTRANE_SHOT"))
        container.grab().save(qEnvironmentVariable("PILTRANE_SHOT"));

    QChart* chart = charts.charactersView()->chart();
    const QList<QAbstractAxis*> axes = chart->axes(Qt::Horizontal);
    QCOMPARE(axes.size(), 1);
    QVERIFY(!axes.front()->labelsTruncated());
    // Each label is narrower than its bar's share of the plot, so neighbours never overlap.
    const QFontMetricsF metrics(axes.front()->labelsFont());
    const qreal share = chart->plotArea().width() / labels.size();
    for (const QString& label : labels)
        QVERIFY2(metrics.horizontalAdvance(label) < share, qPrintable(label));
}

QTEST_MAIN(TestProgressCharts)
#include "tst_progresscharts.moc"
