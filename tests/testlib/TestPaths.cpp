#include "tests/testlib/TestPaths.h"

#include <QFile>
#include <QProcess>

QString binDir() { return qEnvironmentVariable("VORN_BIN_DIR"); }

QString homeDir() { return qEnvironmentVariable("VORN_TEST_HOME"); }

bool startAppOnPen(QProcess& app)
{
    const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/vornpen-app.sock");
    qputenv("VORNPEN_SOCKET", QFile::encodeName(socket));
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(binDir() + QStringLiteral("/vornpen"),
              { QStringLiteral("run"), QStringLiteral("--receiver"), QStringLiteral("--"),
                binDir() + QStringLiteral("/vornapp") });
    return app.waitForStarted();
}
