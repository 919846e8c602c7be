#pragma once

#include "core/copycheck/CharacterStatistics.h"
#include "core/copycheck/RunRecord.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
class QSqlError;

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

/// What became of a run handed to HistoryStore::fileRun().
enum class Filing
{
    /// In the history, together with every run kept before it.
    Filed,
    /// Another program holds the history just now: kept, in the file of kept runs too.
    KeptWhileBusy,
    /// The history cannot be written (see the notice): kept, in the file of kept runs too.
    Kept,
    /// Neither the history nor the file of kept runs can be written: kept while the program runs.
    KeptInMemory,
};

struct HistoryReport
{
    HistoryNotice notice = HistoryNotice::CannotWrite;
    QString path;
    QString detail; ///< the database's own error text, for a closer look
};

/// The learner's history of checked runs in an SQLite file. Every write is one transaction, so a failure
/// leaves the file as it was. No call waits more than BusyWaitMs for another program that holds the file: a
/// run that cannot be filed now is kept, in memory and in a small file beside the history (keptFilePath(),
/// replaced whole at every change), and filed by fileKeptRuns() or the next fileRun(), in this run of the
/// program or a later one. A file that is not a readable history is moved aside, never deleted, and a
/// new one begun: on opening when its header shows it, else at the first write after a query or a write met
/// damage inside. The schema carries a version number (SQLite's user_version) and is brought up to date on
/// opening. Main thread only.
class HistoryStore
{
public:
    /// The version this program writes.
    static constexpr int SchemaVersion = 2;
    /// The longest a call waits for another program to let go of the file, in milliseconds; after it met a busy
    /// file once, none waits until a write succeeds again.
    static constexpr int BusyWaitMs = 40;
    /// The largest file of kept runs read; a larger one is no file of ours.
    static constexpr qint64 KeptFileLimit = 64 * 1024 * 1024;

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

    /// Files `run` after the runs kept before it, all in one transaction, or keeps them all (see Filing). Opens
    /// the history when it is not open. A run is known by its start, to the millisecond, and its figures: one
    /// the history holds already is not filed again (a kept run handed over again after the program was
    /// killed between filing it and forgetting the kept copy).
    Filing fileRun(const CheckedRun& run);
    /// Tries again to file the kept runs (those of an earlier start too); true when none is left.
    bool fileKeptRuns();
    /// The runs kept and not yet filed, in memory and in the file of kept runs.
    int keptRunCount();
    /// Whether runs wait to be filed, without reading the file of kept runs (cheap, for the start).
    bool hasKeptRuns() const;
    /// The file beside the history that holds the kept runs while there are any.
    QString keptFilePath() const;
    /// The last write found the history held by another program.
    bool isBusy() const { return m_busy; }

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
    /// `once`: a run the history holds already (same start and figures) is skipped.
    bool writeRuns(const std::vector<CheckedRun>& runs, qint64* lastId, bool once = false);
    bool recoverFromDamage();
    bool writeRunsOnce(const std::vector<CheckedRun>& runs, qint64* lastId, bool* damaged, bool once);
    void addCharacters(CharacterStatistics& stats, qint64 fromMs, qint64 toMs, bool withConfusions) const;
    /// Notes what a failed statement says about the file: damage inside, or another program holding it.
    void noteFailure(const QSqlError& error) const;
    void setBusy(bool busy) const;
    void loadKeptRuns();
    bool saveKeptRuns();
    CharacterStatistics figuresBetween(const QDateTime& from, const QDateTime& to, bool withConfusions) const;
    std::vector<HistoryRun> runsInRange(qint64 fromMs, qint64 toMs) const;
    QSqlDatabase database() const;

    QString m_path;
    QString m_connection;
    bool m_open = false;
    bool m_writable = false;
    /// A query met damage: the next write moves the file aside first.
    mutable bool m_damageSeen = false;
    /// Another program held the file: statements fail at once instead of waiting, until a write succeeds.
    mutable bool m_busy = false;
    std::vector<CheckedRun> m_kept;
    bool m_keptLoaded = false;
    std::vector<HistoryReport> m_pending;
    std::vector<HistoryNotice> m_reported;
};

/// The kept runs as their file holds them (JSON, UTF-8), and back. A file that is not such a list gives none.
QByteArray keptRunsFileText(const std::vector<CheckedRun>& runs);
std::optional<std::vector<CheckedRun>> keptRunsFromFileText(const QByteArray& text);

/// One CSV field after RFC 4180: quoted, with quotes doubled, when it holds a comma, a quote, CR or LF.
QByteArray csvField(const QByteArray& text);

} // namespace piltrane
