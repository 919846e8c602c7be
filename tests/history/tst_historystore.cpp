/*
 * Tests HistoryStore, which files checked practice runs into an SQLite file and answers queries
 * over them, against a fresh temporary folder for each test function. Runs come from checkedRun,
 * which scores a sent and a copied text with compareCopy. The figures each query should give are
 * summed from the fixture's own CheckedRun values, never from the store. Helper connections under
 * their own names read the schema version, write files by hand, or hold the file locked. The tests
 * cover reading back, period and lesson queries, migration, damaged, newer and unwritable files,
 * runs kept while the file cannot be written, and CSV export.
 */
#include "history/HistoryStore.h"

#include "core/copycheck/CopyComparison.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <unistd.h>

#include <memory>

using namespace piltrane;

// Lets these enums travel as QVariant values. Filing is a data column of
// unusableHistoryLosesNoRun.
Q_DECLARE_METATYPE(HistoryNotice)
Q_DECLARE_METATYPE(Filing)

namespace {

// A UTC time on a day of one fixed month, so the fixture's days differ only by the day number.
QDateTime utc(int day, int hour, int minute, int second = 0, int ms = 0)
{
    return utcDateTime(QDate(2026, 3, day), QTime(hour, minute, second, ms));
}

// Builds a scored run whose stored fields can be told apart per lesson. For lesson 3, setSpeed is
// 63 and durationMs is 60003. With no lesson mode, the run is synthetic calls at character speed
// 0; otherwise it is groups at 100.
CheckedRun checkedRun(const QDateTime& started, const QByteArray& sent, const QByteArray& copy, int lesson = 0,
                      LessonMode lessonMode = LessonMode::None)
{
    RunRecord record;
    record.started = started;
    record.mode = lessonMode == LessonMode::None ? PracticeMode::SyntheticCalls : PracticeMode::Groups;
    record.lesson = lesson;
    record.lessonMode = lessonMode;
    record.setSpeed = 60 + lesson;
    record.characterSpeed = lessonMode == LessonMode::None ? 0 : 100;
    record.durationMs = 60'000 + lesson;
    record.units = sent;
    return CheckedRun::fromComparison(record, compareCopy(sent, copy));
}

// Runs over three days, some at the edges of a day, two in the same millisecond.
std::vector<CheckedRun> fixture()
{
    // Kept in start order, with equal starts in filing order, so store results can be compared
    // index by index.
    return {
        checkedRun(utc(1, 23, 59, 59, 999), "abcde ", "abcde", 3, LessonMode::UpTo),
        checkedRun(utc(2, 0, 0), "hello ", "hsllo", 3, LessonMode::UpTo),
        checkedRun(utc(2, 12, 0), "heh dd ", "sej dd", 4, LessonMode::New),
        checkedRun(utc(2, 12, 0), "kkk ", "kk", 4, LessonMode::New),
        checkedRun(utc(3, 8, 30), "abc ", "xbc"),
        checkedRun(utc(4, 0, 0), "+= ", "[AR][BT]", 4, LessonMode::UpTo),
    };
}

// The figures of the fixture's runs started in [from, to), summed here run by run.
CharacterStatistics expectedBetween(const QDateTime& from, const QDateTime& to)
{
    // A run exactly at from counts; one exactly at to does not, matching the half-open range the
    // store is asked for.
    CharacterStatistics stats;
    for (const CheckedRun& run : fixture()) {
        if (run.record.started >= from && run.record.started < to)
            stats.merge(run.characters);
    }
    return stats;
}

void compareStatistics(const CharacterStatistics& actual, const CharacterStatistics& expected)
{
    // Every byte value is compared, so a stray tally on any character fails, not only on those the
    // fixture uses.
    for (int c = 0; c < 256; ++c)
        QCOMPARE(actual.tally(std::uint8_t(c)), expected.tally(std::uint8_t(c)));
    QCOMPARE(actual.confusions(), expected.confusions());
}

int schemaVersion(const QString& path)
{
    int version = -1;
    {
        // The inner block destroys the handle and query before removeDatabase, so Qt does not warn
        // about a connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "inspect");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("PRAGMA user_version") && query.next())
                version = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("inspect");
    return version;
}

// Short-circuits after the first failing statement, so a failed CREATE is not followed by inserts
// into a missing table.
bool runSql(const QString& path, const QStringList& statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "prepare");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString& statement : statements)
            ok = ok && query.exec(statement);
        // Frees the statement before close, so the connection is not closed with a query still
        // active.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("prepare");
    return ok;
}

// The time handed to open; the moved-aside file names below end in its time of day as hours,
// minutes and seconds.
const QDateTime Now(QDate(2026, 12, 16), QTime(18, 30, 5));

