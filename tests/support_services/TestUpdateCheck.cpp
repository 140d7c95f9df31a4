// The update check end to end: the real update library against a loopback service, the
// real dialogs answered as a user would; and the loader against stand-in libraries.
#include "support/UpdateCheckLibrary.h"
#include "tests/support_services/TestUpdateDialogs.h"
#include "tests/support_services/TestUpdateLoopbackServer.h"
#include "ui/OperationTipsFrm.h"
#include "ui/UpdateCheck.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#ifndef VORN_STUB_NO_EXPORT_DIR
#error "VORN_STUB_NO_EXPORT_DIR must name the directory of the library without the export"
#endif
#ifndef VORN_STUB_LENGTH_DIR
#error "VORN_STUB_LENGTH_DIR must name the directory of the scripted library"
#endif

namespace {

const QString PromptTitle = QStringLiteral("更新提示");
const QString NoticeTitle = QStringLiteral("温馨提示");
const QString NoticeText = QStringLiteral("当前版本已是最新版本");
const QString DownloadUrl = QStringLiteral("https://downloads.example/VornApp-1.0.7.0.deb");

QString promptText(const QString& version)
{
    return QStringLiteral("当前版本为V1.0.6.0，发现最新版本V%1，建议您立即更新。").arg(version);
}

// A reply of the service; versionName is written as given (a JSON value, quotes included).
QByteArray replyWith(const QByteArray& retCode, const QByteArray& versionName)
{
    QByteArray fields = "\"versionCode\":\"107\",";
    if (!versionName.isNull())
        fields += "\"versionName\":" + versionName + ",";
    fields += "\"url\":\"" + DownloadUrl.toUtf8() + "\",\"describe\":\"fixes\"";
    QByteArray object = "{";
    if (!retCode.isNull())
        object += "\"retCode\":" + retCode + ",";
    return object + "\"result\":{" + fields + "}}";
}

QByteArray newer(const QByteArray& versionName) { return replyWith("0", "\"" + versionName + "\""); }

// JSON padded with spaces to exactly size bytes.
QByteArray padded(const QByteArray& json, int size)
{
    return json.left(json.size() - 1) + QByteArray(size - json.size(), ' ') + "}";
}

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replies_data();
    void replies();
    void choice_data();
    void choice();
    void requestBytes();
    void pageGoesDuringPrompt();
    void refusedAddress_data();
    void refusedAddress();
    void eventsGoOnDuringRequest();
    void libraryFailures_data();
    void libraryFailures();
    void notFromWorkingDirectory();
    void replyLength_data();
    void replyLength();
    void exportResultPassedOn();

private:
    // Runs one check; the user answers every dialog with answer. urls: the addresses
    // the check asked the updater for.
    QList<UpdateDialogUser::Seen> runCheck(UpdateDialogUser::Answer answer, QStringList* urls = nullptr);

    LoopbackHttpServer service;
    QString serviceUrl;
    QString binDir;
    QWidget homePage;
    UpdateCheck* check = nullptr;
};

void TestUpdateCheck::initTestCase()
{
    QVERIFY(service.isListening());
    serviceUrl = service.url(QStringLiteral("/update"));
    binDir = qEnvironmentVariable("VORN_BIN_DIR");
    QVERIFY2(QFile::exists(QDir(binDir).filePath(QStringLiteral("libVornNet.so"))), qPrintable(binDir));
    homePage.resize(400, 300);
    homePage.show();
    QVERIFY(QTest::qWaitForWindowExposed(&homePage));
}

void TestUpdateCheck::init()
{
    qputenv("VORNAPP_UPDATE_URL", serviceUrl.toUtf8());
    setUpdateLibraryDirectory(binDir);
    check = new UpdateCheck(&homePage);
}

void TestUpdateCheck::cleanup()
{
    delete check;
    for (const char* name : { "VORN_STUB_REPLY", "VORN_STUB_LENGTH", "VORN_STUB_RESULT" })
        qunsetenv(name);
}

QList<UpdateDialogUser::Seen> TestUpdateCheck::runCheck(UpdateDialogUser::Answer answer, QStringList* urls)
{
    UpdateDialogUser user(answer, [this] { return check->isRunning(); });
    QSignalSpy emitted(check, &UpdateCheck::sigRunUpDateApp);
    check->run();
    if (urls) {
        for (const QList<QVariant>& arguments : emitted)
            *urls << arguments.value(0).toString();
    }
    return user.seen;
}

