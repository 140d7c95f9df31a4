// The updater VornDownLoadUpDate: which addresses it takes and which file names it makes
// of them; the program refusing a command line and downloading from a loopback service
// into the download folder; the engine and the window on failure, redirect and cancel.
#include "tests/support_services/TestUpdateLoopbackServer.h"
#include "updater/DownloadAddress.h"
#include "updater/DownloadEngine.h"
#include "updater/DownloadProgressFrm.h"
#include "updater/UpdaterAddress.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// How long a loaded machine may take for a loopback transfer; a wait, ended as soon as the
// awaited thing happens, never a measure of speed.
constexpr int Patience = 30000;

const QByteArray Installer = "#!/bin/sh\ntouch \"$HOME/ran\"\n";

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The updater dies with the test however the test ends (a crash, the runner's kill at a
// time-out): one whose download failed waits for its user for ever. In a group of its own,
// so that a time-out ends what it forked too: a fork's child before its exec has its
// command line and no parent-death signal.
struct UpdaterProcess : QProcess
{
    void killGroup()
    {
        if (processId() > 0)
            ::kill(-static_cast<pid_t>(processId()), SIGKILL);
    }

protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
};

// A home of its own for one run of the program, with a desktop whose "open" only notes
// what it was asked to open.
struct ProgramHome
{
    QTemporaryDir home;
    QString opened() const { return home.filePath(QStringLiteral("opened.txt")); }

    QProcessEnvironment environment() const
    {
        const QString bin = home.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile opener(QDir(bin).filePath(QStringLiteral("xdg-open")));
        opener.open(QIODevice::WriteOnly);
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$HOME/opened.txt\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        env.remove(QStringLiteral("http_proxy"));
        return env;
    }

    int run(const QStringList& arguments, QString* errors = nullptr) const
    {
        UpdaterProcess updater;
        updater.setProcessEnvironment(environment());
        updater.setWorkingDirectory(home.path());
        updater.start(QDir(qEnvironmentVariable("VORN_BIN_DIR")).filePath(QStringLiteral("VornDownLoadUpDate")),
                      arguments);
        if (!updater.waitForFinished(60000)) {
            updater.killGroup();
            updater.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = QString::fromLocal8Bit(updater.readAllStandardError());
        return updater.exitStatus() == QProcess::NormalExit ? updater.exitCode() : -2;
    }
};

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void acceptedAddresses_data();
    void acceptedAddresses();
    void fileNames_data();
    void fileNames();
    void freeFileNames();

    void refusedCommandLine_data();
    void refusedCommandLine();
    void downloadsIntoDownloadFolder();

    void engineOutcomes_data();
    void engineOutcomes();
    void neverThroughLink();
    void cancel_data();
    void cancel();
    void failureShownInWindow();

private:
    LoopbackHttpServer service;
};

void TestUpdater::initTestCase() { QVERIFY(service.isListening()); }

void TestUpdater::acceptedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("https") << "https://downloads.example/VornApp.deb" << true;
    QTest::newRow("https in capitals") << "HTTPS://DOWNLOADS.EXAMPLE/VornApp.deb" << true;
    QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/VornApp.deb" << true;
    QTest::newRow("http to 127.255.0.1") << "http://127.255.0.1/VornApp.deb" << true;
    QTest::newRow("http to localhost") << "http://localhost/VornApp.deb" << true;
    QTest::newRow("http to ::1") << "http://[::1]:8080/VornApp.deb" << true;
    QTest::newRow("http to a remote host") << "http://downloads.example/VornApp.deb" << false;
    QTest::newRow("http to a non-loopback address") << "http://192.0.2.7/VornApp.deb" << false;
    QTest::newRow("http to a name like loopback") << "http://127.0.0.1.example/VornApp.deb" << false;
    QTest::newRow("http to localhost's subdomain") << "http://localhost.example/VornApp.deb" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/VornApp.deb" << false;
    QTest::newRow("file") << "file:///tmp/VornApp.deb" << false;
    QTest::newRow("https without a host") << "https:///VornApp.deb" << false;
    QTest::newRow("relative") << "VornApp.deb" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a toolkit option") << "-stylesheet=/tmp/x.css" << false;
}

void TestUpdater::acceptedAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    QCOMPARE(isAcceptedDownloadAddress(QUrl(address, QUrl::StrictMode)), accepted);
}

