// libVornNet.so on its own: which endpoint it asks, which it refuses, what reaches the
// caller's buffer. Against loopback services started here; a proxy that is one of them
// catches any request that should never have left.
#include "net/VornNet.h"
#include "tests/support_services/TestUpdateLoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using PostCall = int (*)(const char*, int, char*, int*);

constexpr char Canary = char(0xAB);
constexpr int Guard = 64; // bytes past the 512 that must never be written

struct Call
{
    int result = -1;
    QByteArray reply;
    int replyLength = -7; // what the caller put there: failures leave it
    bool guardIntact = true;
    bool untouched = true; // nothing written at all
};

} // namespace

class TestUpdateNet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void endpointChoice_data();
    void endpointChoice();
    void refusedEndpoints_data();
    void refusedEndpoints();
    void answers_data();
    void answers();
    void requestBytesAsGiven();
    void badArguments_data();
    void badArguments();
    void selfSignedCertificateRefused();

private:
    Call post(const QByteArray& request);
    Call post(const char* request, int length, bool withReply, bool withLength);
    void setSetting(const QString& url);

    PostCall postVornHttps = nullptr;
    LoopbackHttpServer service;
    LoopbackHttpServer other;
};

void TestUpdateNet::initTestCase()
{
    QLibrary library(QDir(qEnvironmentVariable("VORN_BIN_DIR")).absoluteFilePath(QStringLiteral("libVornNet.so")));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    postVornHttps = reinterpret_cast<PostCall>(library.resolve("PostVornHttps"));
    QVERIFY(postVornHttps);
    QVERIFY(service.isListening() && other.isListening());
}

void TestUpdateNet::init()
{
    for (const char* name :
         { "VORNAPP_UPDATE_URL", "http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "no_proxy" })
        qunsetenv(name);
    setSetting(QString());
    HttpAnswer answer;
    answer.body = "{\"retCode\":0}";
    service.setAnswer(answer);
    other.setAnswer(answer);
}

void TestUpdateNet::cleanup() { init(); }

void TestUpdateNet::setSetting(const QString& url)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("VornApp"),
                       QStringLiteral("VornApp"));
    if (url.isNull())
        settings.remove(QStringLiteral("UPDATE/Url"));
    else
        settings.setValue(QStringLiteral("UPDATE/Url"), url);
    settings.sync();
}

Call TestUpdateNet::post(const QByteArray& request) { return post(request.constData(), request.size(), true, true); }

Call TestUpdateNet::post(const char* request, int length, bool withReply, bool withLength)
{
    QByteArray buffer(VORN_NET_REPLY_CAPACITY + Guard, Canary);
    Call call;
    call.result =
        postVornHttps(request, length, withReply ? buffer.data() : nullptr, withLength ? &call.replyLength : nullptr);
    call.guardIntact = buffer.mid(VORN_NET_REPLY_CAPACITY) == QByteArray(Guard, Canary);
    call.untouched = buffer == QByteArray(VORN_NET_REPLY_CAPACITY + Guard, Canary) && call.replyLength == -7;
    if (call.replyLength >= 0 && call.replyLength <= VORN_NET_REPLY_CAPACITY)
        call.reply = buffer.left(call.replyLength);
    return call;
}

void TestUpdateNet::endpointChoice_data()
{
    QTest::addColumn<QString>("variable"); // "service", "other", "" (set, empty) or null (unset)
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("asked"); // which server got the request, or none

    QTest::newRow("neither") << QString() << QString() << VORN_NET_NO_ENDPOINT << QString();
    QTest::newRow("setting only") << QString() << "other" << VORN_NET_OK << "other";
    QTest::newRow("variable only") << "service" << QString() << VORN_NET_OK << "service";
    QTest::newRow("variable overrides setting") << "service"
                                                << "other" << VORN_NET_OK << "service";
    QTest::newRow("empty variable: the setting") << ""
                                                 << "other" << VORN_NET_OK << "other";
}