/// Another connection holding the history in an exclusive transaction, as another program would, until it
/// is released.
class HistoryLock
{
public:
    explicit HistoryLock(const QString& path)
    {
        // The connection is added even if open fails, so release still finds and removes it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "holder");
        db.setDatabaseName(path);
        // An exclusive transaction keeps other connections from reading or writing the file until
        // the rollback.
        m_held = db.open() && QSqlQuery(db).exec("BEGIN EXCLUSIVE");
    }
    ~HistoryLock() { release(); }
    bool held() const { return m_held; }
    void release()
    {
        // Returns early once the connection is gone, so an explicit release followed by the
        // destructor does no harm.
        if (!QSqlDatabase::contains("holder"))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database("holder", false);
            QSqlQuery(db).exec("ROLLBACK");
            db.close();
        }
        QSqlDatabase::removeDatabase("holder");
        m_held = false;
    }

private:
    bool m_held = false;
};

} // namespace

class TestHistoryStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writeAndReopen();
    void twoRunsInOneSecond();
    void charactersInPeriod_data();
    void charactersInPeriod();
    void lessonAndWeakCharacterQueries();
    void migrationFromVersion1();
    void damagedFileMovedAside_data();
    void damagedFileMovedAside();
    void damageInsideFoundWhenWriting();
    void newerVersionLeftAlone();
    void unwritableFolderReportsOnce();
    void fullDiskReportsOnceAndKeepsTheFile();
    void unusableHistoryLosesNoRun_data();
    void unusableHistoryLosesNoRun();
    void keptRunIsFiledOnceAcrossStarts();
    void unreadableFileOfKeptRunsIsMovedAside();
    void csvExport();
    void csvField_data();
    void csvField();

private:
    // Replaced in init before each test function; the previous folder and everything in it goes
    // with the old object.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestHistoryStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A folder that does not exist yet, as on a first start.
    m_path = m_dir->filePath("data/Piltrane/history.sqlite");
}

// Filing six runs in one store and reading them from a second one shows that nothing lives only in
// memory.
void TestHistoryStore::writeAndReopen()
{
    const std::vector<CheckedRun> runs = fixture();
    {
        // Scoped so this store closes the file before the second store opens it.
        HistoryStore store(m_path);
        QVERIFY(store.open(Now));
        QVERIFY(!store.takeNotice());
        for (const CheckedRun& run : runs)
            QVERIFY(store.addRun(run).has_value());
    }
    HistoryStore store(m_path);
    QVERIFY(store.open(Now));
    QVERIFY(!store.takeNotice());
    QCOMPARE(schemaVersion(m_path), HistoryStore::SchemaVersion);
    QCOMPARE(store.runCount(), int(runs.size()));

    // Days 1 to 5 cover every fixture run, so the result has one entry per run, in start order.
    const std::vector<HistoryRun> back = store.runsBetween(utc(1, 0, 0), utc(5, 0, 0));
    QCOMPARE(back.size(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunRecord& record = runs[i].record;
        QCOMPARE(back[i].started, record.started);
        QCOMPARE(back[i].mode, record.mode);
        QCOMPARE(back[i].lesson, record.lesson);
        QCOMPARE(back[i].lessonMode, record.lessonMode);
        QCOMPARE(back[i].setSpeed, record.setSpeed);
        QCOMPARE(back[i].characterSpeed, record.characterSpeed);
        QCOMPARE(back[i].durationMs, record.durationMs);
        QCOMPARE(back[i].charactersSent, runs[i].charactersSent);
        QCOMPARE(back[i].accuracy, runs[i].accuracy);
    }
    // "hello " copied as "hsllo": 5 characters sent, 4 right, so 4 / 5 = 80.
    QCOMPARE(back[1].accuracy, 80.0);
    compareStatistics(store.charactersBetween(utc(1, 0, 0), utc(5, 0, 0)), expectedBetween(utc(1, 0, 0), utc(5, 0, 0)));
    compareStatistics(store.allCharacters(), expectedBetween(utc(1, 0, 0), utc(5, 0, 0)));
    // The fixture's copy errors give four distinct sent-and-copied pairs.
    QCOMPARE(store.allCharacters().confusions().size(), std::size_t(4));
}

// Two runs with the same start to the millisecond must still get separate ids and a fixed order.
void TestHistoryStore::twoRunsInOneSecond()
{
    HistoryStore store(m_path);
    QVERIFY(store.open(Now));
    const std::optional<qint64> first =
        store.addRun(checkedRun(utc(5, 9, 0, 1, 100), "aaa ", "aaa", 2, LessonMode::UpTo));
    const std::optional<qint64> second =
        store.addRun(checkedRun(utc(5, 9, 0, 1, 100), "bbb ", "b", 2, LessonMode::UpTo));
    QVERIFY(first && second);
    QVERIFY(*first != *second);

    // The range is whole seconds; both runs at 100 ms past the first second fall inside it.
    const std::vector<HistoryRun> runs = store.runsBetween(utc(5, 9, 0, 1), utc(5, 9, 0, 2));
    QCOMPARE(runs.size(), std::size_t(2));
    QCOMPARE(runs[0].id, *first);
    QCOMPARE(runs[1].id, *second);
    // The one filed later counts as the newer.
    QCOMPARE(store.accuraciesAtLesson(2, 1), std::vector<double>{100.0 / 3});
    // "bbb " copied as "b": 3 b sent, 1 right, which is also the accuracy 100 / 3 above; the a run
    // is older and drops out.
    QCOMPARE(store.charactersOfLastRuns(1).tally('a'), (CharacterTally{0, 0}));
    QCOMPARE(store.charactersOfLastRuns(1).tally('b'), (CharacterTally{3, 1}));
}

// Each row picks a range whose ends fall on or beside fixture starts, so inclusion at both ends is
// exercised.
void TestHistoryStore::charactersInPeriod_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");

    QTest::newRow("everything") << utc(1, 0, 0) << utc(5, 0, 0);
    QTest::newRow("whole days only") << utc(2, 0, 0) << utc(4, 0, 0);
    QTest::newRow("parts of days at both ends") << utc(1, 23, 59, 59, 999) << utc(4, 0, 0, 0, 1);
    // Holds only the run at the last millisecond of day 1.
    QTest::newRow("the last millisecond of a day") << utc(1, 23, 59, 59, 999) << utc(2, 0, 0);
    QTest::newRow("within one day") << utc(2, 6, 0) << utc(2, 18, 0);
    // Starts 1 ms after the midnight run and ends at the two noon runs, so no run falls inside.
    QTest::newRow("end excluded") << utc(2, 0, 0, 0, 1) << utc(2, 12, 0);
    // from equals to, so the range is empty even though it sits on a day boundary.
    QTest::newRow("empty period") << utc(3, 0, 0) << utc(3, 0, 0);
    QTest::newRow("before any run") << utc(1, 0, 0) << utc(1, 12, 0);
}