void TestUpdater::fileNames_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");

    const QString d = QStringLiteral("https://d.example");
    QTest::newRow("last segment") << d + "/files/VornApp-1.0.7.0.deb"
                                  << "VornApp-1.0.7.0.deb";
    QTest::newRow("query and fragment dropped") << d + "/files/VornApp.deb?token=a/b#x"
                                                << "VornApp.deb";
    QTest::newRow("no path") << d << "VornApp-update";
    QTest::newRow("directory") << d + "/files/"
                               << "VornApp-update";
    QTest::newRow("encoded slashes climb no folder") << d + "/a/..%2F..%2F.ssh%2Fauthorized_keys"
                                                     << "authorized_keys";
    QTest::newRow("dot-dot") << d + "/files/.."
                             << "VornApp-update";
    QTest::newRow("hidden file") << d + "/.bashrc"
                                 << "bashrc";
    QTest::newRow("backslash") << d + "/..%5C..%5Cx.deb"
                               << "_.._x.deb";
    QTest::newRow("control characters") << d + "/a%0Ab%00c.deb"
                                        << "a_b_c.deb";
    QTest::newRow("spaces kept, trailing dots and spaces dropped") << d + "/set%20up%20.%20."
                                                                   << "set up";
    QTest::newRow("Chinese") << d + "/%E5%AE%89%E8%A3%85%E5%8C%85.deb" << QStringLiteral("安装包.deb");
    QTest::newRow("outside the BMP") << d + "/%F0%9F%98%80.deb"
                                     << "__.deb";
    QTest::newRow("shell characters") << d + "/%24(reboot)%3B%60x%60.deb"
                                      << "_(reboot)__x_.deb";
    QTest::newRow("long name keeps its extension")
        << d + "/" + QString(300, QLatin1Char('a')) + ".tar.gz" << QString(197, QLatin1Char('a')) + ".gz";
    QTest::newRow("long Chinese name in whole characters")
        << d + "/" + QString(100, QChar(0x5305)) + ".deb" << QString(65, QChar(0x5305)) + ".deb";
}

void TestUpdater::fileNames()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    const QString made = safeDownloadFileName(QUrl(address));
    QCOMPARE(made, name);
    QVERIFY(made.toUtf8().size() <= kMaxFileNameBytes);
}

void TestUpdater::freeFileNames()
{
    QTemporaryDir folder;
    QTemporaryDir outside;
    auto touch = [&folder](const QString& name) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    };
    const QString first = createFreeFile(folder.path(), QStringLiteral("a.deb"));
    QCOMPARE(first, folder.filePath(QStringLiteral("a.deb")));
    QVERIFY(QFileInfo(first).isFile());
    touch(QStringLiteral("a (1).deb"));
    QCOMPARE(createFreeFile(folder.path(), QStringLiteral("a.deb")), folder.filePath(QStringLiteral("a (2).deb")));
    QCOMPARE(contentOf(folder.filePath(QStringLiteral("a (1).deb"))), QByteArray("earlier"));
    touch(QStringLiteral("setup"));
    QCOMPARE(createFreeFile(folder.path(), QStringLiteral("setup")), folder.filePath(QStringLiteral("setup (1)")));
    // A directory of that name is taken too, and so is a link, whether or not what it
    // names is there: nothing is made where a link points.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("b.deb")));
    QCOMPARE(createFreeFile(folder.path(), QStringLiteral("b.deb")), folder.filePath(QStringLiteral("b (1).deb")));
    const QString target = outside.filePath(QStringLiteral("evil.desktop"));
    QVERIFY(QFile::link(target, folder.filePath(QStringLiteral("c.deb"))));
    QCOMPARE(createFreeFile(folder.path(), QStringLiteral("c.deb")), folder.filePath(QStringLiteral("c (1).deb")));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(createFreeFile(outside.filePath(QStringLiteral("missing/folder")), QStringLiteral("d.deb")), QString());
}

void TestUpdater::refusedCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // %1: the service's port

    const QString file = QStringLiteral("/files/VornApp-1.0.7.0.sh");
    QTest::newRow("no argument") << QStringList();
    QTest::newRow("two arguments") << QStringList { "http://127.0.0.1:%1" + file, "http://127.0.0.1:%1" + file };
    QTest::newRow("http to a remote host") << QStringList { "http://downloads.example" + file };
    QTest::newRow("http to a non-loopback address") << QStringList { "http://192.0.2.7:%1" + file };
    QTest::newRow("ftp") << QStringList { "ftp://127.0.0.1:%1" + file };
    QTest::newRow("file") << QStringList { "file:///bin/sh" };
    QTest::newRow("empty") << QStringList { "" };
    QTest::newRow("a toolkit option") << QStringList { "-platform" };
}

