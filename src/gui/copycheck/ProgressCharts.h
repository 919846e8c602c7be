#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <vector>

class QAbstractSeries;
class QBarSet;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QWidget;

namespace piltrane {

class CharacterStatistics;
struct AccuracyPoint;

/// The axis and title texts of the two plots, in the interface language.
struct ProgressChartTexts
{
    QString runsTitle;
    QString charactersTitle;
    QString accuracyAxis;
    QString speedAxis;
    /// Names the characters the way the interface language does (">" is KA in German, CT in English).
    bool englishActive = false;
};

/// How the accuracy plot writes times and speeds.
struct RunsPlotStyle
{
    /// The interface language: month names and the order of day and month.
    QLocale locale = QLocale(QLocale::English);
    /// The learner's speed unit: words per minute, else letters per minute.
    bool speedInWpm = true;
    /// Times are labelled in this zone's local time.
    QTimeZone zone = QTimeZone::systemTimeZone();
};

/// Most points the accuracy plot draws; more runs than this are drawn as the means of as many equal stretches of
/// time, since a plot a few hundred pixels wide shows no more and drawing 100,000 points takes seconds.
inline constexpr int MaxPlottedRuns = 600;

/// `points` (oldest first) as at most `maxPoints` points: unchanged when there are no more, otherwise the mean
/// time, accuracy and set speed of the runs in each of `maxPoints` equal stretches of time (empty ones left out).
std::vector<AccuracyPoint> thinnedPoints(const std::vector<AccuracyPoint>& points, int maxPoints = MaxPlottedRuns);

/// The two plots of the progress page: accuracy per run over time with the set speed on a second axis, and
/// accuracy per character, weakest first. Their colours follow the container's palette, light or dark. UI thread
/// only.
class ProgressCharts : public QObject
{
    Q_OBJECT

public:
    /// Puts both chart views into `container`, which must have a layout.
    explicit ProgressCharts(QWidget* container);

    /// The time axis is labelled by whole hours, days, months or years as the runs' span asks (`runsTimeScale`),
    /// the accuracy axis zoomed to the runs, the set speed in the learner's unit.
    void showRuns(const std::vector<AccuracyPoint>& points, const ProgressChartTexts& texts,
                  const RunsPlotStyle& style = {});
    void showCharacters(const CharacterStatistics& figures, const ProgressChartTexts& texts);

    QChartView* runsView() const { return m_runsView; }
    QChartView* charactersView() const { return m_charactersView; }
    /// Points the accuracy line holds now (after thinning), and bars of the character plot.
    int plottedRuns() const { return m_plottedRuns; }
    QStringList plottedCharacters() const { return m_plottedCharacters; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Background, texts, grid and lines in colours that read on the container's palette.
    void applyColours();
    /// The accuracy axis with room for a whole dot beyond 100 % and the bottom mark at the plot's height now.
    void fitAccuracyRange();

    QWidget* m_container = nullptr;
    QChartView* m_runsView = nullptr;
    QChartView* m_charactersView = nullptr;
    int m_plottedRuns = 0;
    double m_lowestAccuracy = 100;
    QStringList m_plottedCharacters;
    // What applyColours paints besides the charts themselves; null until shown.
    QLineSeries* m_accuracyLine = nullptr;
    QLineSeries* m_speedLine = nullptr;
    QValueAxis* m_accuracyAxis = nullptr;
    QValueAxis* m_speedAxis = nullptr;
    QBarSet* m_bars = nullptr;
};

} // namespace piltrane
