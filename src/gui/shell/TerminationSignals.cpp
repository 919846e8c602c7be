#include "gui/shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace piltrane {

namespace {

constexpr std::array<int, 3> CaughtSignals = {SIGTERM, SIGHUP, SIGINT};

// [0] is read by the notifier, [1] written by the handler.
int s_pair[2] = {-1, -1};

extern "C" void writeSignalNumber(int number)
{
    // Async-signal-safe: one write(2) of one byte, errno kept for the code the signal interrupted. The socket
    // does not block, so a full one (many signals unread) loses a byte rather than hanging the handler.
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(s_pair[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A read or write interrupted by the signal goes on; the program ends through its own flow.
    action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
    for (const int number : CaughtSignals)
        ::sigaction(number, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pair) != 0)
        return;
    m_notifier = new QSocketNotifier(s_pair[0], QSocketNotifier::Read, this);
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readRequests);
    setHandler(writeSignalNumber);
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    setHandler(SIG_DFL);
    delete m_notifier;
    ::close(s_pair[0]);
    ::close(s_pair[1]);
    s_pair[0] = s_pair[1] = -1;
}

void TerminationSignals::start()
{
    if (m_notifier)
        m_notifier->setEnabled(true);
}

void TerminationSignals::readRequests()
{
    // Signals that came together (a desktop sends SIGTERM and SIGHUP at once) are one request.
    int number = 0;
    char byte = 0;
    while (::read(s_pair[0], &byte, 1) == 1)
        number = static_cast<unsigned char>(byte);
    if (number == 0 || m_told)
        return;
    m_told = true;
    // From now on a further signal ends the program at once, even while it is busy ending.
    setHandler(SIG_DFL);
    m_notifier->setEnabled(false);
    emit received(number);
}

} // namespace piltrane