void TestUpdater::refusedCommandLine()
{
    QFETCH(QStringList, arguments);
    for (QString& argument : arguments)
        argument.replace(QLatin1String("%1"), QString::number(service.port()));
    const int before = service.connectionCount();
    ProgramHome home;

    QString errors;
    QCOMPARE(home.run(arguments, &errors), 2);
    QVERIFY2(!errors.isEmpty(), "a refusal says why");
    QVERIFY(!QFileInfo::exists(home.home.filePath(QStringLiteral("Downloads"))));
    QCOMPARE(service.connectionCount(), before);
    QVERIFY(!QFileInfo::exists(home.opened()));
}

void TestUpdater::downloadsIntoDownloadFolder()
{
    HttpAnswer answer;
    answer.body = Installer;
    service.setAnswer("/files/VornApp-1.0.7.0.sh", answer);
    ProgramHome home;
    // The user's own download folder, as the desktop names it.
    QDir().mkpath(home.home.filePath(QStringLiteral(".config")));
    QFile dirs(home.home.filePath(QStringLiteral(".config/user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/\xe4\xb8\x8b\xe8\xbd\xbd\"\n");
    dirs.close();
    const QString folder = home.home.filePath(QStringLiteral("下载"));

    QString errors;
    QCOMPARE(home.run({ service.url(QStringLiteral("/files/VornApp-1.0.7.0.sh")) }, &errors), 0);
    const QString saved = QDir(folder).filePath(QStringLiteral("VornApp-1.0.7.0.sh"));
    QCOMPARE(filesIn(folder), QStringList { QStringLiteral("VornApp-1.0.7.0.sh") });
    QCOMPARE(contentOf(saved), Installer);
    const QFile::Permissions executable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ExeUser;
    QCOMPARE(QFile::permissions(saved) & executable, QFile::Permissions());

    // The desktop was asked to show the folder, and only that; the script never ran.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home.opened()), Patience);
    const QList<QByteArray> opened = contentOf(home.opened()).trimmed().split('\n');
    QCOMPARE(opened.size(), 1);
    QCOMPARE(QUrl::fromEncoded(opened[0]).toLocalFile(), folder);
    QVERIFY(!QFileInfo::exists(home.home.filePath(QStringLiteral("ran"))));

    // A second download of the same version keeps the first file.
    QCOMPARE(home.run({ service.url(QStringLiteral("/files/VornApp-1.0.7.0.sh")) }), 0);
    QCOMPARE(filesIn(folder),
             (QStringList { QStringLiteral("VornApp-1.0.7.0 (1).sh"), QStringLiteral("VornApp-1.0.7.0.sh") }));
}

void TestUpdater::engineOutcomes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QString>("location"); // the redirect's target; %1: the service's port
    QTest::addColumn<bool>("saved");

    const int respond = HttpAnswer::Respond;
    QTest::newRow("saved") << 200 << respond << QString() << true;
    QTest::newRow("404") << 404 << respond << QString() << false;
    QTest::newRow("500") << 500 << respond << QString() << false;
    QTest::newRow("closed before the end") << 200 << int(HttpAnswer::CloseWithoutAnswer) << QString() << false;
    QTest::newRow("redirect to the same kind") << 302 << respond << "http://127.0.0.1:%1/files/target.bin" << true;
    QTest::newRow("redirect to plain http elsewhere")
        << 302 << respond << "http://192.0.2.7:%1/files/target.bin" << false;
    QTest::newRow("redirect to a file") << 302 << respond << "file:///etc/passwd" << false;
    QTest::newRow("redirect loop") << 302 << respond << "http://127.0.0.1:%1/files/first.bin" << false;
    QTest::newRow("closed after part of the announced length")
        << 200 << int(HttpAnswer::CloseAfterPart) << QString() << false;
}

void TestUpdater::engineOutcomes()
{
    QFETCH(int, status);
    QFETCH(int, behaviour);
    QFETCH(QString, location);
    QFETCH(bool, saved);
    HttpAnswer answer;
    answer.status = status;
    answer.behaviour = HttpAnswer::Behaviour(behaviour);
    answer.body = status == 302 ? QByteArray() : Installer;
    answer.stallAfter = Installer.size() / 2;
    if (!location.isEmpty())
        answer.headers << qMakePair(
            QByteArray("Location"),
            QString(location).replace(QLatin1String("%1"), QString::number(service.port())).toUtf8());
    service.setAnswer("/files/first.bin", answer);
    HttpAnswer target;
    target.body = "the target";
    service.setAnswer("/files/target.bin", target);
    QTemporaryDir folder;

    DownloadEngine engine;
    QSignalSpy finished(&engine, &DownloadEngine::sigFinished);
    QSignalSpy failed(&engine, &DownloadEngine::sigFailed);
    QVERIFY(engine.start(QUrl(service.url(QStringLiteral("/files/first.bin"))), folder.path()));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !failed.isEmpty(), Patience);
    QCOMPARE(finished.size(), saved ? 1 : 0);
    QCOMPARE(failed.size(), saved ? 0 : 1);
    QVERIFY(!engine.isRunning());
    if (!saved) {
        QVERIFY(filesIn(folder.path()).isEmpty());
        return;
    }
    // Named after the address the application gave, whatever the server redirected to.
    QCOMPARE(filesIn(folder.path()), QStringList { QStringLiteral("first.bin") });
    QCOMPARE(finished[0][0].toString(), folder.filePath(QStringLiteral("first.bin")));
    QCOMPARE(contentOf(folder.filePath(QStringLiteral("first.bin"))),
             status == 302 ? QByteArray("the target") : Installer);
}

