/*
 * Checks the axis scales of the progress charts. These cover the time axis with its tick labels
 * and caption for a span of runs in a given locale and time zone, and the accuracy axis built from
 * the lowest accuracy. They also cover the speed axis built from the highest speed, and the speed
 * shown for a number of letters per minute. Exact rows pin down labels and bounds, while sweeps
 * over many spans and accuracies check the rules every scale must keep. All times are taken in
 * Berlin, so the daylight-saving changes there are covered.
 */
#include "core/copycheck/ProgressScales.h"

#include <QDateTime>
#include <QTest>

#include <cmath>

using namespace piltrane;

namespace {

// A fixed zone keeps the expected labels independent of the machine's own time zone.
const QTimeZone Berlin("Europe/Berlin");

/// Runs at local times in Berlin, "yyyy-MM-dd HH:mm", oldest first, in milliseconds since 1970.
std::vector<qint64> runsAt(const QStringList& times)
{
    std::vector<qint64> ms;
    for (const QString& time : times) {
        // The string is parsed without a zone, and the same date and clock time are then given the
        // Berlin zone, so it reads as Berlin wall time.
        QDateTime local = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm"));
        local = QDateTime(local.date(), local.time(), Berlin);
        ms.push_back(local.toMSecsSinceEpoch());
    }
    return ms;
}

QStringList labelsOf(const TimeScale& scale)
{
    QStringList labels;
    for (const TimeTick& tick : scale.ticks)
        labels.append(tick.label);
    return labels;
}

} // namespace

class TestProgressScales : public QObject
{
    Q_OBJECT

private slots:
    void timeLabels_data();
    void timeLabels();
    void everySpanGetsDistinctLabelsInsideTheRange_data();
    void everySpanGetsDistinctLabelsInsideTheRange();
    void accuracyScale_data();
    void accuracyScale();
    void everyAccuracyShowsWhole();
    void speedScale_data();
    void speedScale();
    void shownSpeed_data();
    void shownSpeed();
};

void TestProgressScales::timeLabels_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("caption");

    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    // As the span grows, the ticks go from hours around a single run to every second hour, days,
    // Mondays, months and years. The caption names the day, the two days, the month or month
    // range, or the year, and is empty from a year and a half up.
    QTest::newRow("one run: hours around it")
        << english << QStringList{"2026-12-17 14:20"} << QStringList{"13:00", "14:00", "15:00"}
        << QStringLiteral("17 December 2026");
    QTest::newRow("a day: every second hour")
        << german << QStringList{"2026-12-17 08:00", "2026-12-17 12:30", "2026-12-17 22:00"}
        << QStringList{"08:00", "10:00", "12:00", "14:00", "16:00", "18:00", "20:00", "22:00"}
        << QStringLiteral("17. Dezember 2026");
    // A tick at midnight shows the new day's date in place of 00:00.
    QTest::newRow("across midnight: the new day by its date")
        << german << QStringList{"2026-12-17 22:00", "2026-12-18 02:00"}
        << QStringList{"22:00", "23:00", "18. Dez.", "01:00", "02:00"}
        << QStringLiteral("17. Dezember 2026 \u2013 18. Dezember 2026");
    QTest::newRow("two days: hours with their dates") << english << QStringList{"2026-12-16 09:00", "2026-12-17 20:00"}
                                                      << QStringList{"16 Dec 12:00", "17 Dec 00:00", "17 Dec 12:00"}
                                                      << QStringLiteral("16 December 2026 \u2013 17 December 2026");
    QTest::newRow("a week: days") << german << QStringList{"2026-12-10 19:00", "2026-12-13 18:00", "2026-12-17 07:30"}
                                  << QStringList{"11. Dez.", "12. Dez.", "13. Dez.", "14. Dez.",
                                                 "15. Dez.", "16. Dez.", "17. Dez."}
                                  << QStringLiteral("Dezember 2026");
    QTest::newRow("a month: Mondays") << english
                                      << QStringList{"2026-11-18 10:00", "2026-12-01 10:00", "2026-12-17 10:00"}
                                      << QStringList{"23 Nov", "30 Nov", "7 Dec", "14 Dec"}
                                      << QStringLiteral("November 2026 \u2013 December 2026");
    QTest::newRow("a year: every second month")
        << german << QStringList{"2026-01-10 18:00", "2026-06-15 18:00", "2026-12-17 18:00"}
        << QStringList{"Jan.", "März", "Mai", "Juli", "Sept.", "Nov."} << QStringLiteral("2026");
    QTest::newRow("a year and a half: months with their years")
        << english << QStringList{"2025-06-01 18:00", "2026-12-10 18:00"}
        << QStringList{"Jul 2025", "Oct 2025", "Jan 2026", "Apr 2026", "Jul 2026", "Oct 2026"} << QString();
    QTest::newRow("years") << english << QStringList{"2019-03-01 18:00", "2026-12-17 18:00"}
                           << QStringList{"2020", "2022", "2024", "2026"} << QString();
    // 02:00 to 03:00 comes twice on this night; each hour is marked once.
    QTest::newRow("clocks go back") << german << QStringList{"2026-10-25 00:30", "2026-10-25 03:30"}
                                    << QStringList{"01:00", "02:00", "03:00"} << QStringLiteral("25. Oktober 2026");
    // 02:00 does not exist on this night.
    QTest::newRow("clocks go forward") << german << QStringList{"2026-03-29 00:30", "2026-03-29 04:30"}
                                       << QStringList{"01:00", "03:00", "04:00"} << QStringLiteral("29. März 2026");
}

