#include "gui/shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace piltrane {

namespace {

const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");

QString currentUserId()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME", QStringLiteral("user"));
#endif
}

// The lock lives beside the socket; a plain server name has its socket in the temporary folder.
QString lockFilePath(const QString& serverName)
{
    if (QFileInfo(serverName).isAbsolute())
        return serverName + QStringLiteral(".lock");
    return QDir::temp().filePath(serverName + QStringLiteral(".lock"));
}

int toMs(std::chrono::milliseconds timeout)
{
    return static_cast<int>(timeout.count());
}

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), m_serverName(std::move(serverName))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    const QString name = QStringLiteral("piltrane-%1.socket").arg(currentUserId());
    const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeDir.isEmpty())
        return name;
    return QDir(runtimeDir).filePath(name);
}

bool SingleInstance::claim(std::chrono::milliseconds timeout)
{
    // Without the lock two starts could both find no answer and both listen, the later one taking the name over
    // from the earlier. A lock left by a crash is recognised as stale by its process id. A start that cannot
    // have the lock in time goes on without it: two running instances are better than none. The lock is
    // released when it goes out of scope.
    QLockFile lock(lockFilePath(m_serverName));
    lock.tryLock(toMs(timeout));

    if (askRunningInstance(timeout))
        return false;
    if (!listen()) {
        // Nobody answered, so a socket file in the way is a leftover of an instance that did not end normally.
        QLocalServer::removeServer(m_serverName);
        listen();
    }
    return true;
}

bool SingleInstance::askRunningInstance(std::chrono::milliseconds timeout)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(toMs(timeout)))
        return false;
    // Once written the request sits in the system's socket buffer; the running instance reads it even after
    // this process has ended, so no answer is awaited.
    socket.write(ActivateRequest);
    socket.waitForBytesWritten(toMs(timeout));
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    return m_server.listen(m_serverName);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        auto readRequests = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == ActivateRequest)
                    emit activationRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequests);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The request may have arrived, and the other start may have ended, before this slot ran.
        readRequests();
        if (socket->state() == QLocalSocket::UnconnectedState)
            socket->deleteLater();
    }
}

void bringToFront(QWidget* window)
{
    if (window == nullptr)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace piltrane
