#include "tests/testlib/NestedScreens.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kStartTimeoutMs = 20000;
// The outputs startWithOutputs() readies (of the dummy driver's sixteen).
constexpr int kOutputs = 6;

} // namespace

NestedScreens::~NestedScreens()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool NestedScreens::start(const QStringList& screens, const QString& logPath, QString* error)
{
    QList<QByteArray> args { "Xephyr", "+xinerama", "-extension", "RANDR", "-nolisten", "tcp", "-noreset" };
    // The +X+Y of a screen only places its host window; -origin places the screen itself
    // on the nested desktop (the first listed is the primary, wherever it lies).
    static const QRegularExpression offset(QStringLiteral("^\\d+x\\d+\\+(\\d+)\\+(\\d+)$"));
    for (const QString& screen : screens) {
        const QRegularExpressionMatch at = offset.match(screen);
        if (at.hasMatch())
            args << "-origin" << (at.captured(1) + QLatin1Char(',') + at.captured(2)).toLatin1();
        args << "-screen" << screen.toLatin1();
    }
    return startServer(args, logPath, error);
}

bool NestedScreens::startWithOutputs(const QString& logPath, QString* error)
{
    // No input devices of its own (the tests' input comes through XTest), no console.
    const QString config = logPath + QStringLiteral(".conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    file.write("Section \"ServerFlags\"\n  Option \"AutoAddDevices\" \"false\"\n"
               "  Option \"AutoEnableDevices\" \"false\"\n  Option \"DontVTSwitch\" \"true\"\nEndSection\n"
               "Section \"Device\"\n  Identifier \"dummy\"\n  Driver \"dummy\"\n  VideoRam 256000\nEndSection\n"
               "Section \"Monitor\"\n  Identifier \"monitor\"\n  HorizSync 5.0-1000.0\n"
               "  VertRefresh 5.0-200.0\nEndSection\n"
               "Section \"Screen\"\n  Identifier \"screen\"\n  Device \"dummy\"\n  Monitor \"monitor\"\n"
               "  DefaultDepth 24\n  SubSection \"Display\"\n    Depth 24\n    Virtual 4096 2048\n"
               "  EndSubSection\nEndSection\n");
    file.close();
    const QList<QByteArray> args { "Xorg",
                                   "-config",
                                   QFile::encodeName(config),
                                   "-logfile",
                                   QFile::encodeName(logPath + QStringLiteral(".xorg")),
                                   "-noreset",
                                   "-nolisten",
                                   "tcp",
                                   "-novtswitch",
                                   "-sharevts" };
    if (!startServer(args, logPath, error))
        return false;
    // An output is reported connected once it has been on: each is switched on and off
    // once, so that the toolkit takes it for a new screen the first time the test uses it.
    const QString mode = QStringLiteral("640x480");
    for (int i = 1; i < kOutputs; ++i) {
        const QString output = QStringLiteral("DUMMY%1").arg(i);
        if (!outputs({ QStringLiteral("--output"), output, QStringLiteral("--mode"), mode }, error)
            || !outputs({ QStringLiteral("--output"), output, QStringLiteral("--off") }, error))
            return false;
    }
    // The first alone at 800 x 600, the primary.
    return outputs({ QStringLiteral("--output"), QStringLiteral("DUMMY0"), QStringLiteral("--mode"),
                     QStringLiteral("800x600"), QStringLiteral("--pos"), QStringLiteral("0x0"),
                     QStringLiteral("--primary") },
                   error);
}

QStringList NestedScreens::place(const char* output, const QRect& r)
{
    return { QStringLiteral("--output"), QString::fromLatin1(output),
             QStringLiteral("--mode"),   QStringLiteral("%1x%2").arg(r.width()).arg(r.height()),
             QStringLiteral("--pos"),    QStringLiteral("%1x%2").arg(r.left()).arg(r.top()) };
}

QStringList NestedScreens::off(const char* output)
{
    return { QStringLiteral("--output"), QString::fromLatin1(output), QStringLiteral("--off") };
}

namespace {

// xrandr with the arguments; its output when it fails.
bool runXrandr(const QStringList& args, QString* failure)
{
    QProcess xrandr;
    xrandr.setProcessChannelMode(QProcess::MergedChannels);
    xrandr.start(QStringLiteral("xrandr"), args);
    const bool ok =
        xrandr.waitForFinished(20000) && xrandr.exitStatus() == QProcess::NormalExit && xrandr.exitCode() == 0;
    if (!ok && failure)
        *failure = QStringLiteral("xrandr ") + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromLocal8Bit(xrandr.readAll());
    return ok;
}

} // namespace

bool NestedScreens::outputs(const QStringList& xrandrArgs, QString* error)
{
    // A mode is given to an output once, before its first use (the dummy outputs have none;
    // giving one twice fails harmlessly).
    for (int i = 0; i + 3 < xrandrArgs.size(); ++i)
        if (xrandrArgs.at(i) == QLatin1String("--output") && xrandrArgs.at(i + 2) == QLatin1String("--mode"))
            runXrandr({ QStringLiteral("--addmode"), xrandrArgs.at(i + 1), xrandrArgs.at(i + 3) }, nullptr);
    // Then a query: the server finds an output connected only when it probes the outputs,
    // and only then tells its clients (the toolkit makes a screen of it then).
    return runXrandr(xrandrArgs, error) && runXrandr({ QStringLiteral("--query") }, error);
}

bool NestedScreens::startServer(QList<QByteArray> args, const QString& logPath, QString* error)
{
    // The server writes its display number to this pipe once it accepts clients.
    int ready[2];
    if (pipe(ready) < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    args.insert(1, "-displayfd");
    args.insert(2, QByteArray::number(ready[1]));
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray log = QFile::encodeName(logPath);

    pid = fork();
    if (pid < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (pid == 0) {
        close(ready[0]);
        const int out = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(ready[1]);

    QByteArray number;
    pollfd p { ready[0], POLLIN, 0 };
    while (!number.endsWith('\n') && poll(&p, 1, kStartTimeoutMs) > 0) {
        char c;
        if (read(ready[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    close(ready[0]);
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        *error = QString::fromLatin1(args.first()) + QStringLiteral(" did not start, see ") + logPath;
        return false;
    }
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    return true;
}

void NestedScreens::startOrDie(const QStringList& screens)
{
    QString error;
    if (!start(screens, QDir::current().filePath(QStringLiteral("xephyr.log")), &error))
        qFatal("no nested desktop: %s", qPrintable(error));
}