void TestHistoryStore::charactersInPeriod()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);

    HistoryStore store(m_path);
    QVERIFY(store.open(Now));
    // Filed in two batches, so the day sums are added to, not only written once.
    const std::vector<CheckedRun> runs = fixture();
    // The first batch holds the three oldest runs, splitting day 2 between the two calls.
    QVERIFY(store.addRuns({runs.begin(), runs.begin() + 3}));
    QVERIFY(store.addRuns({runs.begin() + 3, runs.end()}));

    const CharacterStatistics expected = expectedBetween(from, to);
    compareStatistics(store.charactersBetween(from, to), expected);
    // The plot's reading: the same figures, no confusions.
    const CharacterStatistics accuracy = store.characterAccuracyBetween(from, to);
    for (int c = 0; c < 256; ++c)
        QCOMPARE(accuracy.tally(std::uint8_t(c)), expected.tally(std::uint8_t(c)));
    QVERIFY(accuracy.confusions().empty());
    // Counted with the same half-open test as expectedBetween.
    int expectedRuns = 0;
    for (const CheckedRun& run : runs)
        expectedRuns += run.record.started >= from && run.record.started < to ? 1 : 0;
    const std::vector<HistoryRun> inPeriod = store.runsBetween(from, to);
    QCOMPARE(int(inPeriod.size()), expectedRuns);
    // The plot's points are the same runs.
    const std::vector<AccuracyPoint> points = store.accuracyPointsBetween(from, to);
    QCOMPARE(points.size(), inPeriod.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Points carry the start as milliseconds since the epoch, so they are compared against the
        // converted run start.
        QCOMPARE(points[i].startedMs, inPeriod[i].started.toMSecsSinceEpoch());
        QCOMPARE(points[i].accuracy, inPeriod[i].accuracy);
        QCOMPARE(points[i].setSpeed, inPeriod[i].setSpeed);
    }
}

void TestHistoryStore::lessonAndWeakCharacterQueries()
{
    HistoryStore store(m_path);
    QVERIFY(store.open(Now));
    // All six runs in one call.
    QVERIFY(store.addRuns(fixture()));

    // Lesson 4 in a lesson mode: the run of day 4, then the two of day 2 at the same time, the later filed first.
    QCOMPARE(store.accuraciesAtLesson(4, 5), (std::vector<double>{100.0, 200.0 / 3, 60.0}));
    // The limit keeps the newest two of the three lesson 4 runs.
    QCOMPARE(store.accuraciesAtLesson(4, 2), (std::vector<double>{100.0, 200.0 / 3}));
    // The run without a lesson mode has lesson 0 and never counts.
    QCOMPARE(store.accuraciesAtLesson(0, 5), std::vector<double>{});
    // No run was filed at lesson 7, so the list is empty rather than an error.
    QCOMPARE(store.accuraciesAtLesson(7, 5), std::vector<double>{});

    // The two latest starts are the runs of days 3 and 4.
    CharacterStatistics lastTwo;
    lastTwo.merge(fixture()[4].characters);
    lastTwo.merge(fixture()[5].characters);
    compareStatistics(store.charactersOfLastRuns(2), lastTwo);
    // "abc " copied as "xbc" records one a taken for x.
    QCOMPARE(store.charactersOfLastRuns(2).confusionCount('a', 'x'), 1);
    // A limit above the six filed runs gives all of them.
    compareStatistics(store.charactersOfLastRuns(100), expectedBetween(utc(1, 0, 0), utc(5, 0, 0)));
}