void TestUpdateCheck::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const QString notice = NoticeText;
    QTest::newRow("1.0.7.0 is newer") << newer("1.0.7.0") << 200 << PromptTitle
                                      << QStringLiteral("当前版本为V1.0.6.0，发现最新版本V1.0.7.0，建议您立即更新。");
    QTest::newRow("1.0.6.0 is this version") << newer("1.0.6.0") << 200 << NoticeTitle << notice;
    QTest::newRow("1.0.5.9 is older") << newer("1.0.5.9") << 200 << NoticeTitle << notice;
    QTest::newRow("1.0.10.0: numbers, not text") << newer("1.0.10.0") << 200 << PromptTitle << promptText("1.0.10.0");
    QTest::newRow("2: fewer parts, larger first") << newer("2") << 200 << PromptTitle << promptText("2");
    QTest::newRow("1.0.6.0.1: equal start, more parts")
        << newer("1.0.6.0.1") << 200 << PromptTitle << promptText("1.0.6.0.1");
    QTest::newRow("1.0.6: equal start, fewer parts") << newer("1.0.6") << 200 << NoticeTitle << notice;
    QTest::newRow("empty versionName") << newer("") << 200 << NoticeTitle << notice;
    QTest::newRow("no versionName") << replyWith("0", QByteArray()) << 200 << NoticeTitle << notice;
    QTest::newRow("versionName a number") << replyWith("0", "2") << 200 << NoticeTitle << notice;
    QTest::newRow("non-number part after the newer one")
        << newer("1.0.7.0-beta") << 200 << PromptTitle << promptText("1.0.7.0-beta");
    QTest::newRow("non-number first part") << newer("v2") << 200 << NoticeTitle << notice;
    QTest::newRow("no retCode") << replyWith(QByteArray(), "\"1.0.7.0\"") << 200 << PromptTitle
                                << promptText("1.0.7.0");
    QTest::newRow("retCode 1") << replyWith("1", "\"1.0.7.0\"") << 200 << NoticeTitle << notice;
    QTest::newRow("retCode beyond int") << replyWith("4294967296", "\"1.0.7.0\"") << 200 << NoticeTitle << notice;
    QTest::newRow("retCode a string reads as 0")
        << replyWith("\"1\"", "\"1.0.7.0\"") << 200 << PromptTitle << promptText("1.0.7.0");
    QTest::newRow("result a string") << QByteArray(R"({"retCode":0,"result":"1.0.7.0"})") << 200 << NoticeTitle
                                     << notice;
    QTest::newRow("result an array") << QByteArray(R"({"retCode":0,"result":[{"versionName":"1.0.7.0"}]})") << 200
                                     << NoticeTitle << notice;
    QTest::newRow("no result") << QByteArray(R"({"retCode":0})") << 200 << NoticeTitle << notice;
    QTest::newRow("document an array") << QByteArray("[" + newer("1.0.7.0") + "]") << 200 << NoticeTitle << notice;
    QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << 200 << NoticeTitle << notice;
    QTest::newRow("empty reply") << QByteArray() << 200 << NoticeTitle << notice;
    QTest::newRow("reply of exactly 512 bytes")
        << padded(newer("1.0.7.0"), 512) << 200 << PromptTitle << promptText("1.0.7.0");
    QTest::newRow("overlong reply, 513 bytes") << padded(newer("1.0.7.0"), 513) << 200 << NoticeTitle << notice;
    QTest::newRow("HTTP error with a newer version") << newer("1.0.7.0") << 500 << NoticeTitle << notice;
}

void TestUpdateCheck::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, title);
    QFETCH(QString, text);
    HttpAnswer answer;
    answer.status = status;
    answer.body = reply;
    service.setAnswer(answer);

    const QList<UpdateDialogUser::Seen> seen = runCheck(UpdateDialogUser::PressRight);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, title);
    QCOMPARE(seen[0].text, text);
    QCOMPARE(seen[0].leftText, title == PromptTitle ? QStringLiteral("更新") : QStringLiteral("确定"));
    QCOMPARE(seen[0].rightText, QStringLiteral("取消"));
    QVERIFY(seen[0].leftShown && seen[0].rightShown);
}

void TestUpdateCheck::choice_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("updater");

    QTest::newRow("更新 on the prompt") << int(UpdateDialogUser::PressLeft) << newer("1.0.7.0") << true;
    QTest::newRow("取消 on the prompt") << int(UpdateDialogUser::PressRight) << newer("1.0.7.0") << false;
    QTest::newRow("Escape on the prompt") << int(UpdateDialogUser::PressEscape) << newer("1.0.7.0") << false;
    QTest::newRow("确定 on the notice") << int(UpdateDialogUser::PressLeft) << newer("1.0.6.0") << false;
}

