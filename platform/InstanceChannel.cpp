#include "platform/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kLongestRequest = 64;
// A client that connects and says nothing is not kept waiting for ever.
constexpr int kRequestTimeoutMs = 5000;

} // namespace

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent)
    , server(new QLocalServer(this))
{
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &InstanceChannel::slotNewConnection);
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketPath(const QString& folder) { return folder + QStringLiteral("/sock"); }

bool InstanceChannel::listen(const QString& path)
{
    QLocalServer::removeServer(path);
    if (server->listen(path))
        return true;
    qWarning("cannot listen at %s (%s): a second start cannot reach this one", qPrintable(path),
             qPrintable(server->errorString()));
    return false;
}

void InstanceChannel::slotNewConnection()
{
    while (QLocalSocket* client = server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        QTimer::singleShot(kRequestTimeoutMs, client, &QLocalSocket::abort);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            if (!client->canReadLine()) {
                if (client->bytesAvailable() > kLongestRequest)
                    client->abort();
                return;
            }
            const QByteArray request = client->readLine(kLongestRequest + 1);
            if (request == kShowRequest) {
                qInfo("a second start asks for the main window");
                emit sigShowRequested();
                client->write(kAnswer);
            }
            client->disconnectFromServer();
        });
    }
}

bool InstanceChannel::askToShow(const QString& path, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        // Not listening yet: the running copy is still on its way up.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(kShowRequest);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return socket.readLine() == kAnswer;
}