void TestHistoryStore::migrationFromVersion1()
{
    // A file as the first version of the history wrote it: runs and their characters, no confusions.
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    const qint64 startedMs = utc(2, 10, 0).toMSecsSinceEpoch();
    // The old tables and user_version 1 are written by hand, so the store sees exactly the old
    // layout.
    QVERIFY(runSql(
        m_path,
        {"CREATE TABLE runs(id INTEGER PRIMARY KEY, started INTEGER NOT NULL, mode TEXT NOT NULL,"
         " lesson INTEGER NOT NULL, lessonMode TEXT NOT NULL, setSpeed INTEGER NOT NULL,"
         " characterSpeed INTEGER NOT NULL, durationMs INTEGER NOT NULL,"
         " charactersSent INTEGER NOT NULL, accuracy REAL NOT NULL)",
         "CREATE TABLE runCharacters(runId INTEGER NOT NULL, character INTEGER NOT NULL,"
         " sentCount INTEGER NOT NULL, rightCount INTEGER NOT NULL, PRIMARY KEY(runId, character))"
         " WITHOUT ROWID",
         QString("INSERT INTO runs VALUES(1, %1, 'EasyGroups', 5, 'New', 75, 110, 30000, 4, 75.0)").arg(startedMs),
         "INSERT INTO runCharacters VALUES(1, 107, 3, 3)", "INSERT INTO runCharacters VALUES(1, 113, 1, 0)",
         "PRAGMA user_version = 1"}));

    HistoryStore store(m_path);
    QVERIFY(store.open(Now));
    QVERIFY(!store.takeNotice());
    // Opening migrated the file in place to version 2.
    QCOMPARE(schemaVersion(m_path), 2);

    const std::vector<HistoryRun> runs = store.runsBetween(utc(1, 0, 0), utc(5, 0, 0));
    QCOMPARE(runs.size(), std::size_t(1));
    // The old text columns are read back as the matching enum values.
    QCOMPARE(runs[0].mode, PracticeMode::EasyGroups);
    QCOMPARE(runs[0].lessonMode, LessonMode::New);
    QCOMPARE(runs[0].characterSpeed, 110);
    QCOMPARE(store.accuraciesAtLesson(5, 3), std::vector<double>{75.0});
    // Whole days are read from the day sums, which the migration fills from the old runs.
    const CharacterStatistics days = store.charactersBetween(utc(1, 0, 0), utc(5, 0, 0));
    // The two character rows written above come back as these k and q tallies.
    QCOMPARE(days.tally('k'), (CharacterTally{3, 3}));
    QCOMPARE(days.tally('q'), (CharacterTally{1, 0}));

    // "kq " copied as "kk": q sent once and taken for k, k sent once and right, so q goes to 2
    // sent, 0 right and k to 4 of 4.
    QVERIFY(store.addRun(checkedRun(utc(2, 11, 0), "kq ", "kk")));
    QCOMPARE(store.charactersBetween(utc(1, 0, 0), utc(5, 0, 0)).tally('q'), (CharacterTally{2, 0}));
    // Only the new run adds a confusion, since the old rows had none.
    QCOMPARE(store.charactersBetween(utc(1, 0, 0), utc(5, 0, 0)).confusionCount('q', 'k'), 1);
    QCOMPARE(store.allCharacters().confusionCount('q', 'k'), 1);
    QCOMPARE(store.allCharacters().tally('k'), (CharacterTally{4, 4}));
}

void TestHistoryStore::damagedFileMovedAside_data()
{
    // Each kind names a way of making the file at m_path unusable before open.
    QTest::addColumn<QByteArray>("kind");

    QTest::newRow("garbage bytes") << QByteArray("garbage");
    QTest::newRow("garbage with a write-ahead log beside it") << QByteArray("log");
    QTest::newRow("history cut short") << QByteArray("truncated");
    QTest::newRow("another program's database") << QByteArray("foreign");
}