void TestUpdateCheck::choice()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, reply);
    QFETCH(bool, updater);
    HttpAnswer a;
    a.body = reply;
    service.setAnswer(a);

    QStringList urls;
    const QList<UpdateDialogUser::Seen> seen = runCheck(UpdateDialogUser::Answer(answer), &urls);
    QCOMPARE(seen.size(), 1);
    QVERIFY(seen[0].checkRunning);
    QVERIFY(!check->isRunning());
    QCOMPARE(urls, updater ? QStringList { DownloadUrl } : QStringList());
}

void TestUpdateCheck::requestBytes()
{
    HttpAnswer answer;
    answer.body = newer("1.0.6.0");
    service.setAnswer(answer);
    const int before = service.exchanges().size();

    runCheck(UpdateDialogUser::PressRight);
    const QList<HttpExchange> exchanges = service.exchanges();
    QCOMPARE(exchanges.size(), before + 1);
    const HttpExchange& request = exchanges.last();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/update"));
    QCOMPARE(request.body, QByteArray("apv:1.0.6.0"));
    QCOMPARE(request.body.size(), 11);
    QCOMPARE(request.headers.value("content-length"), QByteArray("11"));
}

void TestUpdateCheck::pageGoesDuringPrompt()
{
    // The page that owns the check and its dialog goes away under the prompt (the
    // application quitting from its tray menu): the check ends quietly, asking nothing.
    HttpAnswer answer;
    answer.body = newer("1.0.7.0");
    service.setAnswer(answer);
    auto* page = new QWidget;
    page->show();
    QPointer<UpdateCheck> own = new UpdateCheck(page);
    QSignalSpy emitted(own.data(), &UpdateCheck::sigRunUpDateApp);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &poll, [page, &poll] {
        if (qobject_cast<OperationTipsFrm*>(QApplication::activeModalWidget())) {
            poll.stop();
            delete page;
        }
    });
    poll.start(5);

    own->run();
    QVERIFY(own.isNull());
    QCOMPARE(emitted.size(), 0);
}

void TestUpdateCheck::refusedAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("a file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("empty") << QString();
    QTest::newRow("a toolkit option") << QStringLiteral("-platform");
    QTest::newRow("plain http to a remote host") << QStringLiteral("http://downloads.example/VornApp.deb");
}

void TestUpdateCheck::refusedAddress()
{
    // The updater would refuse the address and end at once: the program must not quit
    // for it, and the user learns why nothing happens.
    QFETCH(QString, url);
    HttpAnswer answer;
    answer.body = R"({"retCode":0,"result":{"versionName":"1.0.7.0","url":")" + url.toUtf8() + R"("}})";
    service.setAnswer(answer);

    QStringList urls;
    const QList<UpdateDialogUser::Seen> seen = runCheck(UpdateDialogUser::PressLeft, &urls);
    QCOMPARE(urls, QStringList());
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].title, PromptTitle);
    QCOMPARE(seen[1].title, NoticeTitle);
    QCOMPARE(seen[1].text, QStringLiteral("更新地址无效，无法下载新版本。"));
    QVERIFY(!check->isRunning());
}

void TestUpdateCheck::eventsGoOnDuringRequest()
{
    // A service served from the program's own event loop, answering only when that loop
    // turns: the answer can only arrive while the library waits if events (the pen's
    // among them) are handled meanwhile. Otherwise the library gives up after its time
    // limit and the user is told the version is the newest.
    QTcpServer slowService;
    QVERIFY(slowService.listen(QHostAddress::LocalHost));
    qputenv("VORNAPP_UPDATE_URL", QStringLiteral("http://127.0.0.1:%1/update").arg(slowService.serverPort()).toUtf8());
    bool dialogUp = true;
    connect(&slowService, &QTcpServer::newConnection, &slowService, [&] {
        dialogUp = QApplication::activeModalWidget() != nullptr;
        QTcpSocket* client = slowService.nextPendingConnection();
        const QByteArray body = newer("1.0.7.0");
        client->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n" + body);
        client->disconnectFromHost();
    });

    const QList<UpdateDialogUser::Seen> seen = runCheck(UpdateDialogUser::PressRight);
    QVERIFY(!dialogUp);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, PromptTitle);
}