void TestProgressScales::timeLabels()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, runs);
    QFETCH(QStringList, labels);
    QFETCH(QString, caption);

    const std::vector<qint64> ms = runsAt(runs);
    // The first and last run alone give the span; any runs between them play no part.
    const TimeScale scale = runsTimeScale(ms.front(), ms.back(), locale, Berlin);
    QCOMPARE(labelsOf(scale), labels);
    QCOMPARE(scale.caption, caption);
}

void TestProgressScales::everySpanGetsDistinctLabelsInsideTheRange_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom);
}

void TestProgressScales::everySpanGetsDistinctLabelsInsideTheRange()
{
    QFETCH(QLocale, locale);
    // The fixed start is an odd minute of the afternoon, so spans end at uneven times.
    const qint64 first = runsAt({"2026-02-03 17:41"}).front();
    // From one minute to forty years, growing by a seventh each time, so spans fall at every time of day.
    for (double spanMs = 60'000; spanMs < 40 * 365.25 * 86'400'000; spanMs *= 8.0 / 7.0) {
        const qint64 last = first + static_cast<qint64>(spanMs);
        const TimeScale scale = runsTimeScale(first, last, locale, Berlin);
        const QString where = QStringLiteral("span %1 h").arg(spanMs / 3'600'000.0);
        // The scale must reach strictly past both runs, hold between 2 and MaxTimeTicks ticks,
        // show no label twice, and keep its ticks inside the range in strictly rising order.
        QVERIFY2(scale.fromMs < first && scale.toMs > last, qPrintable(where));
        QVERIFY2(scale.ticks.size() >= 2 && scale.ticks.size() <= std::size_t(MaxTimeTicks), qPrintable(where));
        const QStringList labels = labelsOf(scale);
        QVERIFY2(QSet<QString>(labels.begin(), labels.end()).size() == labels.size(),
                 qPrintable(where + QLatin1Char(' ') + labels.join(u',')));
        for (std::size_t i = 0; i < scale.ticks.size(); ++i) {
            QVERIFY2(scale.ticks[i].atMs >= scale.fromMs && scale.ticks[i].atMs <= scale.toMs, qPrintable(where));
            QVERIFY2(i == 0 || scale.ticks[i].atMs > scale.ticks[i - 1].atMs, qPrintable(where));
        }
    }
}