void TestHistoryStore::damagedFileMovedAside()
{
    QFETCH(QByteArray, kind);

    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QByteArray log;
    if (kind == "garbage" || kind == "log") {
        QByteArray bytes;
        for (int i = 0; i < 5000; ++i)
            bytes += char((i * 7919) % 251);
        QVERIFY(test::writeAll(m_path, bytes));
        if (kind == "log") {
            log = QByteArray(600, '\x5A');
            // A log file named after the database, so SQLite would take it as that database's log.
            QVERIFY(test::writeAll(m_path + "-wal", log));
        }
    } else if (kind == "truncated") {
        {
            // Forty batches of six runs grow the file past 8192 bytes, so cutting it in half
            // leaves a partial database.
            HistoryStore full(m_path);
            QVERIFY(full.open(Now));
            for (int i = 0; i < 40; ++i)
                QVERIFY(full.addRuns(fixture()));
        }
        const QByteArray whole = test::readAll(m_path);
        QVERIFY(whole.size() > 8192);
        QVERIFY(test::writeAll(m_path, whole.first(whole.size() / 2)));
    } else {
        // A valid SQLite file with none of the history's tables.
        QVERIFY(runSql(m_path, {"CREATE TABLE addresses(name TEXT)", "INSERT INTO addresses VALUES('Ann')"}));
    }
    // Kept to check that moving aside leaves the old file byte for byte as it was.
    const QByteArray original = test::readAll(m_path);

    auto store = std::make_unique<HistoryStore>(m_path);
    QVERIFY(store->open(Now));
    const std::optional<HistoryReport> notice = store->takeNotice();
    QVERIFY(notice.has_value());
    QCOMPARE(notice->notice, HistoryNotice::DamagedMovedAside);
    // The aside name is the history path plus a suffix built from Now.
    QCOMPARE(notice->path, m_path + ".damaged-2026-12-16-183005");
    // A notice is handed out once; a second take finds none.
    QVERIFY(!store->takeNotice());
    // Nothing is lost: the old file is there as it was.
    QCOMPARE(test::readAll(notice->path), original);
    // A log beside the old file belongs to it, not to the new one.
    if (!log.isEmpty()) {
        QCOMPARE(test::readAll(notice->path + "-wal"), log);
        // The log moved with the old file, so the new history does not start with it.
        QVERIFY(!QFileInfo::exists(m_path + "-wal"));
    }
    // The new history works.
    QVERIFY(store->addRun(fixture().front()));
    QCOMPARE(store->runCount(), 1);
    QCOMPARE(schemaVersion(m_path), HistoryStore::SchemaVersion);

    // A second damaged file in the same second keeps the first one aside as well.
    store = std::make_unique<HistoryStore>(m_path);
    QVERIFY(test::writeAll(m_path, "not a database either, and long enough to have a header of sorts........."));
    QVERIFY(store->open(Now));
    const std::optional<HistoryReport> second = store->takeNotice();
    QVERIFY(second.has_value());
    // The first aside name is taken, so this one gets a "-2" suffix instead of replacing it.
    QCOMPARE(second->path, m_path + ".damaged-2026-12-16-183005-2");
    QCOMPARE(test::readAll(notice->path), original);
}

void TestHistoryStore::damageInsideFoundWhenWriting()
{
    {
        // Twenty batches make the file larger than three 4096-byte pages.
        HistoryStore full(m_path);
        QVERIFY(full.open(Now));
        for (int i = 0; i < 20; ++i)
            QVERIFY(full.addRuns(fixture()));
    }
    // The header stays whole; every page after the first is overwritten.
    QByteArray bytes = test::readAll(m_path);
    QVERIFY(bytes.size() > 3 * 4096);
    for (qsizetype i = 4096; i < bytes.size(); ++i)
        bytes[i] = char((i * 31) % 256);
    QVERIFY(test::writeAll(m_path, bytes));

    HistoryStore store(m_path);
    QVERIFY(store.open(Now));
    // Open succeeds without a notice because the intact first page is all it reads.
    QVERIFY(!store.takeNotice());
    // The run goes into a new history; the damaged one is kept aside as it was.
    QVERIFY(store.addRun(fixture()[2]).has_value());
    // The damage turns up while writing, and only then is the notice raised.
    const std::optional<HistoryReport> notice = store.takeNotice();
    QVERIFY(notice.has_value());
    QVERIFY2(notice->notice == HistoryNotice::DamagedMovedAside, qPrintable(notice->detail));
    QVERIFY(notice->path.startsWith(m_path + ".damaged-"));
    QCOMPARE(test::readAll(notice->path), bytes);
    // The new history holds only the run just filed, none of the damaged file's runs.
    QCOMPARE(store.runCount(), 1);
    QCOMPARE(store.runsBetween(utc(1, 0, 0), utc(5, 0, 0)).front().started, fixture()[2].record.started);
    QVERIFY(!store.takeNotice());
}

void TestHistoryStore::newerVersionLeftAlone()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    // user_version 9 marks the file as written by a newer schema than this store knows.
    QVERIFY(runSql(m_path, {"CREATE TABLE runs(id INTEGER PRIMARY KEY, future BLOB)", "PRAGMA user_version = 9"}));
    const QByteArray original = test::readAll(m_path);

    HistoryStore store(m_path);
    // Open fails, and the notice points at the file itself, since it was neither moved nor
    // changed.
    QVERIFY(!store.open(Now));
    const std::optional<HistoryReport> notice = store.takeNotice();
    QVERIFY(notice.has_value());
    QCOMPARE(notice->notice, HistoryNotice::NewerVersion);
    QCOMPARE(notice->path, m_path);
    // Filing is refused as well, without a second notice.
    QVERIFY(!store.addRun(fixture().front()));
    QVERIFY(!store.takeNotice());
    QCOMPARE(test::readAll(m_path), original);
}

