#include "tests/testlib/VirtualPen.h"

#include "tools/vornpen/PenClient.h"
#include "tools/vornpen/PenCommand.h"
#include "tools/vornpen/PenSocket.h"

#include <QDeadlineTimer>
#include <QTest>

namespace VirtualPen {

namespace {

constexpr int kAnswerTimeoutMs = 5000;

bool request(const QString& line, QStringList* lines, QString* why)
{
    const std::vector<std::string> words = vornpen::splitWords(line.toStdString());
    vornpen::Command parsed;
    std::string error;
    if (!vornpen::parseCommand(words, &parsed, &error)) {
        *why = QString::fromStdString(error);
        return false;
    }
    if (parsed.kind == vornpen::Command::Frames && parsed.follow) {
        *why = QStringLiteral("frames --follow does not end: use waitForFrames()");
        return false;
    }
    vornpen::PenReply reply;
    if (!vornpen::requestPen(vornpen::socketPath(), vornpen::joinWords(words),
                             kAnswerTimeoutMs + vornpen::commandDurationMs(parsed), &reply, &error)) {
        *why = QString::fromStdString(error);
        return false;
    }
    for (const std::string& l : reply.lines)
        lines->append(QString::fromStdString(l));
    *why = QString::fromStdString(reply.text);
    return reply.status == vornpen::kReplyOk;
}

QStringList lines(const QString& line)
{
    QStringList out;
    QString why;
    if (!request(line, &out, &why))
        qWarning("VirtualPen: %s: %s", qPrintable(line), qPrintable(why));
    return out;
}

} // namespace

bool command(const QString& line, QString* reply)
{
    QStringList out;
    QString why;
    const bool ok = request(line, &out, &why);
    if (reply)
        *reply = ok ? out.join(QLatin1Char('\n')) : why;
    return ok;
}

void plugReceiverOrDie()
{
    if (!command(QStringLiteral("plug receiver")))
        qFatal("the virtual pen did not plug its receiver");
}

bool send(const QByteArray& report)
{
    return command(QStringLiteral("send ") + QString::fromLatin1(report.toHex(' ').toUpper()));
}

QStringList frames() { return lines(QStringLiteral("frames")); }

QList<Frame> framesWithDevices()
{
    QList<Frame> out;
    for (const QString& line : lines(QStringLiteral("frames --verbose"))) {
        // "receiver 1234 BA A4 B0 00 00 11 00"
        const int first = line.indexOf(QLatin1Char(' '));
        const int second = line.indexOf(QLatin1Char(' '), first + 1);
        if (first < 0 || second < 0)
            continue;
        Frame f;
        f.device = line.left(first);
        f.ms = line.mid(first + 1, second - first - 1).toLongLong();
        f.bytes = QByteArray::fromHex(line.mid(second + 1).toLatin1());
        out.append(f);
    }
    return out;
}

void clearFrames() { lines(QStringLiteral("frames --clear")); }

bool waitForFrames(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (frames().size() >= count)
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
}

QStringList status() { return lines(QStringLiteral("status")); }

QString penNodePath(const QString& device)
{
    // "receiver plugged /dev/hidraw2 open 1"
    for (const QString& line : status()) {
        const QStringList w = line.split(QLatin1Char(' '));
        if (w.size() >= 3 && w[0] == device && w[1] == QLatin1String("plugged"))
            return w[2];
    }
    return QString();
}

void reset()
{
    command(QStringLiteral("unplug receiver"));
    command(QStringLiteral("unplug bluetooth"));
    command(QStringLiteral("ack on"));
    clearFrames();
}

} // namespace VirtualPen
