/*
 * Keeps a learner's practice runs in an SQLite file through Qt SQL, and keeps runs that could not
 * be written in a JSON file beside it. open and openFile check the folder and the file header,
 * open the file with a busy timeout, reject foreign databases and let bringUpToDate run the schema
 * steps. fileRun adds a run to the kept list, and fileKeptRuns passes that list to writeRuns.
 * writeRunsOnce then writes the runs, their per-run figures and the day and all-time sums in one
 * transaction. Each failure is sorted as damage (the file is moved aside and the write tried once
 * more), busy (waits stop until a commit succeeds) or unwritable (told once through report and
 * takeNotice). The queries combine the day sums for whole days with per-run rows at the ends of a
 * period.
 */
#include "history/HistoryStore.h"

#include "core/copycheck/CopyComparison.h"
#include "core/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <limits>
#include <map>
#include <utility>

namespace piltrane {

namespace {

// Milliseconds per day; a run's day is floorDiv(startedMs, DayMs) counted in UTC from the epoch,
// so a start at 90,000,000 ms falls on day 1.
constexpr qint64 DayMs = 86'400'000;
// Joined to the application data folder by defaultFilePath.
constexpr char FileName[] = "history.sqlite";

// SQLite's result codes for a file that is not a database or whose pages do not fit together.
bool isDamage(const QSqlError& error)
{
    // Qt gives the native code as text, so the codes are compared as strings.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("26") || code == QLatin1String("11");
}

// SQLite's result codes for a file another connection holds: busy, or locked by a table lock.
bool isBusyError(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

// Whether the first 100 bytes of a file of `fileSize` bytes are an SQLite header that fits the file: the
// magic text, and no more pages than the file holds (a file cut short). A full integrity check would read
// the whole file at every start; damage inside is found when a query or a write meets it.
bool headerFits(const QByteArray& header, qint64 fileSize)
{
    // sizeof includes the closing zero, so all 16 bytes of the header string are compared, the
    // terminating NUL among them.
    static constexpr char Magic[] = "SQLite format 3";
    if (header.size() < 100 || !header.startsWith(QByteArray(Magic, sizeof Magic)))
        return false;
    // Going through uint8_t keeps bytes above 127 from being sign-extended into the high bits.
    const auto byteAt = [&](int i) { return static_cast<quint32>(static_cast<std::uint8_t>(header[i])); };
    const auto word = [&](int i) { return byteAt(i) << 24 | byteAt(i + 1) << 16 | byteAt(i + 2) << 8 | byteAt(i + 3); };
    // The page size is big-endian at offset 16, and the value 1 stands for 65536; bytes 0x10 0x00
    // give 4096.
    const quint32 pageSizeField = byteAt(16) << 8 | byteAt(17);
    const qint64 pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    // The in-header size of the database in pages, a big-endian word at offset 28.
    const quint32 pages = word(28);
    // The page count is valid only while its change counter matches the file's.
    if (pages == 0 || word(92) != word(24))
        return true;
    // With 4096-byte pages and 10 pages, the header needs 40960 bytes, so a 20000-byte file is
    // taken as cut short. The product is computed in qint64 and cannot overflow.
    return pageSize * pages <= fileSize;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    // Division rounded toward minus infinity: floorDiv(-1, DayMs) gives -1 where C++ division
    // gives 0, so a start just before the epoch falls on day -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    // Rounding up by negating around floorDiv: ceilDiv(1, DayMs) is 1 and ceilDiv(0, DayMs) is 0.
    return -floorDiv(-a, b);
}

// The schema, step by step: entry k brings a file of version k to version k + 1. A new file runs them all.
const std::vector<std::vector<const char*>>& schemaSteps()
{
    // bringUpToDate indexes this list with every version below SchemaVersion, so it must hold at
    // least SchemaVersion entries. Step 1 fills dayCharacters from the existing runs; the
    // confusion tables are created in the same step, so there are no older confusions to sum.
    static const std::vector<std::vector<const char*>> steps{
        {
            "CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, mode TEXT NOT NULL,"
            " lesson INTEGER NOT NULL, lessonMode TEXT NOT NULL, setSpeed INTEGER NOT NULL,"
            " characterSpeed INTEGER NOT NULL, durationMs INTEGER NOT NULL, charactersSent INTEGER NOT NULL,"
            " accuracy REAL NOT NULL)",
            "CREATE TABLE runCharacters(runId INTEGER NOT NULL, character INTEGER NOT NULL,"
            " sentCount INTEGER NOT NULL, rightCount INTEGER NOT NULL, PRIMARY KEY(runId, character))"
            " WITHOUT ROWID",
        },
        {
            // Confusions per run, and per-day sums so that a long period is read from a few rows a day.
            "CREATE TABLE runConfusions(runId INTEGER NOT NULL, sent INTEGER NOT NULL, copied INTEGER NOT NULL,"
            " times INTEGER NOT NULL, PRIMARY KEY(runId, sent, copied)) WITHOUT ROWID",
            "CREATE TABLE dayCharacters(day INTEGER NOT NULL, character INTEGER NOT NULL,"
            " sentCount INTEGER NOT NULL, rightCount INTEGER NOT NULL, PRIMARY KEY(day, character))"
            " WITHOUT ROWID",
            "CREATE TABLE dayConfusions(day INTEGER NOT NULL, sent INTEGER NOT NULL, copied INTEGER NOT NULL,"
            " times INTEGER NOT NULL, PRIMARY KEY(day, sent, copied)) WITHOUT ROWID",
            // All-time sums of the confusions: the list over all runs without adding up every day.
            "CREATE TABLE totalConfusions(sent INTEGER NOT NULL, copied INTEGER NOT NULL, times INTEGER NOT NULL,"
            " PRIMARY KEY(sent, copied)) WITHOUT ROWID",
            "INSERT INTO dayCharacters(day, character, sentCount, rightCount)"
            " SELECT r.started / 86400000, c.character, SUM(c.sentCount), SUM(c.rightCount)"
            " FROM runs r JOIN runCharacters c ON c.runId = r.id GROUP BY 1, 2",
            "CREATE INDEX runsByStart ON runs(started)",
            "CREATE INDEX runsByLesson ON runs(lesson, started)",
        },
    };
    return steps;
}

int nextConnectionNumber()
{
    // Each store gets its own connection name, so two stores never share or remove each other's Qt
    // connection.
    static int number = 0;
    return ++number;
}

} // namespace

// ---- CheckedRun ----------------------------------------------------------------------------------------------------

CheckedRun CheckedRun::fromComparison(const RunRecord& record, const CopyCheckResult& result)
{
    CheckedRun run;
    run.record = record;
    // The history keeps the run's figures, not its units, so the copy drops them.
    run.record.units.clear();
    run.charactersSent = result.sentCount;
    // A run with no accuracy is stored as 0.
    run.accuracy = result.accuracy().value_or(0.0);
    run.characters = CharacterStatistics::fromResult(result);
    return run;
}

// ---- Opening -------------------------------------------------------------------------------------------------------

QString HistoryStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(FileName);
}

// The connection is only named here; nothing touches the file until open.
HistoryStore::HistoryStore(QString filePath)
    : m_path(std::move(filePath)), m_connection(QStringLiteral("piltrane-history-%1").arg(nextConnectionNumber()))
{}

HistoryStore::~HistoryStore()
{
    // The connection is closed before its name is removed from Qt's registry.
    closeDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase HistoryStore::database() const
{
    // false: the connection is fetched without being opened.
    return QSqlDatabase::database(m_connection, false);
}

void HistoryStore::closeDatabase()
{
    // Before the first openFile no connection of this name exists.
    if (QSqlDatabase::contains(m_connection))
        database().close();
    m_open = false;
    m_writable = false;
}

bool HistoryStore::open(const QDateTime& now)
{
    closeDatabase();
    OpenResult result = openFile();
    // A damaged file is moved aside and opened once more; damage found a second time gives false.
    if (result == OpenResult::Damaged) {
        if (!moveAside(now))
            return false;
        result = openFile();
    }
    // A file of a newer schema comes back Ready but not writable, so open reports false while the
    // queries can still read it.
    return result == OpenResult::Ready && m_writable;
}

HistoryStore::OpenResult HistoryStore::openFile()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        cannotWrite(QStringLiteral("cannot make the folder %1").arg(folder));
        return OpenResult::Failed;
    }
    // Someone else's folder is not moved aside like a damaged file: it is told, and runs are kept meanwhile.
    if (QFileInfo(m_path).isDir()) {
        cannotWrite(QStringLiteral("a folder is in the place of %1").arg(m_path));
        return OpenResult::Failed;
    }
    // SQLite removes a journal or log it finds beside a file that is no database at all, so such a file is
    // recognised by its first bytes and moved aside, with its companions, before SQLite sees it.
    if (QFile file(m_path); file.open(QIODevice::ReadOnly) && file.size() > 0) {
        if (!headerFits(file.read(100), file.size()))
            return OpenResult::Damaged;
    }
    if (!QSqlDatabase::contains(m_connection))
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    QSqlDatabase db = database();
    if (!db.isValid()) {
        cannotWrite(QStringLiteral("the SQLite driver of Qt SQL is missing"));
        return OpenResult::Failed;
    }
    db.setDatabaseName(m_path);
    // Qt's default is to wait five seconds for a file another program holds, with the window frozen.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busy ? 0 : BusyWaitMs));
    if (!db.open()) {
        if (isDamage(db.lastError()))
            return OpenResult::Damaged;
        cannotWrite(db.lastError().text());
        return OpenResult::Failed;
    }

