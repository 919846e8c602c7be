#include "gui/shell/ThreadPriority.h"

#include <QList>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

using namespace piltrane;

namespace {

int currentNice()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

// The nice value each level gives, relative to the thread's own.
int niceOffset(ThreadPriority priority)
{
    switch (priority) {
    case ThreadPriority::Highest:
        return -2;
    case ThreadPriority::TimeCritical:
        return -10;
    case ThreadPriority::Idle:
    case ThreadPriority::Normal:
        break;
    }
    return 0;
}

} // namespace

class TestThreadPriority : public QObject
{
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
};

void TestThreadPriority::requests_data()
{
    QTest::addColumn<QList<ThreadPriority>>("requests");
    QTest::newRow("highest") << QList{ThreadPriority::Highest};
    QTest::newRow("time critical") << QList{ThreadPriority::TimeCritical};
    QTest::newRow("start-up: time critical, idle, highest")
        << QList{ThreadPriority::TimeCritical, ThreadPriority::Idle, ThreadPriority::Highest};
    QTest::newRow("idle alone") << QList{ThreadPriority::Idle};
    QTest::newRow("back to normal") << QList{ThreadPriority::Highest, ThreadPriority::Normal};
}

// Each request is either applied (the thread runs at the level's nice value) or refused (nothing changes), and a
// level below normal is never applied. Whether raising is permitted depends on the user running the test.
void TestThreadPriority::requests()
{
    QFETCH(QList<ThreadPriority>, requests);
    QStringList failures;
    std::thread([&] {
        const int baseline = currentNice();
        int expected = baseline;
        for (ThreadPriority request : requests) {
            const bool applied = setCurrentThreadPriority(request);
            if (applied)
                expected = baseline + niceOffset(request);
            if (request == ThreadPriority::Idle && applied)
                failures << QStringLiteral("idle was applied");
            if (currentNice() != expected)
                failures << QStringLiteral("nice %1, expected %2").arg(currentNice()).arg(expected);
            if (currentNice() > baseline)
                failures << QStringLiteral("lowered below the thread's own priority");
        }
    }).join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"; ")));
}

QTEST_GUILESS_MAIN(TestThreadPriority)
#include "tst_threadpriority.moc"
