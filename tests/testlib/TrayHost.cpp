#include "tests/testlib/TrayHost.h"

#include <QStringList>
#include <QSystemTrayIcon>
#include <QTest>

TrayHost::~TrayHost()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished();
}

bool TrayHost::start(QString* error)
{
    if (process.state() == QProcess::NotRunning) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("trayer"),
                      { "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24" });
        if (!process.waitForStarted()) {
            *error = QStringLiteral("trayer: ") + process.errorString();
            return false;
        }
    }
    if (QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 20000))
        return true;
    *error = QStringLiteral("trayer started, but no tray host appeared");
    return false;
}