void TestUpdateCheck::libraryFailures_data()
{
    QTest::addColumn<QString>("directory"); // empty: a directory without the library
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("endpoint");

    QTest::newRow("no library") << QString() << QStringLiteral("load error PostVornHttps!") << true;
    QTest::newRow("no export") << QStringLiteral(VORN_STUB_NO_EXPORT_DIR) << QStringLiteral("load PostVornHttps error!")
                               << true;
    QTest::newRow("no endpoint set") << QStringLiteral("bin") << QString() << false;
}

void TestUpdateCheck::libraryFailures()
{
    QFETCH(QString, directory);
    QFETCH(QString, message);
    QFETCH(bool, endpoint);
    QTemporaryDir empty;
    setUpdateLibraryDirectory(directory.isEmpty()                     ? empty.path()
                                  : directory == QLatin1String("bin") ? binDir
                                                                      : directory);
    if (!endpoint)
        qunsetenv("VORNAPP_UPDATE_URL");
    if (!message.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
    HttpAnswer answer;
    answer.body = newer("1.0.7.0");
    service.setAnswer(answer);
    const int before = service.connectionCount();

    const QList<UpdateDialogUser::Seen> seen = runCheck(UpdateDialogUser::PressLeft);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, NoticeTitle);
    QCOMPARE(seen[0].text, NoticeText);
    QCOMPARE(service.connectionCount(), before);
}

void TestUpdateCheck::notFromWorkingDirectory()
{
    // A library beside the user's files is never picked up: the working directory holds
    // one, the application's directory (the tests' own) does not.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral(VORN_STUB_LENGTH_DIR)));
    QVERIFY(QFile::exists(QStringLiteral("libVornNet.so")));
    for (const QString& directory : { QString(), QStringLiteral("."), QStringLiteral("../noexport") }) {
        setUpdateLibraryDirectory(directory);
        QTest::ignoreMessage(QtDebugMsg, "load error PostVornHttps!");
        QByteArray reply;
        QCOMPARE(postUpdateRequest("apv:1.0.6.0", reply), 0);
        QVERIFY(reply.isEmpty());
    }
    QVERIFY(QDir::setCurrent(previous));
}

void TestUpdateCheck::replyLength_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("reported"); // null: the written length
    QTest::addColumn<QByteArray>("appended");

    const QByteArray hello("hello");
    QTest::newRow("as written") << hello << QByteArray() << hello;
    QTest::newRow("fewer than written") << hello << QByteArray("2") << QByteArray("he");
    QTest::newRow("zero") << hello << QByteArray("0") << QByteArray();
    QTest::newRow("negative") << hello << QByteArray("-1") << QByteArray();
    QTest::newRow("most negative") << hello << QByteArray("-2147483648") << QByteArray();
    QTest::newRow("past the buffer") << hello << QByteArray("600") << QByteArray(hello + QByteArray(507, '\0'));
    QTest::newRow("largest int") << hello << QByteArray("2147483647") << QByteArray(hello + QByteArray(507, '\0'));
    QTest::newRow("a full buffer") << QByteArray(512, 'x') << QByteArray() << QByteArray(512, 'x');
}

void TestUpdateCheck::replyLength()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, reported);
    QFETCH(QByteArray, appended);
    setUpdateLibraryDirectory(QStringLiteral(VORN_STUB_LENGTH_DIR));
    qputenv("VORN_STUB_REPLY", written);
    if (!reported.isNull())
        qputenv("VORN_STUB_LENGTH", reported);

    QByteArray reply("kept:");
    // 0: the stand-in found a zeroed buffer and a zero length on entry.
    QCOMPARE(postUpdateRequest("apv:1.0.6.0", reply), 0);
    QCOMPARE(reply, QByteArray("kept:" + appended));
}

void TestUpdateCheck::exportResultPassedOn()
{
    // A failing export with a newer version in its buffer: its result alone decides.
    setUpdateLibraryDirectory(QStringLiteral(VORN_STUB_LENGTH_DIR));
    qputenv("VORN_STUB_REPLY", newer("1.0.7.0"));
    qputenv("VORN_STUB_RESULT", "7");
    QByteArray reply;
    QCOMPARE(postUpdateRequest("apv:1.0.6.0", reply), 7);
    QCOMPARE(reply, newer("1.0.7.0"));

    const QList<UpdateDialogUser::Seen> seen = runCheck(UpdateDialogUser::PressLeft);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, NoticeText);
}

QTEST_MAIN(TestUpdateCheck)
#include "TestUpdateCheck.moc"
