#include "tests/testlib/StandInPortal.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QtTest>

#ifndef VORN_FAKE_PORTAL
#error "VORN_FAKE_PORTAL names the stand-in portal's program"
#endif

namespace {

constexpr int kWaitMs = 5000;

} // namespace

StandInPortal::StandInPortal(const QString& behaviour, const QString& busAddress)
    : address(busAddress)
{
    if (!address.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        process.setProcessEnvironment(environment);
    }
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(VORN_FAKE_PORTAL), { behaviour });
    ready = lines(QStringLiteral("ready")).contains(QStringLiteral("ready"));
}

StandInPortal::~StandInPortal()
{
    process.terminate();
    process.waitForFinished(kWaitMs);
}

QStringList StandInPortal::lines(const QString& until)
{
    const auto arrived = [&] {
        return std::any_of(printed.cbegin(), printed.cend(),
                           [&](const QString& line) { return line.startsWith(until); });
    };
    QElapsedTimer waited;
    waited.start();
    do {
        // The test's own events go on meanwhile: the portal's client lives in this process.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForReadyRead(20);
        while (process.canReadLine())
            printed.append(QString::fromLocal8Bit(process.readLine()).trimmed());
    } while (!until.isEmpty() && !arrived() && waited.elapsed() < kWaitMs && process.state() == QProcess::Running);
    return printed;
}

QDBusConnection StandInPortal::bus() const
{
    return address.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection::connectToBus(address, address);
}

bool StandInPortal::activate(const QString& id, bool elsewhere)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/control"),
                                       QStringLiteral("org.vornapp.FakePortal"),
                                       elsewhere ? QStringLiteral("ActivateElsewhere") : QStringLiteral("Activate"));
    call.setArguments({ id });
    return bus().call(call, QDBus::Block, kWaitMs).type() == QDBusMessage::ReplyMessage;
}
