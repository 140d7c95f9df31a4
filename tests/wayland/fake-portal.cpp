// A desktop portal that offers screenshots on the session bus and answers them badly, for
// the real program's tests on sway: fake-portal silent|refuse|badfile FOLDER.
#include <QCoreApplication>

#include "tests/testlib/FakeScreenshotPortal.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    FakeScreenshotPortal portal(QDBusConnection::sessionBus(), args.at(2));
    const QString mode = args.at(1);
    portal.mode = mode == QLatin1String("silent") ? FakeScreenshotPortal::Mode::Silent
        : mode == QLatin1String("refuse")         ? FakeScreenshotPortal::Mode::Cancelled
                                                  : FakeScreenshotPortal::Mode::NotAPicture;
    if (!portal.isRegistered())
        return 1;
    return app.exec();
}
