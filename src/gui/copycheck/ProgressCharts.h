#pragma once

#include <QObject>
#include <QString>

#include <vector>

class QChart;
class QChartView;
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
};

/// Most points the accuracy plot draws; more runs than this are drawn as the means of as many equal stretches of
/// time, since a plot a few hundred pixels wide shows no more and drawing 100,000 points takes seconds.
inline constexpr int MaxPlottedRuns = 600;

/// `points` (oldest first) as at most `maxPoints` points: unchanged when there are no more, otherwise the mean
/// time, accuracy and set speed of the runs in each of `maxPoints` equal stretches of time (empty ones left out).
std::vector<AccuracyPoint> thinnedPoints(const std::vector<AccuracyPoint>& points, int maxPoints = MaxPlottedRuns);

/// The two plots of the progress page: accuracy per run over time with the set speed on a second axis, and
/// accuracy per character, weakest first. UI thread only.
class ProgressCharts : public QObject
{
    Q_OBJECT

public:
    /// Puts both chart views into `container`, which must have a layout.
    explicit ProgressCharts(QWidget* container);

    void showRuns(const std::vector<AccuracyPoint>& points, const ProgressChartTexts& texts);
    void showCharacters(const CharacterStatistics& figures, const ProgressChartTexts& texts);

    QChartView* runsView() const { return m_runsView; }
    QChartView* charactersView() const { return m_charactersView; }
    /// Points the accuracy line holds now (after thinning), and bars of the character plot.
    int plottedRuns() const { return m_plottedRuns; }
    QStringList plottedCharacters() const { return m_plottedCharacters; }

private:
    QChartView* m_runsView = nullptr;
    QChartView* m_charactersView = nullptr;
    int m_plottedRuns = 0;
    QStringList m_plottedCharacters;
};

} // namespace piltrane
