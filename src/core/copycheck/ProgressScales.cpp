#include "core/copycheck/ProgressScales.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace piltrane {

namespace {

struct Step
{
    TimeUnit unit;
    int count;
};

// Finest first; the first that gives a readable axis wins.
constexpr std::array<Step, 23> Steps = {{
    {TimeUnit::Hour, 1},   {TimeUnit::Hour, 2},   {TimeUnit::Hour, 3},    {TimeUnit::Hour, 6},  {TimeUnit::Hour, 12},
    {TimeUnit::Day, 1},    {TimeUnit::Day, 2},    {TimeUnit::Day, 7},     {TimeUnit::Day, 14},  {TimeUnit::Month, 1},
    {TimeUnit::Month, 2},  {TimeUnit::Month, 3},  {TimeUnit::Month, 6},   {TimeUnit::Year, 1},  {TimeUnit::Year, 2},
    {TimeUnit::Year, 5},   {TimeUnit::Year, 10},  {TimeUnit::Year, 20},   {TimeUnit::Year, 50}, {TimeUnit::Year, 100},
    {TimeUnit::Year, 200}, {TimeUnit::Year, 500}, {TimeUnit::Year, 1000},
}};

constexpr qint64 HourMs = 3600 * 1000;

/// A unit's length, near enough to tell how many marks a span holds before making them.
qint64 roughUnitMs(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::Hour:
        return HourMs;
    case TimeUnit::Day:
        return 24 * HourMs;
    case TimeUnit::Month:
        return 30 * 24 * HourMs;
    case TimeUnit::Year:
        break;
    }
    return 365 * 24 * HourMs;
}

bool german(const QLocale& locale)
{
    return locale.language() == QLocale::German;
}

QString dayFormat(const QLocale& locale)
{
    return german(locale) ? QStringLiteral("d. MMM") : QStringLiteral("d MMM");
}

QString fullDateFormat(const QLocale& locale)
{
    return german(locale) ? QStringLiteral("d. MMMM yyyy") : QStringLiteral("d MMMM yyyy");
}

/// "a" alone when both are the same, else "a – b".
QString span(const QString& first, const QString& last)
{
    return first == last ? first : first + QStringLiteral(" \u2013 ") + last;
}

/// The moments of the marks of `step` within [fromMs, toMs]: local midnights, first days of months and so on, on
/// whole multiples of the step (hours of the day, days since a fixed Monday, months of the year, years), so a
/// mark does not move when the range grows. A local time skipped or repeated by a clock change is marked once.
std::vector<qint64> markMoments(Step step, qint64 fromMs, qint64 toMs, const QTimeZone& zone)
{
    std::vector<qint64> moments;
    const QDate firstDay = QDateTime::fromMSecsSinceEpoch(fromMs, zone).date();
    const QDate lastDay = QDateTime::fromMSecsSinceEpoch(toMs, zone).date();
    auto add = [&](QDate day, int hour) {
        const qint64 ms = QDateTime(day, QTime(hour, 0), zone).toMSecsSinceEpoch();
        if (ms >= fromMs && ms <= toMs && (moments.empty() || ms > moments.back()))
            moments.push_back(ms);
    };
    switch (step.unit) {
    case TimeUnit::Hour:
        for (QDate day = firstDay; day <= lastDay; day = day.addDays(1))
            for (int hour = 0; hour < 24; hour += step.count)
                add(day, hour);
        break;
    case TimeUnit::Day:
        for (QDate day = firstDay; day <= lastDay; day = day.addDays(1))
            if (day.toJulianDay() % step.count == 0) // Julian day 0 was a Monday: weeks begin on Mondays
                add(day, 0);
        break;
    case TimeUnit::Month:
        for (QDate month(firstDay.year(), firstDay.month(), 1); month <= lastDay; month = month.addMonths(1))
            if ((month.month() - 1) % step.count == 0)
                add(month, 0);
        break;
    case TimeUnit::Year:
        for (int year = firstDay.year(); year <= lastDay.year(); ++year)
            if (year % step.count == 0)
                add(QDate(year, 1, 1), 0);
        break;
    }
    return moments;
}

/// The labels of `moments` for `unit`: just the part that changes from mark to mark. Hours read as the time of
/// day and a midnight as its date; `withDate` writes the date before every hour, for marks over several days
/// whose times alone repeat.
QStringList markLabels(TimeUnit unit, const std::vector<qint64>& moments, bool withDate, const QLocale& locale,
                       const QTimeZone& zone)
{
    std::vector<QDateTime> times;
    for (qint64 ms : moments)
        times.push_back(QDateTime::fromMSecsSinceEpoch(ms, zone));
    const bool oneYear = std::all_of(
        times.begin(), times.end(), [&](const QDateTime& t) { return t.date().year() == times.front().date().year(); });
    QStringList labels;
    for (const QDateTime& t : times) {
        switch (unit) {
        case TimeUnit::Hour:
            if (withDate)
                labels.append(locale.toString(t, dayFormat(locale) + QStringLiteral(" HH:mm")));
            else if (t.time() == QTime(0, 0))
                labels.append(locale.toString(t, dayFormat(locale)));
            else
                labels.append(locale.toString(t, QStringLiteral("HH:mm")));
            break;
        case TimeUnit::Day:
            labels.append(locale.toString(t, dayFormat(locale)));
            break;
        case TimeUnit::Month:
            labels.append(locale.toString(t, oneYear ? QStringLiteral("MMM") : QStringLiteral("MMM yyyy")));
            break;
        case TimeUnit::Year:
            labels.append(locale.toString(t, QStringLiteral("yyyy")));
            break;
        }
    }
    return labels;
}

