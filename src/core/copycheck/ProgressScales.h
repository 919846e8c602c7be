#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>

#include <vector>

namespace piltrane {

/// The calendar unit between two labels of the time axis.
enum class TimeUnit
{
    Hour,
    Day,
    Month,
    Year,
};

/// One labelled mark of the time axis.
struct TimeTick
{
    qint64 atMs = 0; ///< milliseconds since 1970 UTC
    QString label;

    bool operator==(const TimeTick&) const = default;
};

/// The time axis of the accuracy plot: its range, and marks on whole hours, days, months or years of the local
/// calendar, each labelled only with what tells it apart from the others ("14:00", "17 Dec", "Mar", "2025").
struct TimeScale
{
    qint64 fromMs = 0; ///< the axis' ends, milliseconds since 1970 UTC
    qint64 toMs = 0;
    TimeUnit unit = TimeUnit::Hour;
    int step = 1; ///< units from one mark to the next
    std::vector<TimeTick> ticks;
    /// What the labels leave out: the day of hour labels, the month of day labels, the year of month labels;
    /// empty when the labels say it all.
    QString caption;
};

/// The most labels the time axis carries: about what fits the copy-check window's width without crowding.
inline constexpr int MaxTimeTicks = 8;
/// The shortest stretch of time the axis shows, in milliseconds: a single run still gets a few hour labels.
inline constexpr qint64 ShortestTimeSpanMs = 3 * 3600 * 1000;

/// The time axis for runs from `firstMs` to `lastMs` (milliseconds since 1970 UTC, first <= last). The range
/// reaches a little beyond both runs, so no point sits on the plot's edge. The marks are the finest calendar
/// step that gives at least two and at most `maxTicks` marks with pairwise different labels, in `zone`'s local
/// time; month names and the order of day and month follow `locale` (German or English).
TimeScale runsTimeScale(qint64 firstMs, qint64 lastMs, const QLocale& locale, const QTimeZone& zone,
                        int maxTicks = MaxTimeTicks);

/// A value axis: its ends and where its labelled marks sit (at `anchor` plus whole multiples of `interval`).
struct ValueScale
{
    double from = 0;
    double to = 100;
    double anchor = 0;
    double interval = 20;

    bool operator==(const ValueScale&) const = default;
};

/// The room the accuracy axis leaves beyond its bottom mark and beyond 100, as a share of the span between them.
inline constexpr double AccuracyRoom = 0.06;

/// The accuracy axis (per cent) zoomed to runs whose lowest accuracy is `lowest`: from a round value at or below
/// it (at most 90, so a row of perfect runs still shows a scale) to 100, with `room` (a share of that span)
/// beyond both ends so a point at 100 % or at the bottom shows whole. At most five steps between marks, which fall
/// on 100.
ValueScale accuracyScale(double lowest, double room = AccuracyRoom);

/// The speed axis from 0 to a round value above `highest` (in the unit shown), with room for the highest point.
ValueScale speedScale(double highest);

/// A set speed in letters per minute as the learner chose to see speeds: words per minute (five letters to the
/// word, not rounded, so a plot shows 62 lpm as 12.4) or letters per minute.
double shownSpeed(int lettersPerMinute, bool inWpm);

} // namespace piltrane
