#include "gui/copycheck/ProgressCharts.h"

#include "core/copycheck/CharacterStatistics.h"
#include "gui/copycheck/CopyMarkup.h"
#include "history/HistoryStore.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLayout>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace piltrane {

namespace {

// The same colour-blind safe palette as the marks; the set speed is also dashed, so the lines differ without
// colour.
const QColor AccuracyColour(0x00, 0x72, 0xB2);
const QColor SpeedColour(0xE6, 0x9F, 0x00);

/// The characters plot shows at most this many bars; the weakest come first, so the rest are the strongest.
constexpr int MaxPlottedCharacters = 30;

// A bar's label: the character as the window shows it, but a prosign as its letters under one line, the
// way it is written on paper: "[BT]" is wider than a bar among thirty.
QString barLabel(std::uint8_t character)
{
    const QString shown = shownCharacter(character);
    if (shown.size() < 3 || !shown.startsWith(u'[') || !shown.endsWith(u']'))
        return shown;
    QString overlined;
    for (QChar letter : QStringView(shown).mid(1, shown.size() - 2)) {
        overlined.append(letter);
        overlined.append(QChar(0x0305)); // combining overline
    }
    return overlined;
}

QChartView* newView(QWidget* container)
{
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart, container);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(180);
    container->layout()->addWidget(view);
    return view;
}

void clearChart(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

} // namespace

std::vector<AccuracyPoint> thinnedPoints(const std::vector<AccuracyPoint>& points, int maxPoints)
{
    if (maxPoints <= 0 || static_cast<int>(points.size()) <= maxPoints)
        return points;
    const qint64 first = points.front().startedMs;
    const qint64 span = std::max<qint64>(1, points.back().startedMs - first + 1);
    struct Sum
    {
        double time = 0;
        double accuracy = 0;
        double speed = 0;
        int count = 0;
    };
    std::vector<Sum> sums(maxPoints);
    for (const AccuracyPoint& point : points) {
        const auto bucket = static_cast<std::size_t>(
            std::clamp<qint64>((point.startedMs - first) * maxPoints / span, 0, maxPoints - 1));
        Sum& sum = sums[bucket];
        sum.time += static_cast<double>(point.startedMs - first);
        sum.accuracy += point.accuracy;
        sum.speed += point.setSpeed;
        ++sum.count;
    }
    std::vector<AccuracyPoint> thinned;
    thinned.reserve(maxPoints);
    for (const Sum& sum : sums) {
        if (sum.count == 0)
            continue;
        thinned.push_back({first + static_cast<qint64>(sum.time / sum.count), sum.accuracy / sum.count,
                           static_cast<int>(sum.speed / sum.count + 0.5)});
    }
    return thinned;
}

ProgressCharts::ProgressCharts(QWidget* container) : QObject(container)
{
    m_runsView = newView(container);
    m_runsView->setObjectName(QStringLiteral("chvRuns"));
    m_charactersView = newView(container);
    m_charactersView->setObjectName(QStringLiteral("chvCharacters"));
}

