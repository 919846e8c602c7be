#include "gui/copycheck/ProgressCharts.h"

#include "core/copycheck/CharacterStatistics.h"
#include "core/copycheck/ProgressScales.h"
#include "core/session/ProsignNotation.h"
#include "gui/shell/MeaningColours.h"
#include "history/HistoryStore.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QEvent>
#include <QLayout>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace piltrane {

namespace {

// The same colour-blind safe palette as the marks; the set speed is also dashed, so the lines differ without
// colour. On a light background a darker orange, on a dark one the lighter blue of that palette: each line
// stands out at least 3:1 from the background, each label 4.5:1.
struct LineColours
{
    QColor accuracy;
    QColor speed;
    QColor speedLabels;
};
LineColours lineColours(const QColor& background)
{
    const MeaningColours& colours = meaningColoursOn(background);
    return {colours.accuracy, colours.speed, colours.speed};
}

/// Radius of a run's dot, in pixels; the scales leave room for it at every edge. Qt Charts draws a line's points
/// with the marker size as their radius.
constexpr qreal PointRadius = 4;

/// The characters plot shows at most this many bars; the weakest come first, so the rest are the strongest.
constexpr int MaxPlottedCharacters = 30;

// A bar's label: the character by the name the window gives it, but a prosign as its letters under one line,
// the way it is written on paper: "[BT]" is wider than a bar among thirty. On paper "=" is BT in either language.
QString barLabel(std::uint8_t character, bool englishActive)
{
    const QString shown = character == '=' ? QStringLiteral("[BT]") : shownNotation(character, englishActive);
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
    // Square corners: the view around the chart shows none of its own background.
    chart->setBackgroundRoundness(0);
    auto* view = new QChartView(chart, container);
    view->setRenderHint(QPainter::Antialiasing);
    // Tall enough for the title, the legend, the labels and a plot between them; a smaller window scrolls.
    view->setMinimumHeight(220);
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

ProgressCharts::ProgressCharts(QWidget* container) : QObject(container), m_container(container)
{
    m_runsView = newView(container);
    m_runsView->setObjectName(QStringLiteral("chvRuns"));
    m_charactersView = newView(container);
    m_charactersView->setObjectName(QStringLiteral("chvCharacters"));
    container->installEventFilter(this);
    applyColours();
    // A low plot needs more room, in values, for the same dot.
    connect(m_runsView->chart(), &QChart::plotAreaChanged, this, &ProgressCharts::fitAccuracyRange);
}

void ProgressCharts::fitAccuracyRange()
{
    if (!m_accuracyAxis)
        return;
    // A dot's radius and a pixel, as a share of the height left between the rooms.
    const qreal needed = PointRadius + 1;
    const qreal height = m_runsView->chart()->plotArea().height();
    const double room = height > 4 * needed ? std::max(AccuracyRoom, needed / (height - 2 * needed)) : 0.5;
    const ValueScale scale = accuracyScale(m_lowestAccuracy, room);
    if (!qFuzzyCompare(m_accuracyAxis->min(), scale.from) || !qFuzzyCompare(m_accuracyAxis->max(), scale.to))
        m_accuracyAxis->setRange(scale.from, scale.to);
}

bool ProgressCharts::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_container && event->type() == QEvent::PaletteChange)
        applyColours();
    return QObject::eventFilter(watched, event);
}

void ProgressCharts::applyColours()
{
    const QPalette palette = m_container->palette();
    const QColor background = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor grid = palette.color(QPalette::Mid);
    const LineColours lines = lineColours(background);
    for (QChartView* view : {m_runsView, m_charactersView}) {
        QChart* chart = view->chart();
        chart->setBackgroundBrush(background);
        chart->setTitleBrush(text);
        chart->legend()->setLabelColor(text);
        view->setBackgroundBrush(background);
        for (QAbstractAxis* axis : chart->axes()) {
            axis->setLabelsColor(text);
            axis->setTitleBrush(text);
            axis->setLinePenColor(grid);
            axis->setGridLineColor(grid);
        }
    }
    if (m_accuracyLine) {
        m_accuracyLine->setPen(QPen(lines.accuracy, 2));
        m_accuracyLine->setBrush(lines.accuracy);
        m_accuracyAxis->setLinePenColor(lines.accuracy);
        m_accuracyAxis->setLabelsColor(lines.accuracy);
    }
    if (m_speedLine) {
        m_speedLine->setPen(QPen(lines.speed, 2, Qt::DashLine));
        m_speedAxis->setLinePenColor(lines.speed);
        m_speedAxis->setLabelsColor(lines.speedLabels);
    }
    if (m_bars) {
        m_bars->setColor(lines.accuracy);
        m_bars->setBorderColor(lines.accuracy);
    }
}