void TestUpdateNet::endpointChoice()
{
    QFETCH(QString, variable);
    QFETCH(QString, setting);
    QFETCH(int, result);
    QFETCH(QString, asked);
    auto urlOf = [this](const QString& name) {
        return name == QLatin1String("service") ? service.url(QStringLiteral("/v")) : other.url(QStringLiteral("/v"));
    };
    if (!variable.isNull())
        qputenv("VORNAPP_UPDATE_URL", variable.isEmpty() ? QByteArray() : urlOf(variable).toUtf8());
    if (!setting.isNull())
        setSetting(urlOf(setting));
    const int serviceBefore = service.exchanges().size();
    const int otherBefore = other.exchanges().size();

    const Call call = post("apv:1.0.6.0");
    QCOMPARE(call.result, result);
    QCOMPARE(service.exchanges().size() - serviceBefore, asked == QLatin1String("service") ? 1 : 0);
    QCOMPARE(other.exchanges().size() - otherBefore, asked == QLatin1String("other") ? 1 : 0);
    if (result == VORN_NET_OK)
        QCOMPARE(call.reply, QByteArray("{\"retCode\":0}"));
    else
        QVERIFY(call.untouched);
}

void TestUpdateNet::refusedEndpoints_data()
{
    QTest::addColumn<QString>("endpoint"); // %1: the service's port
    QTest::addColumn<int>("result");

    QTest::newRow("http to a remote host") << "http://updates.example/v" << VORN_NET_ENDPOINT_REFUSED;
    QTest::newRow("http to a name that only starts like loopback")
        << "http://127.0.0.1.example/v" << VORN_NET_ENDPOINT_REFUSED;
    QTest::newRow("http to a non-loopback address") << "http://192.0.2.7:%1/v" << VORN_NET_ENDPOINT_REFUSED;
    QTest::newRow("no scheme") << "127.0.0.1:%1/v" << VORN_NET_ENDPOINT_REFUSED;
    QTest::newRow("ftp") << "ftp://127.0.0.1:%1/v" << VORN_NET_ENDPOINT_REFUSED;
    QTest::newRow("file") << "file:///etc/passwd" << VORN_NET_ENDPOINT_REFUSED;
    QTest::newRow("https without a host") << "https://:443/v" << VORN_NET_ENDPOINT_REFUSED;
    QTest::newRow("not an address") << "::::" << VORN_NET_ENDPOINT_REFUSED;
}

void TestUpdateNet::refusedEndpoints()
{
    QFETCH(QString, endpoint);
    QFETCH(int, result);
    // Everything plain http that is not local would go through this proxy: it must see
    // nothing.
    qputenv("http_proxy", service.url(QString()).toUtf8());
    qputenv("VORNAPP_UPDATE_URL", endpoint.arg(service.port()).toUtf8());
    const int before = service.connectionCount();

    const Call call = post("apv:1.0.6.0");
    QCOMPARE(call.result, result);
    QVERIFY(call.untouched);
    QCOMPARE(service.connectionCount(), before);
}

void TestUpdateNet::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<int>("result");

    const int respond = HttpAnswer::Respond;
    QTest::newRow("a short reply") << 200 << QByteArray("{\"retCode\":0}") << respond << VORN_NET_OK;
    QTest::newRow("an empty reply") << 200 << QByteArray() << respond << VORN_NET_OK;
    QTest::newRow("a reply of 512 bytes") << 200 << QByteArray(512, 'r') << respond << VORN_NET_OK;
    QTest::newRow("a reply of 513 bytes") << 200 << QByteArray(513, 'r') << respond << VORN_NET_REPLY_TOO_LONG;
    QTest::newRow("a reply of 64 KiB") << 200 << QByteArray(65536, 'r') << respond << VORN_NET_REPLY_TOO_LONG;
    QTest::newRow("204 No Content") << 204 << QByteArray() << respond << VORN_NET_OK;
    QTest::newRow("404") << 404 << QByteArray("{\"retCode\":0}") << respond << VORN_NET_HTTP_ERROR;
    QTest::newRow("500") << 500 << QByteArray("{\"retCode\":0}") << respond << VORN_NET_HTTP_ERROR;
    QTest::newRow("a redirect is not followed") << 302 << QByteArray() << respond << VORN_NET_HTTP_ERROR;
    QTest::newRow("closed without an answer")
        << 200 << QByteArray() << int(HttpAnswer::CloseWithoutAnswer) << VORN_NET_TRANSFER_FAILED;
}