    QSqlQuery query(db);
    // Reading the version is the first read of the file's pages, so damage or a lock shows up
    // here.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        if (isDamage(query.lastError()))
            return OpenResult::Damaged;
        if (isBusyError(query.lastError())) {
            // Held by another program: neither damaged nor unwritable; the next write opens it again.
            setBusy(true);
            return OpenResult::Failed;
        }
        cannotWrite(query.lastError().text());
        return OpenResult::Failed;
    }
    const int version = query.value(0).toInt();
    // A newer file is opened for reading only: m_writable stays false, so runs are kept beside it
    // instead of written.
    if (version > SchemaVersion) {
        report(HistoryNotice::NewerVersion, m_path, QStringLiteral("schema version %1").arg(version));
        m_open = true;
        return OpenResult::Ready;
    }
    // Version 0 with no tables is a new file; version 0 with tables is moved aside as Damaged, so
    // that database is kept under the new name rather than written into.
    if (version == 0) {
        // A file without our version number that holds tables is someone else's database.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next()) {
            if (isDamage(query.lastError()))
                return OpenResult::Damaged;
            if (isBusyError(query.lastError())) {
                setBusy(true);
                return OpenResult::Failed;
            }
            cannotWrite(query.lastError().text());
            return OpenResult::Failed;
        }
        if (query.value(0).toInt() > 0)
            return OpenResult::Damaged;
    }
    // The read statement is finished so that it does not stay active while bringUpToDate opens its
    // transaction.
    query.finish();

    m_open = true;
    // If the upgrade fails the file stays open for reading at its old version, and m_writable
    // stays false.
    if (!bringUpToDate(version))
        return OpenResult::Ready;
    m_writable = true;
    return OpenResult::Ready;
}