void ProgressCharts::showRuns(const std::vector<AccuracyPoint>& points, const ProgressChartTexts& texts)
{
    QChart* chart = m_runsView->chart();
    clearChart(chart);
    chart->setTitle(texts.runsTitle);

    const std::vector<AccuracyPoint> shown = thinnedPoints(points);
    m_plottedRuns = static_cast<int>(shown.size());
    QList<QPointF> accuracy;
    QList<QPointF> speed;
    accuracy.reserve(shown.size());
    speed.reserve(shown.size());
    int maxSpeed = 10;
    for (const AccuracyPoint& point : shown) {
        accuracy.append(QPointF(static_cast<qreal>(point.startedMs), point.accuracy));
        speed.append(QPointF(static_cast<qreal>(point.startedMs), point.setSpeed));
        maxSpeed = std::max(maxSpeed, point.setSpeed);
    }
    auto* accuracySeries = new QLineSeries;
    accuracySeries->setName(texts.accuracyAxis);
    accuracySeries->replace(accuracy);
    accuracySeries->setPen(QPen(AccuracyColour, 2));
    accuracySeries->setPointsVisible(shown.size() <= 60);
    auto* speedSeries = new QLineSeries;
    speedSeries->setName(texts.speedAxis);
    speedSeries->replace(speed);
    speedSeries->setPen(QPen(SpeedColour, 2, Qt::DashLine));
    chart->addSeries(accuracySeries);
    chart->addSeries(speedSeries);

    auto* timeAxis = new QDateTimeAxis;
    timeAxis->setFormat(QStringLiteral("yyyy-MM-dd"));
    timeAxis->setTickCount(5);
    if (shown.empty()) {
        const QDateTime now = QDateTime::currentDateTime();
        timeAxis->setRange(now.addDays(-1), now);
    } else {
        const QDateTime from = QDateTime::fromMSecsSinceEpoch(shown.front().startedMs);
        const QDateTime to = QDateTime::fromMSecsSinceEpoch(shown.back().startedMs);
        timeAxis->setRange(from.addSecs(-1800), to.addSecs(1800));
    }
    // The legend names both lines and their units; axis titles would only take room from the plot.
    auto* accuracyAxis = new QValueAxis;
    accuracyAxis->setRange(0, 100);
    accuracyAxis->setLabelFormat(QStringLiteral("%d"));
    accuracyAxis->setLinePenColor(AccuracyColour);
    accuracyAxis->setLabelsColor(AccuracyColour);
    auto* speedAxis = new QValueAxis;
    speedAxis->setRange(0, maxSpeed * 1.1);
    speedAxis->applyNiceNumbers();
    speedAxis->setLabelFormat(QStringLiteral("%d"));
    speedAxis->setLinePenColor(SpeedColour);
    speedAxis->setLabelsColor(QColor(0x80, 0x58, 0x00));
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(accuracyAxis, Qt::AlignLeft);
    chart->addAxis(speedAxis, Qt::AlignRight);
    accuracySeries->attachAxis(timeAxis);
    accuracySeries->attachAxis(accuracyAxis);
    speedSeries->attachAxis(timeAxis);
    speedSeries->attachAxis(speedAxis);
}

void ProgressCharts::showCharacters(const CharacterStatistics& figures, const ProgressChartTexts& texts)
{
    QChart* chart = m_charactersView->chart();
    clearChart(chart);
    chart->setTitle(texts.charactersTitle);
    chart->legend()->hide();

    std::vector<CharacterFigures> weakest = figures.weakestFirst();
    if (static_cast<int>(weakest.size()) > MaxPlottedCharacters)
        weakest.resize(MaxPlottedCharacters);
    auto* bars = new QBarSet(texts.accuracyAxis);
    bars->setColor(AccuracyColour);
    m_plottedCharacters.clear();
    for (const CharacterFigures& f : weakest) {
        m_plottedCharacters.append(barLabel(f.character));
        bars->append(f.tally.accuracy().value_or(0.0));
    }
    auto* series = new QBarSeries;
    series->append(bars);
    chart->addSeries(series);
    auto* characterAxis = new QBarCategoryAxis;
    characterAxis->append(m_plottedCharacters.isEmpty() ? QStringList{QStringLiteral(" ")} : m_plottedCharacters);
    // Charts cuts a label to "..." well before it fills its bar's width; the labels are short enough.
    characterAxis->setTruncateLabels(false);
    auto* accuracyAxis = new QValueAxis;
    accuracyAxis->setRange(0, 100);
    accuracyAxis->setLabelFormat(QStringLiteral("%d"));
    accuracyAxis->setTitleText(texts.accuracyAxis);
    chart->addAxis(characterAxis, Qt::AlignBottom);
    chart->addAxis(accuracyAxis, Qt::AlignLeft);
    series->attachAxis(characterAxis);
    series->attachAxis(accuracyAxis);
}

} // namespace piltrane