void ProgressCharts::showRuns(const std::vector<AccuracyPoint>& points, const ProgressChartTexts& texts,
                              const RunsPlotStyle& style)
{
    QChart* chart = m_runsView->chart();
    clearChart(chart);
    m_accuracyLine = m_speedLine = nullptr;
    m_accuracyAxis = m_speedAxis = nullptr;
    chart->setTitle(texts.runsTitle);

    const std::vector<AccuracyPoint> shown = thinnedPoints(points);
    m_plottedRuns = static_cast<int>(shown.size());
    QList<QPointF> accuracy;
    QList<QPointF> speed;
    accuracy.reserve(shown.size());
    speed.reserve(shown.size());
    double lowestAccuracy = 100;
    double highestSpeed = 0;
    for (const AccuracyPoint& point : shown) {
        const double setSpeed = shownSpeed(point.setSpeed, style.speedInWpm);
        accuracy.append(QPointF(static_cast<qreal>(point.startedMs), point.accuracy));
        speed.append(QPointF(static_cast<qreal>(point.startedMs), setSpeed));
        lowestAccuracy = std::min(lowestAccuracy, point.accuracy);
        highestSpeed = std::max(highestSpeed, setSpeed);
    }
    auto* accuracySeries = new QLineSeries;
    accuracySeries->setName(texts.accuracyAxis);
    accuracySeries->replace(accuracy);
    accuracySeries->setPointsVisible(shown.size() <= 60);
    accuracySeries->setMarkerSize(PointRadius);
    auto* speedSeries = new QLineSeries;
    speedSeries->setName(texts.speedAxis);
    speedSeries->replace(speed);
    chart->addSeries(accuracySeries);
    chart->addSeries(speedSeries);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const TimeScale times =
        shown.empty() ? runsTimeScale(now, now, style.locale, style.zone)
                      : runsTimeScale(shown.front().startedMs, shown.back().startedMs, style.locale, style.zone);
    // Marks where the calendar puts them (months are not all as long), so labels at chosen values.
    auto* timeAxis = new QCategoryAxis;
    timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    timeAxis->setRange(static_cast<qreal>(times.fromMs), static_cast<qreal>(times.toMs));
    timeAxis->setStartValue(static_cast<qreal>(times.fromMs));
    for (const TimeTick& tick : times.ticks)
        timeAxis->append(tick.label, static_cast<qreal>(tick.atMs));
    timeAxis->setTitleText(times.caption);
    // The legend names both lines and their units, so the value axes need no titles of their own.
    m_lowestAccuracy = shown.empty() ? 100.0 : lowestAccuracy;
    const ValueScale accuracyRange = accuracyScale(m_lowestAccuracy);
    auto* accuracyAxis = new QValueAxis;
    accuracyAxis->setRange(accuracyRange.from, accuracyRange.to);
    accuracyAxis->setTickType(QValueAxis::TicksDynamic);
    accuracyAxis->setTickAnchor(accuracyRange.anchor);
    accuracyAxis->setTickInterval(accuracyRange.interval);
    accuracyAxis->setLabelFormat(QStringLiteral("%d"));
    const ValueScale speedRange = speedScale(highestSpeed);
    auto* speedAxis = new QValueAxis;
    speedAxis->setRange(speedRange.from, speedRange.to);
    speedAxis->setTickType(QValueAxis::TicksDynamic);
    speedAxis->setTickAnchor(speedRange.anchor);
    speedAxis->setTickInterval(speedRange.interval);
    speedAxis->setLabelFormat(QStringLiteral("%g"));
    // One grid, the accuracy's: a second one at other heights would only blur it.
    speedAxis->setGridLineVisible(false);
    // Charts cuts labels to "..." when a plot is low, though these are short and the scales chose how many.
    for (QAbstractAxis* axis : std::initializer_list<QAbstractAxis*>{timeAxis, accuracyAxis, speedAxis})
        axis->setTruncateLabels(false);
    chart->addAxis(timeAxis, Qt::AlignBottom);
    chart->addAxis(accuracyAxis, Qt::AlignLeft);
    chart->addAxis(speedAxis, Qt::AlignRight);
    accuracySeries->attachAxis(timeAxis);
    accuracySeries->attachAxis(accuracyAxis);
    speedSeries->attachAxis(timeAxis);
    speedSeries->attachAxis(speedAxis);
    m_accuracyLine = accuracySeries;
    m_speedLine = speedSeries;
    m_accuracyAxis = accuracyAxis;
    m_speedAxis = speedAxis;
    applyColours();
    fitAccuracyRange();
}

void ProgressCharts::showCharacters(const CharacterStatistics& figures, const ProgressChartTexts& texts)
{
    QChart* chart = m_charactersView->chart();
    clearChart(chart);
    m_bars = nullptr;
    chart->setTitle(texts.charactersTitle);
    chart->legend()->hide();

    std::vector<CharacterFigures> weakest = figures.weakestFirst();
    if (static_cast<int>(weakest.size()) > MaxPlottedCharacters)
        weakest.resize(MaxPlottedCharacters);
    auto* bars = new QBarSet(texts.accuracyAxis);
    m_plottedCharacters.clear();
    for (const CharacterFigures& f : weakest) {
        m_plottedCharacters.append(barLabel(f.character, texts.englishActive));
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
    m_bars = bars;
    applyColours();
}

} // namespace piltrane