// Runs steps[version] up to steps[SchemaVersion - 1] and sets user_version in one transaction, so
// a file of version 1 runs only step 1. A failure anywhere leaves the old tables and version.
bool HistoryStore::bringUpToDate(int version)
{
    // A current file is not written on opening: a damaged one then goes aside exactly as it was found, and a
    // file that cannot be written is told at the first run filed.
    if (version == SchemaVersion)
        return true;
    QSqlDatabase db = database();
    // Held by another program, the file is not unwritable: the next write tries again.
    const auto failed = [this](const QSqlError& error) {
        if (isBusyError(error))
            setBusy(true);
        else
            cannotWrite(error.text());
    };
    if (!db.transaction()) {
        failed(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    const auto& steps = schemaSteps();
    for (int step = version; step < SchemaVersion; ++step) {
        for (const char* statement : steps[static_cast<std::size_t>(step)]) {
            if (!query.exec(QString::fromLatin1(statement))) {
                const QSqlError error = query.lastError();
                // The statement is finished before the rollback so that no statement stays active
                // while the transaction is undone.
                query.finish();
                db.rollback();
                failed(error);
                return false;
            }
        }
    }
    // user_version changes in the same transaction as the tables, so the version and the schema
    // always change together.
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion))) {
        const QSqlError error = query.lastError();
        query.finish();
        db.rollback();
        failed(error);
        return false;
    }
    query.finish();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        db.rollback();
        failed(error);
        return false;
    }
    return true;
}

bool HistoryStore::moveAside(const QDateTime& now)
{
    closeDatabase();
    // The stem is the path plus ".damaged-" and the local time to the second; a second move in the
    // same second gets "-2", then "-3" and so on.
    const QString stem = m_path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-journal")); ++n)
        target = stem + QStringLiteral("-%1").arg(n);
    // If the rename fails the store stays closed and unwritable, and the notice says so.
    if (!QFile::rename(m_path, target)) {
        cannotWrite(QStringLiteral("cannot rename the damaged file %1").arg(m_path));
        return false;
    }
    // A journal left beside the old file belongs to it; beside a new file it would be replayed into it.
    for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(m_path + suffix) && !QFile::rename(m_path + suffix, target + suffix)) {
            cannotWrite(QStringLiteral("cannot rename %1").arg(m_path + suffix));
            return false;
        }
    }
    // The notice carries the new name, where the learner can find the old file.
    report(HistoryNotice::DamagedMovedAside, target, {});
    return true;
}

void HistoryStore::cannotWrite(const QString& detail)
{
    m_writable = false;
    report(HistoryNotice::CannotWrite, m_path, detail);
}

// m_reported is only added to, so every notice kind except DamagedMovedAside is queued at most
// once in the life of the store.
void HistoryStore::report(HistoryNotice notice, const QString& path, const QString& detail)
{
    // Each file moved aside is news; a file that cannot be written is told once.
    if (notice != HistoryNotice::DamagedMovedAside) {
        for (const HistoryNotice done : m_reported) {
            if (done == notice)
                return;
        }
        m_reported.push_back(notice);
    }
    m_pending.push_back({notice, path, detail});
}

// Notices come out oldest first.
std::optional<HistoryReport> HistoryStore::takeNotice()
{
    if (m_pending.empty())
        return std::nullopt;
    HistoryReport first = m_pending.front();
    m_pending.erase(m_pending.begin());
    return first;
}

// ---- Writing -------------------------------------------------------------------------------------------------------

std::optional<qint64> HistoryStore::addRun(const CheckedRun& run)
{
    // The id is the one writeRuns gives back for the single run.
    qint64 id = 0;
    if (!writeRuns({run}, &id))
        return std::nullopt;
    return id;
}

bool HistoryStore::addRuns(const std::vector<CheckedRun>& runs)
{
    // A batch reports only success; the last id is dropped.
    qint64 id = 0;
    return writeRuns(runs, &id);
}

// First a repair for damage that an earlier query noted, then a reopen if the file was not
// writable, then one attempt. Damage met during that attempt brings one recovery and one more
// attempt, so there are never more than two.
bool HistoryStore::writeRuns(const std::vector<CheckedRun>& runs, qint64* lastId, bool once)
{
    if (m_damageSeen && !recoverFromDamage())
        return false;
    // A file that was held by another program, or could not be written, may be free now.
    if (!m_writable && !open())
        return false;
    bool damaged = false;
    if (writeRunsOnce(runs, lastId, &damaged, once))
        return true;
    // Damage met on the way: the file goes aside and the runs go into a new one.
    return damaged && recoverFromDamage() && writeRunsOnce(runs, lastId, &damaged, once);
}

void HistoryStore::setBusy(bool busy) const
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    // Once the file was found held, nothing waits for it until it is free again.
    if (QSqlDatabase db = database(); db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busy ? 0 : BusyWaitMs));
}

// Queries only take note of failures; the repair waits for the next write, in writeRuns.
void HistoryStore::noteFailure(const QSqlError& error) const
{
    if (isDamage(error))
        m_damageSeen = true;
    else if (isBusyError(error))
        setBusy(true);
}

// The flag is cleared before the attempt, so a failed recovery is not repeated by the next
// writeRuns, which reopens through open() instead.
bool HistoryStore::recoverFromDamage()
{
    m_damageSeen = false;
    return moveAside(QDateTime::currentDateTime()) && openFile() == OpenResult::Ready && m_writable;
}

