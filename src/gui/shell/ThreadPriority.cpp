/*
 * Sets the calling thread's scheduling priority. On Linux it writes the thread's own nice value
 * through getpriority and setpriority with the thread id. Elsewhere it uses QThread's priority
 * levels. Idle is refused on both paths.
 */
#include "gui/shell/ThreadPriority.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>
#else
#include <QThread>
#endif

namespace piltrane {

#ifdef Q_OS_LINUX

namespace {

// Linux keeps a nice value per thread, addressed by the thread id. Lower is more urgent.
int niceSteps(ThreadPriority priority)
{
    switch (priority) {
    case ThreadPriority::Idle:
    case ThreadPriority::Normal:
        return 0;
    case ThreadPriority::Highest:
        return -2;
    case ThreadPriority::TimeCritical:
        return -10;
    }
    return 0;
}

} // namespace

bool setCurrentThreadPriority(ThreadPriority priority)
{
    if (priority == ThreadPriority::Idle)
        return false;
    const id_t threadId = static_cast<id_t>(::gettid());
    // getpriority may return -1 as a real nice value, so errno is cleared first to tell that apart
    // from a failure.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, threadId);
    if (current == -1 && errno != 0)
        return false;
    // Initialised once per thread, on its first call. Later levels are measured from it, so asking
    // Normal after Highest returns to the baseline rather than stacking steps: baseline 0, Highest
    // gives -2, then Normal gives 0 again.
    thread_local const int baseline = current;
    // Kept within the nice range: a baseline of -15 with TimeCritical gives -25, clamped to -20.
    const int target = std::clamp(baseline + niceSteps(priority), -20, 19);
    if (target == current)
        return true;
    return ::setpriority(PRIO_PROCESS, threadId, target) == 0;
}

#else

bool setCurrentThreadPriority(ThreadPriority priority)
{
    QThread::Priority level = QThread::NormalPriority;
    switch (priority) {
    case ThreadPriority::Idle:
        return false;
    case ThreadPriority::Normal:
        level = QThread::NormalPriority;
        break;
    case ThreadPriority::Highest:
        level = QThread::HighestPriority;
        break;
    case ThreadPriority::TimeCritical:
        level = QThread::TimeCriticalPriority;
        break;
    }
    QThread::currentThread()->setPriority(level);
    // The result is whether the thread's reported priority equals the one requested.
    return QThread::currentThread()->priority() == level;
}

#endif

} // namespace piltrane