void TestHistoryStore::unwritableFolderReportsOnce()
{
    // A file where the data folder should be: the folder can never be made, not even by root.
    QVERIFY(test::writeAll(m_dir->filePath("data"), "a file, not a folder"));

    HistoryStore store(m_path);
    QVERIFY(!store.open(Now));
    QVERIFY(!store.isWritable());
    const std::optional<HistoryReport> notice = store.takeNotice();
    QVERIFY(notice.has_value());
    QCOMPARE(notice->notice, HistoryNotice::CannotWrite);
    QCOMPARE(notice->path, m_path);
    QVERIFY(!notice->detail.isEmpty());

    // Comparing goes on; filing fails quietly after the one notice.
    const CopyCheckResult result = compareCopy("abc ", "abd");
    // "abc " copied as "abd": a and b right, c wrong.
    QCOMPARE(result.rightCount, 2);
    RunRecord record;
    record.started = utc(2, 0, 0);
    // A run built from a bare record fails to file every time, with no further notice.
    QVERIFY(!store.addRun(CheckedRun::fromComparison(record, result)));
    QVERIFY(!store.addRun(CheckedRun::fromComparison(record, result)));
    // A second open fails again but raises no second notice.
    QVERIFY(!store.open(Now));
    QVERIFY(!store.takeNotice());
    QVERIFY(store.runsBetween(utc(1, 0, 0), utc(5, 0, 0)).empty());
    // The blocking file is left untouched.
    QCOMPARE(test::readAll(m_dir->filePath("data")), QByteArray("a file, not a folder"));
}

void TestHistoryStore::fullDiskReportsOnceAndKeepsTheFile()
{
    HistoryStore store(m_path);
    QVERIFY(store.open(Now));
    QVERIFY(store.addRun(fixture()[0]));
    {
        // Every write beyond one byte fails, as on a full disk: the journal cannot even begin.
        test::FileSizeLimit full(1);
        QVERIFY(full.active());
        QVERIFY(!store.addRun(fixture()[1]));
        // The batch fails as a whole, which runCount 1 below confirms: neither of its runs went
        // in.
        QVERIFY(!store.addRuns({fixture()[2], fixture()[3]}));
    }
    // Two failed writes, one notice.
    const std::optional<HistoryReport> notice = store.takeNotice();
    QVERIFY(notice.has_value());
    QCOMPARE(notice->notice, HistoryNotice::CannotWrite);
    QVERIFY(!store.takeNotice());
    QCOMPARE(store.runCount(), 1);

    // With room again, filing works and the earlier run is intact.
    QVERIFY(store.addRun(fixture()[4]));
    QCOMPARE(store.runCount(), 2);
    HistoryStore reopened(m_path);
    QVERIFY(reopened.open(Now));
    QVERIFY(!reopened.takeNotice());
    const std::vector<HistoryRun> runs = reopened.runsBetween(utc(1, 0, 0), utc(5, 0, 0));
    QCOMPARE(runs.size(), std::size_t(2));
    QCOMPARE(runs[0].started, fixture()[0].record.started);
    QCOMPARE(runs[1].started, fixture()[4].record.started);
}

void TestHistoryStore::unusableHistoryLosesNoRun_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<Filing>("filing");
    // The notice column is an int so -1 can stand for no notice.
    QTest::addColumn<int>("notice"); // a HistoryNotice, or -1 for none
    // Whether the obstacle can be removed so that kept runs can be filed later.
    QTest::addColumn<bool>("mendable");

    const int none = -1;
    // The file is busy, not broken: the run is kept without a notice.
    QTest::newRow("locked by another connection before opening") << "locked" << Filing::KeptWhileBusy << none << true;
    QTest::newRow("locked by another connection after opening")
        << "locked after opening" << Filing::KeptWhileBusy << none << true;
    // The damaged file is moved aside and the run filed into a new history.
    QTest::newRow("truncated") << "truncated" << Filing::Filed << int(HistoryNotice::DamagedMovedAside) << true;
    // A zero-length file is filed into as a new history, with no notice.
    QTest::newRow("zero length") << "empty" << Filing::Filed << none << true;
    QTest::newRow("a folder in its place") << "folder" << Filing::Kept << int(HistoryNotice::CannotWrite) << true;
    QTest::newRow("read-only") << "read-only" << Filing::Kept << int(HistoryNotice::CannotWrite) << true;
    // Not mendable: the file stays as it is and the kept run stays kept.
    QTest::newRow("newer schema version") << "newer" << Filing::Kept << int(HistoryNotice::NewerVersion) << false;
}