// Writes the whole batch in one transaction. failed keeps the last error's text with its native
// code and adds to the damage and busy flags, and the end of the method uses those flags to choose
// what to tell.
bool HistoryStore::writeRunsOnce(const std::vector<CheckedRun>& runs, qint64* lastId, bool* damaged, bool once)
{
    QSqlDatabase db = database();
    QString failure;
    bool busy = false;
    const auto failed = [&](const QSqlError& error) {
        failure = error.text() + QStringLiteral(" [") + error.nativeErrorCode() + QStringLiteral("]");
        *damaged = *damaged || isDamage(error);
        busy = busy || isBusyError(error);
    };
    if (!db.transaction()) {
        failed(db.lastError());
        if (busy)
            setBusy(true);
        // Damage and a held file bring no CannotWrite notice: writeRuns and the next write deal
        // with them.
        if (*damaged || busy)
            return false;
        // A later write may succeed again (space freed); the learner has been told once.
        report(HistoryNotice::CannotWrite, m_path, failure);
        // Cleared so that the next writeRuns reopens the file before trying.
        m_writable = false;
        return false;
    }
    {
        QSqlQuery insertRun(db);
        QSqlQuery filedBefore(db);
        QSqlQuery insertCharacter(db);
        QSqlQuery insertConfusion(db);
        QSqlQuery addDayCharacter(db);
        QSqlQuery addDayConfusion(db);
        QSqlQuery addTotalConfusion(db);
        // The && chain stops at the first statement that fails to prepare, so only that statement
        // carries an error.
        bool ok = insertRun.prepare(QStringLiteral(
                      "INSERT INTO runs(started, mode, lesson, lessonMode, setSpeed, characterSpeed, durationMs,"
                      " charactersSent, accuracy) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)")) &&
                  filedBefore.prepare(QStringLiteral(
                      "SELECT id FROM runs WHERE started = ? AND mode = ? AND lesson = ? AND lessonMode = ?"
                      " AND setSpeed = ? AND characterSpeed = ? AND durationMs = ? AND charactersSent = ?"
                      " AND accuracy = ?")) &&
                  insertCharacter.prepare(QStringLiteral(
                      "INSERT INTO runCharacters(runId, character, sentCount, rightCount) VALUES(?, ?, ?, ?)")) &&
                  insertConfusion.prepare(
                      QStringLiteral("INSERT INTO runConfusions(runId, sent, copied, times) VALUES(?, ?, ?, ?)")) &&
                  addDayCharacter.prepare(QStringLiteral(
                      "INSERT INTO dayCharacters(day, character, sentCount, rightCount) VALUES(?, ?, ?, ?)"
                      " ON CONFLICT(day, character) DO UPDATE SET sentCount = sentCount + excluded.sentCount,"
                      " rightCount = rightCount + excluded.rightCount")) &&
                  addDayConfusion.prepare(
                      QStringLiteral("INSERT INTO dayConfusions(day, sent, copied, times) VALUES(?, ?, ?, ?)"
                                     " ON CONFLICT(day, sent, copied) DO UPDATE SET times = times + excluded.times")) &&
                  addTotalConfusion.prepare(
                      QStringLiteral("INSERT INTO totalConfusions(sent, copied, times) VALUES(?, ?, ?)"
                                     " ON CONFLICT(sent, copied) DO UPDATE SET times = times + excluded.times"));
        if (!ok) {
            // Preparing reads the schema, which a file held by another program does not let us do.
            for (const QSqlQuery* query : {&insertRun, &filedBefore, &insertCharacter, &insertConfusion,
                                           &addDayCharacter, &addDayConfusion, &addTotalConfusion}) {
                // Every error found is passed on, and failure ends up with the text of the last
                // one.
                if (query->lastError().isValid())
                    failed(query->lastError());
            }
            if (!busy)
                failure = QStringLiteral("cannot prepare the statements: ") + failure;
        }
        if (ok) {
            insertRun.setForwardOnly(true);
            // The day sums of a batch are added once per day and character.
            std::map<qint64, CharacterStatistics> days;
            for (const CheckedRun& run : runs) {
                const QDateTime started = run.record.started.toUTC();
                const qint64 startedMs = started.toMSecsSinceEpoch();
                const QVariantList row{startedMs,
                                       QString::fromLatin1(practiceModeName(run.record.mode)),
                                       run.record.lesson,
                                       QString::fromLatin1(lessonModeName(run.record.lessonMode)),
                                       run.record.setSpeed,
                                       run.record.characterSpeed,
                                       run.record.durationMs,
                                       run.charactersSent,
                                       run.accuracy};
                // With once, a row with the same start and the same figures counts as filed. Its
                // id is reported, and the run is left out of the inserts and the sums, so kept
                // runs are not doubled after a crash.
                if (once) {
                    // Filed already (kept, filed, and the program ended before it forgot the kept copy).
                    for (int i = 0; i < row.size(); ++i)
                        filedBefore.bindValue(i, row[i]);
                    if (!filedBefore.exec()) {
                        failed(filedBefore.lastError());
                        ok = false;
                        break;
                    }
                    if (filedBefore.next()) {
                        *lastId = filedBefore.value(0).toLongLong();
                        filedBefore.finish();
                        // continue also skips the day sums, which already hold this run.
                        continue;
                    }
                    filedBefore.finish();
                }
                for (int i = 0; i < row.size(); ++i)
                    insertRun.bindValue(i, row[i]);
                if (!insertRun.exec()) {
                    failed(insertRun.lastError());
                    ok = false;
                    break;
                }
                // id is the INTEGER PRIMARY KEY, which SQLite uses as the rowid, so it is the new
                // run's id.
                const qint64 id = insertRun.lastInsertId().toLongLong();
                *lastId = id;
                for (const CharacterFigures& f : run.characters.weakestFirst()) {
                    insertCharacter.bindValue(0, id);
                    insertCharacter.bindValue(1, int(f.character));
                    insertCharacter.bindValue(2, f.tally.sent);
                    insertCharacter.bindValue(3, f.tally.right);
                    if (!insertCharacter.exec()) {
                        failed(insertCharacter.lastError());
                        ok = false;
                        break;
                    }
                }
                for (const Confusion& c : run.characters.confusions()) {
                    // Also stops the confusions once a character insert has failed.
                    if (!ok)
                        break;
                    insertConfusion.bindValue(0, id);
                    insertConfusion.bindValue(1, int(c.sent));
                    insertConfusion.bindValue(2, int(c.copied));
                    insertConfusion.bindValue(3, c.count);
                    if (!insertConfusion.exec()) {
                        failed(insertConfusion.lastError());
                        ok = false;
                    }
                }
                if (!ok)
                    break;
                // A run is added to the sums only after all of its rows were written.
                days[floorDiv(startedMs, DayMs)].merge(run.characters);
            }
            // total is the sum of every day in the batch, so each confusion pair is added to the
            // all-time totals once.
            CharacterStatistics total;
            for (auto day = days.begin(); ok && day != days.end(); ++day) {
                total.merge(day->second);
                for (const CharacterFigures& f : day->second.weakestFirst()) {
                    addDayCharacter.bindValue(0, day->first);
                    addDayCharacter.bindValue(1, int(f.character));
                    addDayCharacter.bindValue(2, f.tally.sent);
                    addDayCharacter.bindValue(3, f.tally.right);
                    if (!addDayCharacter.exec()) {
                        failed(addDayCharacter.lastError());
                        ok = false;
                        break;
                    }
                }
                for (const Confusion& c : day->second.confusions()) {
                    if (!ok)
                        break;
                    addDayConfusion.bindValue(0, day->first);
                    addDayConfusion.bindValue(1, int(c.sent));
                    addDayConfusion.bindValue(2, int(c.copied));
                    addDayConfusion.bindValue(3, c.count);
                    if (!addDayConfusion.exec()) {
                        failed(addDayConfusion.lastError());
                        ok = false;
                    }
                }
            }
            // Only the confusions have all-time totals; allCharacters sums the characters from
            // dayCharacters.
            for (const Confusion& c : total.confusions()) {
                if (!ok)
                    break;
                addTotalConfusion.bindValue(0, int(c.sent));
                addTotalConfusion.bindValue(1, int(c.copied));
                addTotalConfusion.bindValue(2, c.count);
                if (!addTotalConfusion.exec()) {
                    failed(addTotalConfusion.lastError());
                    ok = false;
                }
            }
        }
        if (ok) {
            // A commit that succeeds clears the busy mark, so later operations wait for a held
            // file again.
            if (db.commit()) {
                setBusy(false);
                return true;
            }
            failed(db.lastError());
        }
    }
    // Any failure undoes the whole batch, run rows included; nothing of it is kept.
    db.rollback();
    // A held file keeps its writable mark, so the next write simply tries again without waiting.
    if (busy) {
        setBusy(true);
    } else if (!*damaged) {
        // Damage gets no notice here; writeRuns moves the file aside and reports that.
        report(HistoryNotice::CannotWrite, m_path, failure);
        // Opened again at the next write: a file made writable again (its permissions) is then written.
        m_writable = false;
    }
    return false;
}

