#include "history/HistoryStore.h"

#include "core/copycheck/CopyComparison.h"
#include "core/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

constexpr qint64 DayMs = 86'400'000;
constexpr char FileName[] = "history.sqlite";

// SQLite's result codes for a file that is not a database or whose pages do not fit together.
bool isDamage(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("26") || code == QLatin1String("11");
}

// Whether the first 100 bytes of a file of `fileSize` bytes are an SQLite header that fits the file: the
// magic text, and no more pages than the file holds (a file cut short). A full integrity check would read
// the whole file at every start; damage inside is found when a query or a write meets it.
bool headerFits(const QByteArray& header, qint64 fileSize)
{
    static constexpr char Magic[] = "SQLite format 3";
    if (header.size() < 100 || !header.startsWith(QByteArray(Magic, sizeof Magic)))
        return false;
    const auto byteAt = [&](int i) { return static_cast<quint32>(static_cast<std::uint8_t>(header[i])); };
    const auto word = [&](int i) { return byteAt(i) << 24 | byteAt(i + 1) << 16 | byteAt(i + 2) << 8 | byteAt(i + 3); };
    const quint32 pageSizeField = byteAt(16) << 8 | byteAt(17);
    const qint64 pageSize = pageSizeField == 1 ? 65536 : pageSizeField;
    const quint32 pages = word(28);
    // The page count is valid only while its change counter matches the file's.
    if (pages == 0 || word(92) != word(24))
        return true;
    return pageSize * pages <= fileSize;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}

// The schema, step by step: entry k brings a file of version k to version k + 1. A new file runs them all.
const std::vector<std::vector<const char*>>& schemaSteps()
{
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
    static int number = 0;
    return ++number;
}

} // namespace

// ---- CheckedRun ----------------------------------------------------------------------------------------------------

CheckedRun CheckedRun::fromComparison(const RunRecord& record, const CopyCheckResult& result)
{
    CheckedRun run;
    run.record = record;
    run.record.units.clear();
    run.charactersSent = result.sentCount;
    run.accuracy = result.accuracy().value_or(0.0);
    run.characters = CharacterStatistics::fromResult(result);
    return run;
}

// ---- Opening -------------------------------------------------------------------------------------------------------

QString HistoryStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(FileName);
}

HistoryStore::HistoryStore(QString filePath)
    : m_path(std::move(filePath)), m_connection(QStringLiteral("piltrane-history-%1").arg(nextConnectionNumber()))
{}

HistoryStore::~HistoryStore()
{
    closeDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase HistoryStore::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

void HistoryStore::closeDatabase()
{
    if (QSqlDatabase::contains(m_connection))
        database().close();
    m_open = false;
    m_writable = false;
}

bool HistoryStore::open(const QDateTime& now)
{
    closeDatabase();
    OpenResult result = openFile();
    if (result == OpenResult::Damaged) {
        if (!moveAside(now))
            return false;
        result = openFile();
    }
    return result == OpenResult::Ready && m_writable;
}

HistoryStore::OpenResult HistoryStore::openFile()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        cannotWrite(QStringLiteral("cannot make the folder %1").arg(folder));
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
    if (!db.open()) {
        if (isDamage(db.lastError()))
            return OpenResult::Damaged;
        cannotWrite(db.lastError().text());
        return OpenResult::Failed;
    }

    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        if (isDamage(query.lastError()))
            return OpenResult::Damaged;
        cannotWrite(query.lastError().text());
        return OpenResult::Failed;
    }
    const int version = query.value(0).toInt();
    if (version > SchemaVersion) {
        report(HistoryNotice::NewerVersion, m_path, QStringLiteral("schema version %1").arg(version));
        m_open = true;
        return OpenResult::Ready;
    }
    if (version == 0) {
        // A file without our version number that holds tables is someone else's database.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next()) {
            if (isDamage(query.lastError()))
                return OpenResult::Damaged;
            cannotWrite(query.lastError().text());
            return OpenResult::Failed;
        }
        if (query.value(0).toInt() > 0)
            return OpenResult::Damaged;
    }
    query.finish();

    m_open = true;
    if (!bringUpToDate(version))
        return OpenResult::Ready;
    m_writable = true;
    return OpenResult::Ready;
}

