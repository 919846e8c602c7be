#pragma once

#include "core/copycheck/CharacterStatistics.h"
#include "core/copycheck/RunRecord.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

namespace piltrane {

struct CopyCheckResult;

/// A checked run as the history files it: the record's settings and the comparison's figures.
struct CheckedRun
{
    RunRecord record;       ///< `units` are not filed
    int charactersSent = 0; ///< sent characters other than blanks
    double accuracy = 0.0;  ///< per cent, as CopyCheckResult::accuracy
    CharacterStatistics characters;

    /// The run as compared; a comparison without an accuracy (nothing sent, nothing copied) files as 0 %.
    static CheckedRun fromComparison(const RunRecord& record, const CopyCheckResult& result);
};

/// One filed run as the queries return it.
struct HistoryRun
{
    qint64 id = 0;
    QDateTime started; ///< UTC, to the millisecond
    PracticeMode mode = PracticeMode::Groups;
    int lesson = 0;
    LessonMode lessonMode = LessonMode::None;
    int setSpeed = 0;
    int characterSpeed = 0;
    qint64 durationMs = 0;
    int charactersSent = 0;
    double accuracy = 0.0;

    bool operator==(const HistoryRun&) const = default;
};

/// One point of the accuracy-over-time plot.
struct AccuracyPoint
{
    qint64 startedMs = 0; ///< milliseconds since 1970 UTC, as a date-time axis takes them
    double accuracy = 0.0;
    int setSpeed = 0;

    bool operator==(const AccuracyPoint&) const = default;
};

/// What the window has to tell the learner about the history file, once.
enum class HistoryNotice
{
    /// The file could not be read as a history; it was renamed to `path` and a new history begun.
    DamagedMovedAside,
    /// The history at `path` cannot be written (a folder that cannot be made or written, a full disk): runs are
    /// compared but not filed.
    CannotWrite,
    /// The file at `path` was written by a newer version of the program; it is left untouched and runs are not
    /// filed.
    NewerVersion,
};

struct HistoryReport
{
    HistoryNotice notice = HistoryNotice::CannotWrite;
    QString path;
    QString detail; ///< the database's own error text, for a closer look
};

/// The learner's history of checked runs in an SQLite file. Every write is one transaction, so a failure
/// leaves the file as it was. A file that is not a readable history is moved aside, never deleted, and a
/// new one begun: on opening when its header shows it, else at the first write after a query or a write met
/// damage inside. The schema carries a version number (SQLite's user_version) and is brought up to date on
/// opening. Main thread only.
class HistoryStore
{
public:
    /// The version this program writes.
    static constexpr int SchemaVersion = 2;

    /// The history file in the user's data folder (`QStandardPaths::AppDataLocation`).
    static QString defaultFilePath();

    /// Nothing is opened yet; see open().
    explicit HistoryStore(QString filePath);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    /// Opens the file, making the folder and a new history when missing, moving a damaged file aside (its
    /// name gets ".damaged-" and `now` as yyyy-MM-dd-HHmmss) and bringing an older schema up to date. True
    /// when runs can be filed; otherwise takeNotice() says why.
    bool open(const QDateTime& now = QDateTime::currentDateTime());
    bool isWritable() const { return m_writable; }
    const QString& filePath() const { return m_path; }

    /// The oldest notice not yet handed out. Every file moved aside gives one; the other kinds come once per
    /// store.
    std::optional<HistoryReport> takeNotice();

    /// Files one run in one transaction; its id, or none when it could not be written.
    std::optional<qint64> addRun(const CheckedRun& run);
    /// Files many runs in one transaction (an import, the benchmark): all or none.
    bool addRuns(const std::vector<CheckedRun>& runs);

    /// The runs started in [from, to), oldest first: the accuracy-over-time plot with the set speed.
    std::vector<HistoryRun> runsBetween(const QDateTime& from, const QDateTime& to) const;
    /// The same runs as the plot reads them: time, accuracy and set speed only, read faster.
    std::vector<AccuracyPoint> accuracyPointsBetween(const QDateTime& from, const QDateTime& to) const;
    /// The per-character figures and confusions of the runs started in [from, to).
    CharacterStatistics charactersBetween(const QDateTime& from, const QDateTime& to) const;
    /// The same figures without the confusions: the per-character accuracy plot, read faster.
    CharacterStatistics characterAccuracyBetween(const QDateTime& from, const QDateTime& to) const;
    /// The per-character figures and confusions over all runs.
    CharacterStatistics allCharacters() const;
    /// The figures and confusions of the newest `runs` runs: the weak characters.
    CharacterStatistics charactersOfLastRuns(int runs) const;
    /// The accuracies of the newest `count` runs at `lesson` in a lesson mode, newest first: the lesson advice.
    std::vector<double> accuraciesAtLesson(int lesson, int count) const;
    /// All runs, oldest first.
    int runCount() const;

    /// The runs as CSV (RFC 4180: comma separated, CR LF line ends, quoted where needed), a header line first.
    QByteArray csv() const;
    /// Writes csv() to `path` in one piece; false with the reason in `errorText` when that fails.
    bool exportCsv(const QString& path, QString* errorText = nullptr) const;

private:
    enum class OpenResult
    {
        Ready,
        Damaged,
        Failed,
    };
    OpenResult openFile();
    bool moveAside(const QDateTime& now);
    bool bringUpToDate(int version);
    void closeDatabase();
    void cannotWrite(const QString& detail);
    void report(HistoryNotice notice, const QString& path, const QString& detail);
    bool writeRuns(const std::vector<CheckedRun>& runs, qint64* lastId);
    bool recoverFromDamage();
    bool writeRunsOnce(const std::vector<CheckedRun>& runs, qint64* lastId, bool* damaged);
    void addCharacters(CharacterStatistics& stats, qint64 fromMs, qint64 toMs, bool withConfusions) const;
    CharacterStatistics figuresBetween(const QDateTime& from, const QDateTime& to, bool withConfusions) const;
    std::vector<HistoryRun> runsInRange(qint64 fromMs, qint64 toMs) const;
    QSqlDatabase database() const;

    QString m_path;
    QString m_connection;
    bool m_open = false;
    bool m_writable = false;
    /// A query met damage: the next write moves the file aside first.
    mutable bool m_damageSeen = false;
    std::vector<HistoryReport> m_pending;
    std::vector<HistoryNotice> m_reported;
};

/// One CSV field after RFC 4180: quoted, with quotes doubled, when it holds a comma, a quote, CR or LF.
QByteArray csvField(const QByteArray& text);

} // namespace piltrane