void TestUpdater::neverThroughLink()
{
    // A link left at the download's name, pointing where nothing is yet (an autostart
    // entry): the download takes the next name and the link's target is never made.
    HttpAnswer answer;
    answer.body = Installer;
    service.setAnswer("/files/VornApp.deb", answer);
    QTemporaryDir folder;
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("evil.desktop"));
    QVERIFY(QFile::link(target, folder.filePath(QStringLiteral("VornApp.deb"))));

    DownloadEngine engine;
    QSignalSpy finished(&engine, &DownloadEngine::sigFinished);
    QSignalSpy failed(&engine, &DownloadEngine::sigFailed);
    QVERIFY(engine.start(QUrl(service.url(QStringLiteral("/files/VornApp.deb"))), folder.path()));
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !failed.isEmpty(), Patience);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toString(), folder.filePath(QStringLiteral("VornApp (1).deb")));
    QCOMPARE(contentOf(folder.filePath(QStringLiteral("VornApp (1).deb"))), Installer);
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("VornApp.deb"))).isSymLink());
}

void TestUpdater::cancel_data()
{
    QTest::addColumn<bool>("byButton"); // else by closing the window
    QTest::newRow("取消") << true;
    QTest::newRow("window closed") << false;
}

void TestUpdater::cancel()
{
    QFETCH(bool, byButton);
    HttpAnswer stalled;
    stalled.body = QByteArray(100000, 'x');
    stalled.behaviour = HttpAnswer::StallAfterPart;
    stalled.stallAfter = 25000;
    service.setAnswer("/files/slow.bin", stalled);
    QTemporaryDir folder;

    DownloadProgressFrm window(QUrl(service.url(QStringLiteral("/files/slow.bin"))), folder.path());
    QSignalSpy done(&window, &DownloadProgressFrm::sigDone);
    QSignalSpy progress(window.engine(), &DownloadEngine::sigProgress);
    window.start();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* bar = window.findChild<QProgressBar*>();
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 250, Patience); // a quarter arrived, the rest never comes

    if (byButton)
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("DownloadCancelButton")), Qt::LeftButton);
    else
        window.close();
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, Patience);
    QCOMPARE(done[0][0].toInt(), int(DownloadProgressFrm::NotDownloaded));
    QVERIFY(filesIn(folder.path()).isEmpty());
}

void TestUpdater::failureShownInWindow()
{
    HttpAnswer missing;
    missing.status = 404;
    service.setAnswer("/files/missing.bin", missing);
    QTemporaryDir folder;

    DownloadProgressFrm window(QUrl(service.url(QStringLiteral("/files/missing.bin"))), folder.path());
    QSignalSpy done(&window, &DownloadProgressFrm::sigDone);
    window.start();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("DownloadCancelButton"));
    QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("关闭"), Patience);
    QCOMPARE(window.findChild<QLabel*>()->text(), QStringLiteral("下载失败，请检查网络后重试。"));
    QVERIFY(done.isEmpty()); // the user reads it first
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done[0][0].toInt(), int(DownloadProgressFrm::NotDownloaded));
    QVERIFY(filesIn(folder.path()).isEmpty());
}

QTEST_MAIN(TestUpdater)
#include "TestUpdater.moc"