QString caption(TimeUnit unit, const std::vector<qint64>& moments, qint64 firstMs, qint64 lastMs, const QLocale& locale,
                const QTimeZone& zone)
{
    const QDate first = QDateTime::fromMSecsSinceEpoch(firstMs, zone).date();
    const QDate last = QDateTime::fromMSecsSinceEpoch(lastMs, zone).date();
    switch (unit) {
    case TimeUnit::Hour:
        return span(locale.toString(first, fullDateFormat(locale)), locale.toString(last, fullDateFormat(locale)));
    case TimeUnit::Day: {
        const QString format = QStringLiteral("MMMM yyyy");
        return span(locale.toString(first, format), locale.toString(last, format));
    }
    case TimeUnit::Month:
        // Month labels that carry their year need no caption.
        if (!moments.empty() && QDateTime::fromMSecsSinceEpoch(moments.front(), zone).date().year() !=
                                    QDateTime::fromMSecsSinceEpoch(moments.back(), zone).date().year())
            return QString();
        return span(QString::number(first.year()), QString::number(last.year()));
    case TimeUnit::Year:
        break;
    }
    return QString();
}

bool allDifferent(const QStringList& labels)
{
    return QSet<QString>(labels.begin(), labels.end()).size() == labels.size();
}

} // namespace

TimeScale runsTimeScale(qint64 firstMs, qint64 lastMs, const QLocale& locale, const QTimeZone& zone, int maxTicks)
{
    if (lastMs < firstMs)
        std::swap(firstMs, lastMs);
    maxTicks = std::max(2, maxTicks);
    TimeScale scale;
    const qint64 dataSpan = lastMs - firstMs;
    // A little room on each side keeps the first and the last point whole.
    const qint64 room = dataSpan / 30;
    scale.fromMs = firstMs - room;
    scale.toMs = lastMs + room;
    if (scale.toMs - scale.fromMs < ShortestTimeSpanMs) {
        const qint64 middle = firstMs + dataSpan / 2;
        scale.fromMs = middle - ShortestTimeSpanMs / 2;
        scale.toMs = middle + ShortestTimeSpanMs / 2;
    }
    const qint64 axisSpan = scale.toMs - scale.fromMs;

    std::vector<qint64> bestMoments;
    QStringList bestLabels;
    bool found = false;
    for (const Step& step : Steps) {
        // Skip steps far too fine without making their marks (hours over decades would take long).
        if (axisSpan / (roughUnitMs(step.unit) * step.count) > maxTicks + 2)
            continue;
        std::vector<qint64> moments = markMoments(step, scale.fromMs, scale.toMs, zone);
        // Hours with their dates are twice as wide: half as many fit.
        for (bool withDate : {false, true}) {
            if (withDate && step.unit != TimeUnit::Hour)
                break;
            const int fitting = withDate ? maxTicks / 2 : maxTicks;
            QStringList labels = markLabels(step.unit, moments, withDate, locale, zone);
            if (moments.size() > static_cast<std::size_t>(fitting) || !allDifferent(labels))
                continue;
            // One mark says little: it is kept only until a step with two or more turns up.
            if (found && moments.size() <= bestMoments.size())
                continue;
            found = true;
            scale.unit = step.unit;
            scale.step = step.count;
            bestMoments = moments;
            bestLabels = std::move(labels);
            break;
        }
        if (bestMoments.size() >= 2)
            break;
    }
    for (std::size_t i = 0; i < bestMoments.size(); ++i)
        scale.ticks.push_back({bestMoments[i], bestLabels[static_cast<qsizetype>(i)]});
    scale.caption = caption(scale.unit, bestMoments, firstMs, lastMs, locale, zone);
    return scale;
}

ValueScale accuracyScale(double lowest, double room)
{
    if (!std::isfinite(lowest))
        lowest = 0;
    const double bottom = std::clamp(lowest, 0.0, 90.0);
    double interval = 20;
    for (double candidate : {2.0, 5.0, 10.0, 20.0}) {
        if ((100 - std::floor(bottom / candidate) * candidate) / candidate <= 5) {
            interval = candidate;
            break;
        }
    }
    const double from = std::floor(bottom / interval) * interval;
    const double beyond = (100 - from) * std::max(0.0, room);
    return {from - beyond, 100 + beyond, 100, interval};
}

ValueScale speedScale(double highest)
{
    if (!std::isfinite(highest) || highest <= 0)
        highest = 1;
    // The highest point a tenth below the top; marks on 1, 2 or 5 times a power of ten, four or five of them.
    const double top = highest * 1.1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(top / 4)));
    double interval = magnitude * 10;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (top / (magnitude * factor) <= 5) {
            interval = magnitude * factor;
            break;
        }
    }
    return {0, std::ceil(top / interval) * interval, 0, interval};
}

double shownSpeed(int lettersPerMinute, bool inWpm)
{
    return inWpm ? lettersPerMinute / 5.0 : static_cast<double>(lettersPerMinute);
}

} // namespace piltrane
