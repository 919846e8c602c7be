#pragma once

#include "core/material/PracticeMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <cstdint>

namespace piltrane {

/// Which lesson pools a run drew from: none (the learner's own sets), the lessons up to the chosen one
/// (`rbtLektBis`) or the chosen lesson's new characters (`rbtLektNeu`).
enum class LessonMode
{
    None,
    UpTo,
    New,
};

/// A moment in UTC, as run times are kept: ISO text ends in "Z". From Qt 6.5 UTC is a time zone, and the
/// Qt::TimeSpec value that meant it before is deprecated; a UTC zone object of older Qt writes "+00:00".
inline QDateTime utcFromMSecsSinceEpoch(qint64 msecs)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone(QTimeZone::UTC));
#else
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
#endif
}

/// `date` at `time` in UTC; see utcFromMSecsSinceEpoch.
inline QDateTime utcDateTime(QDate date, QTime time)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime(date, time, QTimeZone(QTimeZone::UTC));
#else
    return QDateTime(date, time, Qt::UTC);
#endif
}

/// Everything a checked run is judged and filed by. `units` holds the characters exactly as the accounting
/// counted them (Windows-1252, case kept, a line end as a space), without the start signal and the closing AR.
struct RunRecord
{
    QDateTime started; ///< wall-clock time the run was started, kept in UTC
    PracticeMode mode = PracticeMode::Groups;
    int lesson = 0; ///< `spnLekt` at Start; 0 when no lesson mode was on
    LessonMode lessonMode = LessonMode::None;
    int setSpeed = 0;       ///< `spnBpm` at Start, letters per minute
    int characterSpeed = 0; ///< Farnsworth character speed, letters per minute; 0 when off
    qint64 durationMs = 0;  ///< elapsed sending time, pauses excluded
    QByteArray units;       ///< the accounted characters in order

    bool operator==(const RunRecord&) const = default;
};

/// Collects a run's record while it runs. The engine calls begin() at Start, recordUnit() with every
/// character it accounts (the accounted one, PreviousChar, not the one just handed over), and finish()
/// when the run ends, by its end or by Abort. Main thread only.
class RunRecorder
{
public:
    /// Starts a new record from the run's settings; `units` and `durationMs` of `settings` are ignored.
    void begin(const RunRecord& settings);
    /// One accounted character. Follows the accounting's own filter: 0 and other control characters are
    /// not sent text, a CR counts as a space. Ignored when no run is being recorded.
    void recordUnit(std::uint8_t accounted);
    /// Ends the record with the run's elapsed time and hands it out; the recorder is idle afterwards.
    RunRecord finish(qint64 durationMs);

    bool recording() const { return m_recording; }
    const RunRecord& current() const { return m_record; }

private:
    RunRecord m_record;
    bool m_recording = false;
};

/// Stable names for the history file and the export, so a reordered enum never changes stored data.
QByteArray practiceModeName(PracticeMode mode);
/// The mode of `name`, or `fallback` for a name this version does not know.
PracticeMode practiceModeFromName(QByteArrayView name, PracticeMode fallback);
QByteArray lessonModeName(LessonMode mode);
LessonMode lessonModeFromName(QByteArrayView name);

} // namespace piltrane
