#include "audio/AudioThreadPriority.h"

#include <QtGlobal>

#include <thread>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace piltrane {

namespace {

#ifdef Q_OS_LINUX
#ifndef SCHED_RESET_ON_FORK
#define SCHED_RESET_ON_FORK 0x40000000
#endif
// Above every ordinary thread, below the audio servers' own threads (PulseAudio asks for 5, PipeWire more), so
// the server that takes our frames is never held up by us.
constexpr int RealTimePriority = 3;
constexpr int RaisedNice = -10;
#endif

} // namespace

AudioThreadUrgency raiseCurrentAudioThread()
{
#ifdef Q_OS_LINUX
    sched_param param{};
    param.sched_priority = RealTimePriority;
    if (pthread_setschedparam(pthread_self(), SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0)
        return AudioThreadUrgency::RealTime;
    const id_t thread = static_cast<id_t>(::gettid());
    if (::setpriority(PRIO_PROCESS, thread, RaisedNice) == 0)
        return AudioThreadUrgency::Raised;
#endif
    return AudioThreadUrgency::Normal;
}

RaisedKeyingThread::RaisedKeyingThread()
{
#ifdef Q_OS_LINUX
    const id_t thread = static_cast<id_t>(::gettid());
    errno = 0;
    const int before = ::getpriority(PRIO_PROCESS, thread);
    if (before == -1 && errno != 0)
        return;
    m_niceBefore = before;
    m_raised = before > RaisedNice && ::setpriority(PRIO_PROCESS, thread, RaisedNice) == 0;
#endif
}

RaisedKeyingThread::~RaisedKeyingThread()
{
#ifdef Q_OS_LINUX
    // A nice value may always be lowered in urgency again.
    if (m_raised)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), m_niceBefore);
#endif
}

AudioThreadUrgency grantableAudioThreadUrgency()
{
    static const AudioThreadUrgency granted = [] {
        AudioThreadUrgency result = AudioThreadUrgency::Normal;
        std::thread probe([&result] { result = raiseCurrentAudioThread(); });
        probe.join();
        return result;
    }();
    return granted;
}

} // namespace piltrane
