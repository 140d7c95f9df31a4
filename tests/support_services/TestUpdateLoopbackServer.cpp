#include "tests/support_services/TestUpdateLoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

#include <mutex>

struct LoopbackHttpServer::Shared
{
    mutable std::mutex lock;
    HttpAnswer defaultAnswer;
    QMap<QByteArray, HttpAnswer> answers;
    QList<HttpExchange> exchanges;
    int connections = 0;

    QHostAddress address;
    quint16 port = 0;
    bool tls = false;
    QSslCertificate certificate;
    QSslKey key;
    QThread thread;
    QTcpServer* server = nullptr; // lives in thread

    HttpAnswer answerFor(const QByteArray& path) const
    {
        std::lock_guard<std::mutex> guard(lock);
        return answers.value(path, defaultAnswer);
    }
};

namespace {

// Made with the openssl tool: Qt 5 cannot make keys.
bool makeSelfSignedCertificate(const QString& directory, QSslCertificate& certificate, QSslKey& key)
{
    QDir().mkpath(directory);
    const QString keyFile = QDir(directory).filePath(QStringLiteral("key.pem"));
    const QString certFile = QDir(directory).filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                    QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), keyFile,
                    QStringLiteral("-out"), certFile });
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return false;
    QFile k(keyFile), c(certFile);
    if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly))
        return false;
    key = QSslKey(k.readAll(), QSsl::Ec);
    certificate = QSslCertificate(c.readAll());
    return !key.isNull() && !certificate.isNull();
}

// One connection: reads one request, records it, answers as told.
class Connection : public QObject
{
public:
    Connection(QTcpSocket* connected, LoopbackHttpServer::Shared* state)
        : QObject(connected)
        , socket(connected)
        , shared(state)
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void onReadyRead()
    {
        buffer += socket->readAll();
        if (answered)
            return;
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        HttpExchange exchange;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        exchange.method = requestLine.value(0);
        exchange.path = requestLine.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                exchange.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const int length = exchange.headers.value("content-length", "0").toInt();
        if (buffer.size() < end + 4 + length)
            return;
        exchange.body = buffer.mid(end + 4, length);
        answered = true;
        {
            std::lock_guard<std::mutex> guard(shared->lock);
            shared->exchanges << exchange;
        }
        answer(shared->answerFor(exchange.path));
    }

    void answer(const HttpAnswer& a)
    {
        if (a.behaviour == HttpAnswer::CloseWithoutAnswer) {
            socket->disconnectFromHost();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Status") + "\r\n";
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n";
        for (const auto& header : a.headers)
            head += header.first + ": " + header.second + "\r\n";
        head += "\r\n";
        if (a.behaviour == HttpAnswer::StallAfterPart) {
            socket->write(head + a.body.left(a.stallAfter));
            socket->flush();
            return; // the socket stays open until the server goes
        }
        if (a.behaviour == HttpAnswer::CloseAfterPart) {
            socket->write(head + a.body.left(a.stallAfter));
            socket->disconnectFromHost();
            return;
        }
        socket->write(head + a.body);
        socket->disconnectFromHost();
    }

    QTcpSocket* socket;
    LoopbackHttpServer::Shared* shared;
    QByteArray buffer;
    bool answered = false;
};

class Server : public QTcpServer
{
public:
    explicit Server(LoopbackHttpServer::Shared* state)
        : shared(state)
    { }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        {
            std::lock_guard<std::mutex> guard(shared->lock);
            ++shared->connections;
        }
        QTcpSocket* socket = nullptr;
        if (shared->tls) {
            auto* secure = new QSslSocket(this);
            secure->setSocketDescriptor(descriptor);
            secure->setLocalCertificate(shared->certificate);
            secure->setPrivateKey(shared->key);
            QObject::connect(secure, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), secure,
                             [secure](const QList<QSslError>&) { secure->ignoreSslErrors(); });
            secure->startServerEncryption();
            socket = secure;
        } else {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(descriptor);
        }
        new Connection(socket, shared);
    }

private:
    LoopbackHttpServer::Shared* shared;
};

} // namespace

LoopbackHttpServer::LoopbackHttpServer(const QHostAddress& address, const QString& tlsDirectory)
    : shared(new Shared)
{
    shared->address = address;
    if (!tlsDirectory.isEmpty()) {
        shared->tls = true;
        if (!makeSelfSignedCertificate(tlsDirectory, shared->certificate, shared->key))
            return;
    }
    shared->thread.start();
    Shared* s = shared.get();
    auto* server = new Server(s);
    server->moveToThread(&s->thread);
    QMetaObject::invokeMethod(
        server,
        [s, server] {
            if (server->listen(s->address, 0)) {
                s->server = server;
                s->port = server->serverPort();
            }
        },
        Qt::BlockingQueuedConnection);
    if (!s->server)
        QMetaObject::invokeMethod(
            server, [server] { delete server; }, Qt::BlockingQueuedConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    if (shared->server) {
        QTcpServer* server = shared->server;
        QMetaObject::invokeMethod(
            server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    }
    shared->thread.quit();
    shared->thread.wait();
}

bool LoopbackHttpServer::isListening() const { return shared->server != nullptr; }

quint16 LoopbackHttpServer::port() const { return shared->port; }

QString LoopbackHttpServer::url(const QString& path) const
{
    const QString host = shared->address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(shared->address.toString())
        : shared->address.toString();
    return QStringLiteral("%1://%2:%3%4")
        .arg(shared->tls ? QStringLiteral("https") : QStringLiteral("http"), host, QString::number(shared->port), path);
}

void LoopbackHttpServer::setAnswer(const HttpAnswer& answer)
{
    std::lock_guard<std::mutex> guard(shared->lock);
    shared->defaultAnswer = answer;
}

void LoopbackHttpServer::setAnswer(const QByteArray& path, const HttpAnswer& answer)
{
    std::lock_guard<std::mutex> guard(shared->lock);
    shared->answers.insert(path, answer);
}

QList<HttpExchange> LoopbackHttpServer::exchanges() const
{
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->exchanges;
}

int LoopbackHttpServer::connectionCount() const
{
    std::lock_guard<std::mutex> guard(shared->lock);
    return shared->connections;
}