bool HistoryStore::bringUpToDate(int version)
{
    // A current file is not written on opening: a damaged one then goes aside exactly as it was found, and a
    // file that cannot be written is told at the first run filed.
    if (version == SchemaVersion)
        return true;
    QSqlDatabase db = database();
    if (!db.transaction()) {
        cannotWrite(db.lastError().text());
        return false;
    }
    QSqlQuery query(db);
    const auto& steps = schemaSteps();
    for (int step = version; step < SchemaVersion; ++step) {
        for (const char* statement : steps[static_cast<std::size_t>(step)]) {
            if (!query.exec(QString::fromLatin1(statement))) {
                const QString detail = query.lastError().text();
                query.finish();
                db.rollback();
                cannotWrite(detail);
                return false;
            }
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion))) {
        const QString detail = query.lastError().text();
        query.finish();
        db.rollback();
        cannotWrite(detail);
        return false;
    }
    query.finish();
    if (!db.commit()) {
        const QString detail = db.lastError().text();
        db.rollback();
        cannotWrite(detail);
        return false;
    }
    return true;
}

bool HistoryStore::moveAside(const QDateTime& now)
{
    closeDatabase();
    const QString stem = m_path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo::exists(target + QStringLiteral("-journal")); ++n)
        target = stem + QStringLiteral("-%1").arg(n);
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
    report(HistoryNotice::DamagedMovedAside, target, {});
    return true;
}

void HistoryStore::cannotWrite(const QString& detail)
{
    m_writable = false;
    report(HistoryNotice::CannotWrite, m_path, detail);
}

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
    qint64 id = 0;
    if (!writeRuns({run}, &id))
        return std::nullopt;
    return id;
}

bool HistoryStore::addRuns(const std::vector<CheckedRun>& runs)
{
    qint64 id = 0;
    return writeRuns(runs, &id);
}

bool HistoryStore::writeRuns(const std::vector<CheckedRun>& runs, qint64* lastId)
{
    if (m_damageSeen && !recoverFromDamage())
        return false;
    if (!m_writable)
        return false;
    bool damaged = false;
    if (writeRunsOnce(runs, lastId, &damaged))
        return true;
    // Damage met on the way: the file goes aside and the runs go into a new one.
    return damaged && recoverFromDamage() && writeRunsOnce(runs, lastId, &damaged);
}

bool HistoryStore::recoverFromDamage()
{
    m_damageSeen = false;
    return moveAside(QDateTime::currentDateTime()) && openFile() == OpenResult::Ready && m_writable;
}

bool HistoryStore::writeRunsOnce(const std::vector<CheckedRun>& runs, qint64* lastId, bool* damaged)
{
    QSqlDatabase db = database();
    QString failure;
    const auto failed = [&](const QSqlError& error) {
        failure = error.text() + QStringLiteral(" [") + error.nativeErrorCode() + QStringLiteral("]");
        *damaged = *damaged || isDamage(error);
    };
    if (!db.transaction()) {
        failed(db.lastError());
        if (*damaged)
            return false;
        // A later write may succeed again (space freed); the learner has been told once.
        report(HistoryNotice::CannotWrite, m_path, failure);
        return false;
    }
    {
        QSqlQuery insertRun(db);
        QSqlQuery insertCharacter(db);
        QSqlQuery insertConfusion(db);
        QSqlQuery addDayCharacter(db);
        QSqlQuery addDayConfusion(db);
        QSqlQuery addTotalConfusion(db);
        bool ok = insertRun.prepare(QStringLiteral(
                      "INSERT INTO runs(started, mode, lesson, lessonMode, setSpeed, characterSpeed, durationMs,"
                      " charactersSent, accuracy) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)")) &&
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
        if (!ok)
            failure = QStringLiteral("cannot prepare the statements");
        if (ok) {
            insertRun.setForwardOnly(true);
            // The day sums of a batch are added once per day and character.
            std::map<qint64, CharacterStatistics> days;
            for (const CheckedRun& run : runs) {
                const QDateTime started = run.record.started.toUTC();
                const qint64 startedMs = started.toMSecsSinceEpoch();
                insertRun.bindValue(0, startedMs);
                insertRun.bindValue(1, QString::fromLatin1(practiceModeName(run.record.mode)));
                insertRun.bindValue(2, run.record.lesson);
                insertRun.bindValue(3, QString::fromLatin1(lessonModeName(run.record.lessonMode)));
                insertRun.bindValue(4, run.record.setSpeed);
                insertRun.bindValue(5, run.record.characterSpeed);
                insertRun.bindValue(6, run.record.durationMs);
                insertRun.bindValue(7, run.charactersSent);
                insertRun.bindValue(8, run.accuracy);
                if (!insertRun.exec()) {
                    failed(insertRun.lastError());
                    ok = false;
                    break;
                }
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
                days[floorDiv(startedMs, DayMs)].merge(run.characters);
            }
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
            if (db.commit())
                return true;
            failed(db.lastError());
        }
    }
    db.rollback();
    if (!*damaged)
        report(HistoryNotice::CannotWrite, m_path, failure);
    return false;
}