// ---- Kept runs -----------------------------------------------------------------------------------------------------

QString HistoryStore::keptFilePath() const
{
    // Beside the history, as "history.sqlite.pending".
    return m_path + QStringLiteral(".pending");
}

bool HistoryStore::hasKeptRuns() const
{
    // Before the list is loaded, the file's existence counts as kept runs, even for a file that
    // will then turn out unreadable.
    return !m_kept.empty() || (!m_keptLoaded && QFileInfo::exists(keptFilePath()));
}

int HistoryStore::keptRunCount()
{
    // Loading can move an unreadable file aside and queue a notice.
    loadKeptRuns();
    return static_cast<int>(m_kept.size());
}

void HistoryStore::loadKeptRuns()
{
    if (m_keptLoaded)
        return;
    // Marked first, so a file is read at most once per store, even when reading or renaming it
    // fails.
    m_keptLoaded = true;
    QFile file(keptFilePath());
    if (!file.exists())
        return;
    std::optional<std::vector<CheckedRun>> runs;
    if (file.open(QIODevice::ReadOnly))
        runs = keptRunsFromFileText(file.read(KeptFileLimit + 1));
    file.close();
    // A file that cannot be opened for reading also ends here, with no runs.
    if (!runs) {
        // Not ours to read: kept aside like a damaged history, never deleted.
        const QString target = keptFilePath() + QStringLiteral(".damaged-") +
                               QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
        if (QFile::rename(keptFilePath(), target))
            report(HistoryNotice::DamagedMovedAside, target, {});
        return;
    }
    // Runs kept in memory before the file was read come after the file's.
    for (CheckedRun& run : m_kept)
        runs->push_back(std::move(run));
    m_kept = std::move(*runs);
}

bool HistoryStore::saveKeptRuns()
{
    // With nothing kept the file goes away; a file that is already missing counts as success.
    if (m_kept.empty()) {
        QFile::remove(keptFilePath());
        return !QFileInfo::exists(keptFilePath());
    }
    // Replaced whole: a program killed while writing it leaves the old list or the new one.
    return writeFileAtomically(keptFilePath(), keptRunsFileText(m_kept));
}

// Filed when every kept run was written; KeptInMemory when the list could not be saved to its
// file; KeptWhileBusy when the file was found held; otherwise Kept.
Filing HistoryStore::fileRun(const CheckedRun& run)
{
    loadKeptRuns();
    m_kept.push_back(run);
    if (fileKeptRuns())
        return Filing::Filed;
    if (!saveKeptRuns())
        return Filing::KeptInMemory;
    return m_busy ? Filing::KeptWhileBusy : Filing::Kept;
}

bool HistoryStore::fileKeptRuns()
{
    loadKeptRuns();
    if (m_kept.empty())
        return true;
    qint64 id = 0;
    // With once, runs that an earlier call wrote but did not clear from the file are not written a
    // second time.
    if (!writeRuns(m_kept, &id, true))
        return false;
    m_kept.clear();
    // Should the program end before the file goes, the runs in it are known by their starts and figures.
    saveKeptRuns();
    return true;
}

