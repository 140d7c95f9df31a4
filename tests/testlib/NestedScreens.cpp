#include "tests/testlib/NestedScreens.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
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
    // The server writes its display number to this pipe once it accepts clients.
    int ready[2];
    if (pipe(ready) < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QList<QByteArray> args { "Xephyr",    "-displayfd", QByteArray::number(ready[1]),
                             "+xinerama", "-extension", "RANDR",
                             "-nolisten", "tcp",        "-noreset" };
    // The +X+Y of a screen only places its host window; -origin places the screen itself
    // on the nested desktop (the first listed is the primary, wherever it lies).
    static const QRegularExpression offset(QStringLiteral("^\\d+x\\d+\\+(\\d+)\\+(\\d+)$"));
    for (const QString& screen : screens) {
        const QRegularExpressionMatch at = offset.match(screen);
        if (at.hasMatch())
            args << "-origin" << (at.captured(1) + QLatin1Char(',') + at.captured(2)).toLatin1();
        args << "-screen" << screen.toLatin1();
    }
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
        *error = QStringLiteral("Xephyr did not start, see ") + logPath;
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