// ---- Queries -------------------------------------------------------------------------------------------------------

std::vector<HistoryRun> HistoryStore::runsBetween(const QDateTime& from, const QDateTime& to) const
{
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
        m_damageSeen = m_damageSeen || isDamage(query.lastError());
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
    m_damageSeen = m_damageSeen || isDamage(query.lastError());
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
        while (query.next())
            points.push_back({query.value(0).toLongLong(), query.value(1).toDouble(), query.value(2).toInt()});
    }
    m_damageSeen = m_damageSeen || isDamage(query.lastError());
    return points;
}

namespace {

// Adds the rows (character, sent, right) and (sent, copied, times) of two queries to `stats`.
bool addRows(CharacterStatistics& stats, QSqlQuery& characters, QSqlQuery* confusions)
{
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
    // Whether the file showed damage on the way.
    return isDamage(characters.lastError()) || (confusions && isDamage(confusions->lastError()));
}

} // namespace

void HistoryStore::addCharacters(CharacterStatistics& stats, qint64 fromMs, qint64 toMs, bool withConfusions) const
{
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
    if (addRows(stats, characters, withConfusions ? &confusions : nullptr))
        m_damageSeen = true;
}

CharacterStatistics HistoryStore::figuresBetween(const QDateTime& from, const QDateTime& to, bool withConfusions) const
{
    CharacterStatistics stats;
    if (!m_open)
        return stats;
    const qint64 fromMs = from.toMSecsSinceEpoch();
    const qint64 toMs = to.toMSecsSinceEpoch();
    const qint64 firstDay = ceilDiv(fromMs, DayMs);
    const qint64 endDay = floorDiv(toMs, DayMs);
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
    if (addRows(stats, characters, withConfusions ? &confusions : nullptr))
        m_damageSeen = true;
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
    confusions.prepare(QStringLiteral("SELECT sent, copied, times FROM totalConfusions"));
    if (addRows(stats, characters, &confusions))
        m_damageSeen = true;
    return stats;
}

CharacterStatistics HistoryStore::charactersOfLastRuns(int runs) const
{
    CharacterStatistics stats;
    if (!m_open || runs <= 0)
        return stats;
    QSqlQuery characters(database());
    characters.setForwardOnly(true);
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
    if (addRows(stats, characters, &confusions))
        m_damageSeen = true;
    return stats;
}

std::vector<double> HistoryStore::accuraciesAtLesson(int lesson, int count) const
{
    std::vector<double> accuracies;
    if (!m_open || count <= 0)
        return accuracies;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT accuracy FROM runs WHERE lesson = ? AND lessonMode <> ?"
                                 " ORDER BY started DESC, id DESC LIMIT ?"));
    query.addBindValue(lesson);
    query.addBindValue(QString::fromLatin1(lessonModeName(LessonMode::None)));
    query.addBindValue(count);
    if (query.exec()) {
        while (query.next())
            accuracies.push_back(query.value(0).toDouble());
    }
    m_damageSeen = m_damageSeen || isDamage(query.lastError());
    return accuracies;
}

int HistoryStore::runCount() const
{
    if (!m_open)
        return 0;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM runs")) || !query.next()) {
        m_damageSeen = m_damageSeen || isDamage(query.lastError());
        return 0;
    }
    return query.value(0).toInt();
}

// ---- Export --------------------------------------------------------------------------------------------------------

QByteArray csvField(const QByteArray& text)
{
    if (!text.contains(',') && !text.contains('"') && !text.contains('\r') && !text.contains('\n'))
        return text;
    QByteArray quoted = text;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QByteArray HistoryStore::csv() const
{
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
    return writeFileAtomically(path, csv(), errorText);
}

} // namespace piltrane
