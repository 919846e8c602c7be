#pragma once

#include <QObject>

class QSocketNotifier;

namespace piltrane {

/// Turns SIGTERM, SIGHUP and SIGINT (a desktop ending its programs at logout, a closed terminal, Ctrl+C) into
/// one call of received() on the UI thread, where the program can end as Exit would. The signal handler only
/// writes the signal's number into a socket pair, the one thing it may safely do; a socket notifier reads it.
///
/// Once the first request has been read, the three signals get their default action back, so a second one
/// ends the program at once, whatever it is doing. Signals that came before start() wait in the socket.
/// One object at a time; UI thread only.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    /// Installs the handlers; signals are caught from here on.
    explicit TerminationSignals(QObject* parent = nullptr);
    /// Gives the signals their default action back.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    /// Whether the handlers are in place (false when the socket pair could not be made).
    bool isInstalled() const { return m_installed; }
    /// Starts telling received(); connect to it first.
    void start();

signals:
    /// The first termination request, with the number of the signal that made it.
    void received(int signalNumber);

private:
    void readRequests();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
    bool m_told = false;
};

} // namespace piltrane
