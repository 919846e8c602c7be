#pragma once

#include "core/session/TrainerEngine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace piltrane::test {

/// Lets the event loop run until `done` holds: a run or a preview goes on on the keying timer's ticks after the
/// call that starts it has returned. Unlike QTRY_ and qWaitFor, it does not sleep between passes, so on virtual
/// time a minute of keying (one tick per pass) takes milliseconds; with a real clock it sleeps until the next
/// event. The time-out (real milliseconds) only ends a test that would otherwise hang.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes a wait for events at the deadline.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

/// Waits (see waitUntil) until no run and no preview is under way.
inline bool waitUntilIdle(const TrainerEngine& engine, int timeoutMs = 60000)
{
    return waitUntil([&] { return !engine.runActive() && !engine.previewing(); }, timeoutMs);
}

} // namespace piltrane::test
