#include "support/SystemUtilities.h"

#include "platform/AutostartEntry.h"
#include "platform/BluetoothSettingsLauncher.h"
#include "support/MonotonicClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace {
const QString kAutostartName = QStringLiteral("VornApp");
}

void setAutoRun(bool on)
{
    if (on) {
        writeAutostartEntry(kAutostartName, QCoreApplication::applicationFilePath(), { QStringLiteral("-autorun") });
    } else {
        removeAutostartEntry(kAutostartName);
    }
}

void openBluetoothSettings() { launchBluetoothSettings(); }

QString applicationDirPathNative() { return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()); }

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

void waitProcessingEvents(int ms) { waitProcessingEvents(ms, systemMonotonicClock()); }

void waitProcessingEvents(int ms, MonotonicClock& clock)
{
    if (ms <= 0)
        return;
    const qint64 start = clock.nowNs();
    const qint64 length = qint64(ms) * 1000 * 1000;
    while (clock.nowNs() - start < length)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
