#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>

// A small HTTP/1.1 server on a loopback address, on a thread of its own so that a
// caller blocking the test's thread (the update library's synchronous call) is still
// answered. One request per connection; every request is recorded.

struct HttpExchange
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct HttpAnswer
{
    enum Behaviour {
        Respond,            // status, headers, body, then close
        CloseWithoutAnswer, // close once the request is read
        StallAfterPart,     // headers with the full length, stallAfter body bytes, then wait
        CloseAfterPart,     // headers with the full length, stallAfter body bytes, then close
    };
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    Behaviour behaviour = Respond;
    int stallAfter = 0;
};

class LoopbackHttpServer
{
public:
    // tlsDirectory non-empty: serve TLS with a self-signed certificate made there.
    explicit LoopbackHttpServer(const QHostAddress& address = QHostAddress::LocalHost,
                                const QString& tlsDirectory = QString());
    ~LoopbackHttpServer();

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port><path>" (https with TLS; [::1] for the IPv6 loopback).
    QString url(const QString& path = QStringLiteral("/")) const;

    // The answer to requests for path; requests for paths without one get the default.
    void setAnswer(const HttpAnswer& answer);
    void setAnswer(const QByteArray& path, const HttpAnswer& answer);

    QList<HttpExchange> exchanges() const;
    int connectionCount() const;

    struct Shared; // the state the server's thread and the test share

private:
    std::unique_ptr<Shared> shared;
};