void TestHistoryStore::unusableHistoryLosesNoRun()
{
    QFETCH(QString, state);
    QFETCH(Filing, filing);
    QFETCH(int, notice);
    QFETCH(bool, mendable);

    // The superuser ignores file permission bits, so the read-only case cannot fail as it should.
    if (state == "read-only" && ::geteuid() == 0)
        QSKIP("root writes a read-only file");
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    // These states start from a history that already holds one run.
    if (state == "locked" || state == "locked after opening" || state == "read-only") {
        HistoryStore earlier(m_path);
        QVERIFY(earlier.open(Now));
        QVERIFY(earlier.addRun(fixture()[1]));
        if (state == "read-only")
            QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else if (state == "truncated") {
        {
            HistoryStore full(m_path);
            QVERIFY(full.open(Now));
            for (int i = 0; i < 40; ++i)
                QVERIFY(full.addRuns(fixture()));
        }
        const QByteArray whole = test::readAll(m_path);
        QVERIFY(test::writeAll(m_path, whole.first(whole.size() / 2)));
    } else if (state == "empty") {
        QVERIFY(test::writeAll(m_path, {}));
    } else if (state == "folder") {
        QVERIFY(QDir().mkpath(m_path + "/inside"));
    } else if (state == "newer") {
        QVERIFY(runSql(m_path, {"CREATE TABLE runs(id INTEGER PRIMARY KEY, future BLOB)", "PRAGMA user_version = 9"}));
    }
    const QByteArray before = QFileInfo(m_path).isFile() ? test::readAll(m_path) : QByteArray();
    // The runs a history should hold before the new run is filed.
    const int runsBefore = state == "locked" || state == "locked after opening" || state == "read-only" ? 1 : 0;

    auto store = std::make_unique<HistoryStore>(m_path);
    std::unique_ptr<HistoryLock> lock;
    // Here the store opens before the lock, so the lock comes between open and filing; in the
    // other states fileRun meets the file unopened.
    if (state == "locked after opening")
        QVERIFY(store->open(Now));
    if (state.startsWith("locked")) {
        lock = std::make_unique<HistoryLock>(m_path);
        QVERIFY(lock->held());
    }
    const CheckedRun run = fixture()[2];
    // fileRun reports whether the run was filed, kept or kept while busy.
    QCOMPARE(store->fileRun(run), filing);
    const std::optional<HistoryReport> report = store->takeNotice();
    QCOMPARE(report.has_value(), notice >= 0);
    if (report)
        QCOMPARE(int(report->notice), notice);

    if (filing == Filing::Filed) {
        QCOMPARE(store->runCount(), runsBefore + 1);
        QCOMPARE(store->keptRunCount(), 0);
        QVERIFY(!QFileInfo::exists(store->keptFilePath()));
        // The moved-aside file keeps the bytes the history had before.
        if (report)
            QCOMPARE(test::readAll(report->path), before);
        return;
    }
    // Kept, in memory and beside the history, and the history as it was.
    QCOMPARE(store->keptRunCount(), 1);
    QVERIFY(QFileInfo::exists(store->keptFilePath()));
    // A folder in the history's place has no bytes to compare.
    if (QFileInfo(m_path).isFile())
        QCOMPARE(test::readAll(m_path), before);

    if (!mendable) {
        // Not lost at the next start either, and still not filed into a file this version does not know.
        store.reset();
        // The constructor alone, without open, reads the kept runs from their file.
        HistoryStore next(m_path);
        QCOMPARE(next.keptRunCount(), 1);
        // Filing is refused again, and the run stays kept.
        QVERIFY(!next.fileKeptRuns());
        QCOMPARE(next.keptRunCount(), 1);
        QCOMPARE(test::readAll(m_path), before);
        return;
    }
    // The history can be written again: the kept run goes in, once.
    if (lock)
        lock->release();
    else if (state == "folder")
        QVERIFY(QDir(m_path).removeRecursively());
    else if (state == "read-only")
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner));
    // With the obstacle gone, the kept run is filed and its file removed.
    QVERIFY(store->fileKeptRuns());
    QCOMPARE(store->keptRunCount(), 0);
    QVERIFY(!QFileInfo::exists(store->keptFilePath()));
    // A second call succeeds with nothing left, and files nothing again.
    QVERIFY(store->fileKeptRuns());
    store.reset();
    HistoryStore next(m_path);
    QVERIFY(next.open(Now));
    QCOMPARE(next.runCount(), runsBefore + 1);
    QCOMPARE(next.keptRunCount(), 0);
    const std::vector<HistoryRun> runs = next.runsBetween(utc(1, 0, 0), utc(5, 0, 0));
    // The filed run is found by its start and accuracy among the runs, since the ordering differs
    // between states.
    QVERIFY(std::any_of(runs.begin(), runs.end(), [&](const HistoryRun& filed) {
        return filed.started == run.record.started && filed.accuracy == run.accuracy;
    }));
    // The history's totals are the new run plus, where present, the earlier run filed during
    // setup.
    compareStatistics(next.allCharacters(), [&] {
        CharacterStatistics expected = run.characters;
        if (runsBefore > 0)
            expected.merge(fixture()[1].characters);
        return expected;
    }());
}