void TestProgressScales::accuracyScale_data()
{
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("interval");

    // The rows fit a scale from a bottom mark to 100, padded by 6 % of that span on each side. The
    // bottom mark is a multiple of the interval at or below lowest. For example, 82.3 gives marks
    // 80 to 100 by 5, a pad of 1.2, and so 78.8 to 101.2.
    QTest::newRow("all perfect") << 100.0 << 89.4 << 100.6 << 2.0;
    QTest::newRow("all above 90") << 95.5 << 89.4 << 100.6 << 2.0;
    QTest::newRow("lowest 82.3") << 82.3 << 78.8 << 101.2 << 5.0;
    QTest::newRow("lowest 45") << 45.0 << 36.4 << 103.6 << 20.0;
    QTest::newRow("a run with nothing right") << 0.0 << -6.0 << 106.0 << 20.0;
    // NaN for no runs gives the same scale as a run with nothing right.
    QTest::newRow("no runs") << std::nan("") << -6.0 << 106.0 << 20.0;
}

void TestProgressScales::accuracyScale()
{
    QFETCH(double, lowest);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, interval);

    const ValueScale scale = piltrane::accuracyScale(lowest);
    QCOMPARE(scale.from, from);
    QCOMPARE(scale.to, to);
    // Every row anchors the marks at 100, so 100 always sits on a mark.
    QCOMPARE(scale.anchor, 100.0);
    QCOMPARE(scale.interval, interval);
}

void TestProgressScales::everyAccuracyShowsWhole()
{
    // About 1001 values of lowest, in steps of 0.1 from 0 to 100.
    for (double lowest = 0; lowest <= 100; lowest += 0.1) {
        const ValueScale scale = piltrane::accuracyScale(lowest);
        // room is 4 % of the whole span, less than the 6 % pad seen in the fixed rows.
        const double room = (scale.to - scale.from) * 0.04;
        const QString where = QString::number(lowest);
        // The lowest point and a point at 100 % have room around them; 100 is a mark.
        QVERIFY2(scale.from + room <= lowest && scale.to - room >= 100, qPrintable(where));
        QVERIFY2(std::fmod(100 - scale.anchor, scale.interval) == 0, qPrintable(where));
        // At most five steps from the bottom mark to 100.
        QVERIFY2((100 - scale.from) / scale.interval <= 6, qPrintable(where));
    }
}

void TestProgressScales::speedScale_data()
{
    QTest::addColumn<double>("highest");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("interval");

    // to is the smallest multiple of the interval at least 10 % above highest. 20 becomes 22, then
    // 25. 100 becomes 110, then 150 at interval 50. 1 becomes 1.1, then 1.5 at interval 0.5.
    QTest::newRow("20 wpm") << 20.0 << 25.0 << 5.0;
    QTest::newRow("12.4 wpm") << 12.4 << 15.0 << 5.0;
    QTest::newRow("100 lpm") << 100.0 << 150.0 << 50.0;
    QTest::newRow("200 lpm") << 200.0 << 250.0 << 50.0;
    QTest::newRow("1 wpm") << 1.0 << 1.5 << 0.5;
}

void TestProgressScales::speedScale()
{
    QFETCH(double, highest);
    QFETCH(double, to);
    QFETCH(double, interval);

    const ValueScale scale = piltrane::speedScale(highest);
    // A speed scale always starts at zero.
    QCOMPARE(scale.from, 0.0);
    QCOMPARE(scale.to, to);
    QCOMPARE(scale.interval, interval);
    QVERIFY(scale.to >= highest * 1.1);
}

void TestProgressScales::shownSpeed_data()
{
    QTest::addColumn<int>("lettersPerMinute");
    QTest::addColumn<bool>("inWpm");
    QTest::addColumn<double>("shown");

    // In wpm the figures fit five letters to a word: 62 / 5 = 12.4, while 60 gives exactly 12.
    QTest::newRow("62 lpm in wpm") << 62 << true << 12.4;
    QTest::newRow("60 lpm in wpm") << 60 << true << 12.0;
    // Without wpm the letters per minute are shown unchanged.
    QTest::newRow("62 lpm") << 62 << false << 62.0;
}

void TestProgressScales::shownSpeed()
{
    QFETCH(int, lettersPerMinute);
    QFETCH(bool, inWpm);
    QFETCH(double, shown);
    QCOMPARE(piltrane::shownSpeed(lettersPerMinute, inWpm), shown);
}

QTEST_GUILESS_MAIN(TestProgressScales)
#include "tst_progressscales.moc"
