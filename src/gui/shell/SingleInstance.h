#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>

class QWidget;

namespace piltrane {

/// Keeps the program to one running instance per user.
///
/// The first start listens on a local socket; a later start finds it there, asks it to come to the front and
/// ends. A socket file left behind by a crashed instance answers no connection, so it is removed and the new
/// start takes over. The check and the takeover happen under a lock file, so two starts at the same moment
/// cannot both become the running instance.
///
/// All methods: UI thread only.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    /// `serverName` is what every start of the program must agree on: a full socket path, or a plain name that
    /// the system places in its temporary folder.
    explicit SingleInstance(QString serverName = defaultServerName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    /// The user's own name: a socket in the user's runtime folder, with the user id in its name.
    static QString defaultServerName();

    /// Makes this start the running instance and returns true; or, when another instance already runs, asks it
    /// to come to the front and returns false. `timeout` bounds each wait for the other instance (the lock, the
    /// connection, the request leaving this process).
    ///
    /// When the socket cannot be set up at all (an unusable folder, a name that is too long) this start runs
    /// anyway, without protection against a second one: a trainer that refuses to start helps nobody.
    bool claim(std::chrono::milliseconds timeout = std::chrono::seconds(3));

    /// Whether claim() made this start the running instance and its socket is listening.
    bool isListening() const { return m_server.isListening(); }
    QString serverName() const { return m_serverName; }

signals:
    /// Another start of the program asked this instance to come to the front.
    void activationRequested();

private:
    bool askRunningInstance(std::chrono::milliseconds timeout);
    bool listen();
    void acceptConnections();

    QString m_serverName;
    QLocalServer m_server;
};

/// What an activation request does to the main window: a minimised window is restored, and the window comes to
/// the front and gets the focus.
void bringToFront(QWidget* window);

} // namespace piltrane