void TestHistoryStore::keptRunIsFiledOnceAcrossStarts()
{
    {
        // Creates the history so the lock below has a file to hold.
        HistoryStore earlier(m_path);
        QVERIFY(earlier.open(Now));
    }
    {
        // Kept while another program holds the file; the program ends before it is free.
        HistoryLock lock(m_path);
        QVERIFY(lock.held());
        HistoryStore store(m_path);
        QCOMPARE(store.fileRun(fixture()[0]), Filing::KeptWhileBusy);
        QCOMPARE(store.fileRun(fixture()[4]), Filing::KeptWhileBusy);
    }
    // The kept runs are written beside the history under the .pending name, and stay there after
    // the store goes.
    const QByteArray keptFile = test::readAll(m_path + ".pending");
    QVERIFY(!keptFile.isEmpty());
    {
        // The next start files them.
        HistoryStore store(m_path);
        QVERIFY(store.hasKeptRuns());
        QCOMPARE(store.keptRunCount(), 2);
        // The next store files both kept runs.
        QVERIFY(store.fileKeptRuns());
        QCOMPARE(store.runCount(), 2);
    }
    // Killed after filing but before the file of kept runs went: the same runs come back, and are not filed
    // again.
    QVERIFY(test::writeAll(m_path + ".pending", keptFile));
    HistoryStore store(m_path);
    // The restored runs are found to be filed already, so only the new run is added: three runs,
    // not five.
    QCOMPARE(store.fileRun(fixture()[5]), Filing::Filed);
    QCOMPARE(store.runCount(), 3);
    QVERIFY(!QFileInfo::exists(m_path + ".pending"));
    CharacterStatistics expected;
    for (const int i : {0, 4, 5})
        expected.merge(fixture()[std::size_t(i)].characters);
    compareStatistics(store.allCharacters(), expected);
}

void TestHistoryStore::unreadableFileOfKeptRunsIsMovedAside()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    // Cut short while someone else wrote it, or not ours at all.
    const QByteArray cut = keptRunsFileText({fixture()[0]}).chopped(20);
    QVERIFY(test::writeAll(m_path + ".pending", cut));

    HistoryStore store(m_path);
    // The unreadable file does not stop the new run from being filed.
    QCOMPARE(store.fileRun(fixture()[3]), Filing::Filed);
    const std::optional<HistoryReport> notice = store.takeNotice();
    QVERIFY(notice.has_value());
    QCOMPARE(notice->notice, HistoryNotice::DamagedMovedAside);
    QVERIFY(notice->path.startsWith(m_path + ".pending.damaged-"));
    QCOMPARE(test::readAll(notice->path), cut);
    // None of the cut file's runs were filed, only the new one.
    QCOMPARE(store.runCount(), 1);
}

void TestHistoryStore::csvExport()
{
    HistoryStore store(m_path);
    QVERIFY(store.open(Now));
    QVERIFY(store.addRun(fixture()[1]));
    QVERIFY(store.addRun(fixture()[4]));

    // The export folder does not exist yet, so exportCsv has to make it.
    const QString file = m_dir->filePath("export/history.csv");
    QString error;
    QVERIFY2(store.exportCsv(file, &error), qPrintable(error));
    // Lines end in CR LF; times are UTC with milliseconds. Lesson 3 gives setSpeed 63 and 60003
    // ms, written as 60.003 seconds. The synthetic run shows "abc " copied as "xbc": 3 sent, 2 / 3
    // = 66.67 to two decimals.
    QCOMPARE(
        test::readAll(file),
        QByteArray("started,mode,lesson,lessonMode,setSpeed,characterSpeed,durationSeconds,charactersSent,accuracy\r\n"
                   "2026-03-02T00:00:00.000Z,Groups,3,UpTo,63,100,60.003,5,80.00\r\n"
                   "2026-03-03T08:30:00.000Z,SyntheticCalls,0,None,60,0,60.000,3,66.67\r\n"));

    // A folder that cannot be made: a failure with its reason, nothing written.
    QVERIFY(test::writeAll(m_dir->filePath("blocked"), "file"));
    QVERIFY(!store.exportCsv(m_dir->filePath("blocked/history.csv"), &error));
    // The failure comes with a reason.
    QVERIFY(!error.isEmpty());
}

void TestHistoryStore::csvField_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("field");

    QTest::newRow("plain") << QByteArray("Groups") << QByteArray("Groups");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    // A field is quoted when it holds a comma, a quote or a line break; quotes inside are doubled.
    QTest::newRow("comma") << QByteArray("a,b") << QByteArray("\"a,b\"");
    QTest::newRow("quote doubled") << QByteArray("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
    QTest::newRow("line break") << QByteArray("a\r\nb") << QByteArray("\"a\r\nb\"");
    // Spaces alone do not cause quoting, and are kept.
    QTest::newRow("blank kept as is") << QByteArray(" a ") << QByteArray(" a ");
}

void TestHistoryStore::csvField()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, field);
    QCOMPARE(piltrane::csvField(text), field);
}

// A test main that needs no GUI; the moc include is required because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