void TestUpdateNet::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, behaviour);
    QFETCH(int, result);
    HttpAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.behaviour = HttpAnswer::Behaviour(behaviour);
    if (status == 302)
        answer.headers << qMakePair(QByteArray("Location"), service.url(QStringLiteral("/elsewhere")).toUtf8());
    service.setAnswer(answer);
    qputenv("VORNAPP_UPDATE_URL", service.url(QStringLiteral("/v")).toUtf8());
    const int before = service.exchanges().size();

    const Call call = post("apv:1.0.6.0");
    QCOMPARE(call.result, result);
    QVERIFY(call.guardIntact);
    QCOMPARE(service.exchanges().size(), before + 1);
    if (result == VORN_NET_OK) {
        QCOMPARE(call.replyLength, body.size());
        QCOMPARE(call.reply, body);
    } else {
        QVERIFY(call.untouched);
    }
}

void TestUpdateNet::requestBytesAsGiven()
{
    // Counted, not read up to a zero byte; sent to the IPv6 loopback and by name too.
    LoopbackHttpServer v6(QHostAddress::LocalHostIPv6);
    if (!v6.isListening())
        QSKIP("no IPv6 loopback here");
    const QByteArray request("ap\0v:\xff", 6);
    const QList<QString> endpoints { v6.url(QStringLiteral("/six")),
                                     QStringLiteral("http://localhost:%1/name").arg(service.port()),
                                     QStringLiteral("HTTP://127.0.0.1:%1/upper").arg(service.port()) };
    for (const QString& endpoint : endpoints) {
        qputenv("VORNAPP_UPDATE_URL", endpoint.toUtf8());
        const Call call = post(request);
        QCOMPARE(call.result, VORN_NET_OK);
    }
    const QList<HttpExchange> sent = v6.exchanges() + service.exchanges().mid(service.exchanges().size() - 2);
    QCOMPARE(sent.size(), 3);
    for (const HttpExchange& exchange : sent) {
        QCOMPARE(exchange.method, QByteArray("POST"));
        QCOMPARE(exchange.body, request);
    }
    QCOMPARE(sent[0].path, QByteArray("/six"));
    QCOMPARE(sent[1].path, QByteArray("/name"));
    QCOMPARE(sent[2].path, QByteArray("/upper"));
}

void TestUpdateNet::badArguments_data()
{
    QTest::addColumn<bool>("withRequest");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("withReply");
    QTest::addColumn<bool>("withLength");
    QTest::addColumn<int>("result");

    QTest::newRow("no request bytes") << false << 11 << true << true << VORN_NET_BAD_ARGUMENTS;
    QTest::newRow("negative length") << true << -1 << true << true << VORN_NET_BAD_ARGUMENTS;
    QTest::newRow("no reply buffer") << true << 11 << false << true << VORN_NET_BAD_ARGUMENTS;
    QTest::newRow("no reply length") << true << 11 << true << false << VORN_NET_BAD_ARGUMENTS;
    QTest::newRow("an empty request is a request") << false << 0 << true << true << VORN_NET_OK;
}

void TestUpdateNet::badArguments()
{
    QFETCH(bool, withRequest);
    QFETCH(int, length);
    QFETCH(bool, withReply);
    QFETCH(bool, withLength);
    QFETCH(int, result);
    qputenv("VORNAPP_UPDATE_URL", service.url(QStringLiteral("/v")).toUtf8());
    const int before = service.exchanges().size();

    const Call call = post(withRequest ? "apv:1.0.6.0" : nullptr, length, withReply, withLength);
    QCOMPARE(call.result, result);
    QCOMPARE(service.exchanges().size(), before + (result == VORN_NET_OK ? 1 : 0));
    if (result == VORN_NET_OK)
        QVERIFY(service.exchanges().last().body.isEmpty());
}

void TestUpdateNet::selfSignedCertificateRefused()
{
    QTemporaryDir keys;
    LoopbackHttpServer tls(QHostAddress::LocalHost, keys.path());
    QVERIFY(tls.isListening());
    qputenv("VORNAPP_UPDATE_URL", tls.url(QStringLiteral("/v")).toUtf8());

    const Call call = post("apv:1.0.6.0");
    QCOMPARE(call.result, VORN_NET_TRANSFER_FAILED);
    QVERIFY(call.untouched);
    QCOMPARE(tls.connectionCount(), 1); // it got as far as the handshake
    QVERIFY(tls.exchanges().isEmpty()); // and sent nothing past it
}

QTEST_GUILESS_MAIN(TestUpdateNet)
#include "TestUpdateNet.moc"