namespace {

// One row [character, sent, right] for each character.
QJsonArray tallyRows(const CharacterStatistics& figures)
{
    QJsonArray rows;
    for (const CharacterFigures& f : figures.weakestFirst())
        rows.append(QJsonArray{int(f.character), f.tally.sent, f.tally.right});
    return rows;
}

// One row [sent, copied, count] for each confusion.
QJsonArray confusionRows(const CharacterStatistics& figures)
{
    QJsonArray rows;
    for (const Confusion& c : figures.confusions())
        rows.append(QJsonArray{int(c.sent), int(c.copied), c.count});
    return rows;
}

// A whole number in [low, high] from a JSON value, or none.
std::optional<qint64> wholeNumber(const QJsonValue& value, qint64 low, qint64 high)
{
    // A JSON number always arrives as a double; strings and other types are refused.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the cast, so the cast never sees a value outside qint64; 3.5 is
    // refused because qint64(3.5) is 3.
    if (number < double(low) || number > double(high) || number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

} // namespace

// A top-level object holding a "keptRuns" array, one object per run with the start in epoch
// milliseconds and the modes as names.
QByteArray keptRunsFileText(const std::vector<CheckedRun>& runs)
{
    QJsonArray list;
    for (const CheckedRun& run : runs) {
        QJsonObject o;
        o.insert(QStringLiteral("started"), run.record.started.toMSecsSinceEpoch());
        o.insert(QStringLiteral("mode"), QString::fromLatin1(practiceModeName(run.record.mode)));
        o.insert(QStringLiteral("lesson"), run.record.lesson);
        o.insert(QStringLiteral("lessonMode"), QString::fromLatin1(lessonModeName(run.record.lessonMode)));
        o.insert(QStringLiteral("setSpeed"), run.record.setSpeed);
        o.insert(QStringLiteral("characterSpeed"), run.record.characterSpeed);
        o.insert(QStringLiteral("durationMs"), run.record.durationMs);
        o.insert(QStringLiteral("charactersSent"), run.charactersSent);
        o.insert(QStringLiteral("accuracy"), run.accuracy);
        o.insert(QStringLiteral("characters"), tallyRows(run.characters));
        o.insert(QStringLiteral("confusions"), confusionRows(run.characters));
        list.append(o);
    }
    QJsonObject top;
    top.insert(QStringLiteral("keptRuns"), list);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

std::optional<std::vector<CheckedRun>> keptRunsFromFileText(const QByteArray& text)
{
    // Refuses oversized text before parsing it.
    if (text.size() > HistoryStore::KeptFileLimit)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue list = document.object().value(QStringLiteral("keptRuns"));
    if (!list.isArray())
        return std::nullopt;
    constexpr qint64 IntMax = std::numeric_limits<int>::max();
    std::vector<CheckedRun> runs;
    for (const QJsonValue& entry : list.toArray()) {
        const QJsonObject o = entry.toObject();
        const auto number = [&](const char* key, qint64 low, qint64 high) {
            return wholeNumber(o.value(QLatin1String(key)), low, high);
        };
        // Within ±2^52 every millisecond count is exact as a double.
        const auto started = number("started", -(qint64(1) << 52), qint64(1) << 52);
        const auto lesson = number("lesson", 0, IntMax);
        const auto setSpeed = number("setSpeed", 0, IntMax);
        const auto characterSpeed = number("characterSpeed", 0, IntMax);
        const auto durationMs = number("durationMs", 0, qint64(1) << 52);
        const auto charactersSent = number("charactersSent", 0, IntMax);
        const QJsonValue accuracy = o.value(QStringLiteral("accuracy"));
        const QJsonValue characters = o.value(QStringLiteral("characters"));
        const QJsonValue confusions = o.value(QStringLiteral("confusions"));
        // A single bad entry refuses the whole file, which is then moved aside rather than partly
        // read. A non-object entry reads as an empty object and fails the field checks too.
        if (!entry.isObject() || !started || !lesson || !setSpeed || !characterSpeed || !durationMs ||
            !charactersSent || !accuracy.isDouble() || !characters.isArray() || !confusions.isArray())
            return std::nullopt;
        CheckedRun run;
        run.record.started = utcFromMSecsSinceEpoch(*started);
        // An unknown mode name becomes PracticeMode::Groups.
        run.record.mode =
            practiceModeFromName(o.value(QStringLiteral("mode")).toString().toLatin1(), PracticeMode::Groups);
        run.record.lesson = int(*lesson);
        run.record.lessonMode = lessonModeFromName(o.value(QStringLiteral("lessonMode")).toString().toLatin1());
        run.record.setSpeed = int(*setSpeed);
        run.record.characterSpeed = int(*characterSpeed);
        run.record.durationMs = *durationMs;
        run.charactersSent = int(*charactersSent);
        run.accuracy = accuracy.toDouble();
        for (const QJsonValue& row : characters.toArray()) {
            const QJsonArray r = row.toArray();
            const auto c = wholeNumber(r.at(0), 0, 255);
            const auto sent = wholeNumber(r.at(1), 0, IntMax);
            const auto right = wholeNumber(r.at(2), 0, IntMax);
            // A row must hold exactly three whole numbers, and a character must fit in a byte.
            if (r.size() != 3 || !c || !sent || !right)
                return std::nullopt;
            run.characters.addTally(std::uint8_t(*c), {int(*sent), int(*right)});
        }
        for (const QJsonValue& row : confusions.toArray()) {
            const QJsonArray r = row.toArray();
            const auto sent = wholeNumber(r.at(0), 0, 255);
            const auto copied = wholeNumber(r.at(1), 0, 255);
            const auto times = wholeNumber(r.at(2), 0, IntMax);
            if (r.size() != 3 || !sent || !copied || !times)
                return std::nullopt;
            run.characters.addConfusion(std::uint8_t(*sent), std::uint8_t(*copied), int(*times));
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// ---- Queries -------------------------------------------------------------------------------------------------------

std::vector<HistoryRun> HistoryStore::runsBetween(const QDateTime& from, const QDateTime& to) const
{
    // The range is half open: a run started exactly at `to` is left out.
    return runsInRange(from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch());
}

std::vector<HistoryRun> HistoryStore::runsInRange(qint64 fromMs, qint64 toMs) const
{
    std::vector<HistoryRun> runs;
    if (!m_open)
        return runs;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT id, started, mode, lesson, lessonMode, setSpeed, characterSpeed, durationMs, charactersSent, accuracy"
        " FROM runs WHERE started >= ? AND started < ? ORDER BY started, id"));
    query.addBindValue(fromMs);
    query.addBindValue(toMs);
    if (!query.exec()) {
        noteFailure(query.lastError());
        return runs;
    }
    while (query.next()) {
        HistoryRun run;
        run.id = query.value(0).toLongLong();
        run.started = utcFromMSecsSinceEpoch(query.value(1).toLongLong());
        run.mode = practiceModeFromName(query.value(2).toString().toLatin1(), PracticeMode::Groups);
        run.lesson = query.value(3).toInt();
        run.lessonMode = lessonModeFromName(query.value(4).toString().toLatin1());
        run.setSpeed = query.value(5).toInt();
        run.characterSpeed = query.value(6).toInt();
        run.durationMs = query.value(7).toLongLong();
        run.charactersSent = query.value(8).toInt();
        run.accuracy = query.value(9).toDouble();
        runs.push_back(run);
    }
    // An error met while stepping through the rows (damage, for example) is noted too, after the
    // rows read so far are returned.
    noteFailure(query.lastError());
    return runs;
}

std::vector<AccuracyPoint> HistoryStore::accuracyPointsBetween(const QDateTime& from, const QDateTime& to) const
{
    std::vector<AccuracyPoint> points;
    if (!m_open)
        return points;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT started, accuracy, setSpeed FROM runs WHERE started >= ? AND started < ? ORDER BY started, id"));
    query.addBindValue(from.toMSecsSinceEpoch());
    query.addBindValue(to.toMSecsSinceEpoch());
    if (query.exec()) {
        // Each point holds the start in milliseconds, the accuracy and the set speed.
        while (query.next())
            points.push_back({query.value(0).toLongLong(), query.value(1).toDouble(), query.value(2).toInt()});
    }
    noteFailure(query.lastError());
    return points;
}

namespace {

// Adds the rows (character, sent, right) and (sent, copied, times) of two queries to `stats`.
void addRows(CharacterStatistics& stats, QSqlQuery& characters, QSqlQuery* confusions)
{
    // A query that fails to run adds nothing; the caller reads its error afterwards.
    if (characters.exec()) {
        while (characters.next()) {
            stats.addTally(static_cast<std::uint8_t>(characters.value(0).toInt()),
                           {characters.value(1).toInt(), characters.value(2).toInt()});
        }
    }
    if (confusions && confusions->exec()) {
        while (confusions->next()) {
            stats.addConfusion(static_cast<std::uint8_t>(confusions->value(0).toInt()),
                               static_cast<std::uint8_t>(confusions->value(1).toInt()), confusions->value(2).toInt());
        }
    }
}

} // namespace

void HistoryStore::addCharacters(CharacterStatistics& stats, qint64 fromMs, qint64 toMs, bool withConfusions) const
{
    // An empty or reversed range adds nothing, as at an end of a period that begins or ends at
    // midnight UTC.
    if (fromMs >= toMs)
        return;
    QSqlQuery characters(database());
    characters.setForwardOnly(true);
    characters.prepare(QStringLiteral("SELECT c.character, SUM(c.sentCount), SUM(c.rightCount) FROM runs r"
                                      " JOIN runCharacters c ON c.runId = r.id WHERE r.started >= ? AND r.started < ?"
                                      " GROUP BY c.character"));
    characters.addBindValue(fromMs);
    characters.addBindValue(toMs);
    QSqlQuery confusions(database());
    confusions.setForwardOnly(true);
    confusions.prepare(QStringLiteral("SELECT c.sent, c.copied, SUM(c.times) FROM runs r"
                                      " JOIN runConfusions c ON c.runId = r.id WHERE r.started >= ? AND r.started < ?"
                                      " GROUP BY c.sent, c.copied"));
    confusions.addBindValue(fromMs);
    confusions.addBindValue(toMs);
    // Without confusions, the confusion query is prepared but never run.
    addRows(stats, characters, withConfusions ? &confusions : nullptr);
    noteFailure(characters.lastError());
    noteFailure(confusions.lastError());
}

CharacterStatistics HistoryStore::figuresBetween(const QDateTime& from, const QDateTime& to, bool withConfusions) const
{
    CharacterStatistics stats;
    if (!m_open)
        return stats;
    const qint64 fromMs = from.toMSecsSinceEpoch();
    const qint64 toMs = to.toMSecsSinceEpoch();
    // For from = 129,600,000 ms and to = 280,800,000 ms, firstDay is 2 and endDay is 3. Day 2
    // comes from the sums, and [129,600,000, 172,800,000) and [259,200,000, 280,800,000) come run
    // by run.
    const qint64 firstDay = ceilDiv(fromMs, DayMs);
    const qint64 endDay = floorDiv(toMs, DayMs);
    // With no whole day inside, as from 0.5 to 1.5 days (firstDay and endDay both 1), everything
    // is summed run by run.
    if (firstDay >= endDay) {
        addCharacters(stats, fromMs, toMs, withConfusions);
        return stats;
    }
    // Whole days from their sums, the parts of days at either end run by run.
    QSqlQuery characters(database());
    characters.setForwardOnly(true);
    characters.prepare(QStringLiteral("SELECT character, SUM(sentCount), SUM(rightCount) FROM dayCharacters"
                                      " WHERE day >= ? AND day < ? GROUP BY character"));
    characters.addBindValue(firstDay);
    characters.addBindValue(endDay);
    QSqlQuery confusions(database());
    confusions.setForwardOnly(true);
    confusions.prepare(QStringLiteral("SELECT sent, copied, SUM(times) FROM dayConfusions"
                                      " WHERE day >= ? AND day < ? GROUP BY sent, copied"));
    confusions.addBindValue(firstDay);
    confusions.addBindValue(endDay);
    addRows(stats, characters, withConfusions ? &confusions : nullptr);
    noteFailure(characters.lastError());
    noteFailure(confusions.lastError());
    addCharacters(stats, fromMs, firstDay * DayMs, withConfusions);
    addCharacters(stats, endDay * DayMs, toMs, withConfusions);
    return stats;
}

CharacterStatistics HistoryStore::charactersBetween(const QDateTime& from, const QDateTime& to) const
{
    return figuresBetween(from, to, true);
}

CharacterStatistics HistoryStore::characterAccuracyBetween(const QDateTime& from, const QDateTime& to) const
{
    // The same sums without touching the confusion tables.
    return figuresBetween(from, to, false);
}

CharacterStatistics HistoryStore::allCharacters() const
{
    CharacterStatistics stats;
    if (!m_open)
        return stats;
    // Every run is in its day's sums and in the confusions' totals.
    QSqlQuery characters(database());
    characters.setForwardOnly(true);
    characters.prepare(QStringLiteral("SELECT character, SUM(sentCount), SUM(rightCount) FROM dayCharacters"
                                      " GROUP BY character"));
    QSqlQuery confusions(database());
    confusions.setForwardOnly(true);
    // totalConfusions holds one row per pair, so no SUM is needed.
    confusions.prepare(QStringLiteral("SELECT sent, copied, times FROM totalConfusions"));
    addRows(stats, characters, &confusions);
    noteFailure(characters.lastError());
    noteFailure(confusions.lastError());
    return stats;
}

CharacterStatistics HistoryStore::charactersOfLastRuns(int runs) const
{
    CharacterStatistics stats;
    if (!m_open || runs <= 0)
        return stats;
    QSqlQuery characters(database());
    characters.setForwardOnly(true);
    // The last runs are the newest by start, with the larger id first on equal starts, in both
    // queries, so they pick the same runs.
    characters.prepare(QStringLiteral("SELECT character, SUM(sentCount), SUM(rightCount) FROM runCharacters"
                                      " WHERE runId IN (SELECT id FROM runs ORDER BY started DESC, id DESC LIMIT ?)"
                                      " GROUP BY character"));
    characters.addBindValue(runs);
    QSqlQuery confusions(database());
    confusions.setForwardOnly(true);
    confusions.prepare(QStringLiteral("SELECT sent, copied, SUM(times) FROM runConfusions"
                                      " WHERE runId IN (SELECT id FROM runs ORDER BY started DESC, id DESC LIMIT ?)"
                                      " GROUP BY sent, copied"));
    confusions.addBindValue(runs);
    addRows(stats, characters, &confusions);
    noteFailure(characters.lastError());
    noteFailure(confusions.lastError());
    return stats;
}

std::vector<double> HistoryStore::accuraciesAtLesson(int lesson, int count) const
{
    std::vector<double> accuracies;
    if (!m_open || count <= 0)
        return accuracies;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Runs with no lesson mode are left out; the newest come first, up to count.
    query.prepare(QStringLiteral("SELECT accuracy FROM runs WHERE lesson = ? AND lessonMode <> ?"
                                 " ORDER BY started DESC, id DESC LIMIT ?"));
    query.addBindValue(lesson);
    query.addBindValue(QString::fromLatin1(lessonModeName(LessonMode::None)));
    query.addBindValue(count);
    if (query.exec()) {
        while (query.next())
            accuracies.push_back(query.value(0).toDouble());
    }
    noteFailure(query.lastError());
    return accuracies;
}

int HistoryStore::runCount() const
{
    if (!m_open)
        return 0;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM runs")) || !query.next()) {
        noteFailure(query.lastError());
        return 0;
    }
    return query.value(0).toInt();
}

// ---- Export --------------------------------------------------------------------------------------------------------

QByteArray csvField(const QByteArray& text)
{
    // A field is quoted only when it holds a comma, a quote, CR or LF, and its quotes are doubled:
    // a"b becomes "a""b".
    if (!text.contains(',') && !text.contains('"') && !text.contains('\r') && !text.contains('\n'))
        return text;
    QByteArray quoted = text;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QByteArray HistoryStore::csv() const
{
    // Lines end in CRLF, and the header comes first.
    QByteArray out(
        "started,mode,lesson,lessonMode,setSpeed,characterSpeed,durationSeconds,charactersSent,accuracy\r\n");
    const std::vector<HistoryRun> runs =
        runsInRange(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    for (const HistoryRun& run : runs) {
        const QList<QByteArray> fields{
            run.started.toString(Qt::ISODateWithMs).toLatin1(),
            practiceModeName(run.mode),
            QByteArray::number(run.lesson),
            lessonModeName(run.lessonMode),
            QByteArray::number(run.setSpeed),
            QByteArray::number(run.characterSpeed),
            QByteArray::number(static_cast<double>(run.durationMs) / 1000.0, 'f', 3),
            QByteArray::number(run.charactersSent),
            QByteArray::number(run.accuracy, 'f', 2),
        };
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ',';
            out += csvField(fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

bool HistoryStore::exportCsv(const QString& path, QString* errorText) const
{
    // The CSV is built whole in memory, then written in one atomic write.
    return writeFileAtomically(path, csv(), errorText);
}

} // namespace piltrane
