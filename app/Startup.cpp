#include "app/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextCodec>

#include "platform/MemoryRelease.h"
#include "platform/OverlayPlacement.h"
#include "support/RoutineLog.h"

namespace {

// The executable's directory, known before the application object exists.
QString executableDir()
{
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return executable.isEmpty() ? QString() : QFileInfo(executable).absolutePath();
}

} // namespace

void addApplicationPluginPath()
{
    const QString dir = executableDir();
    if (!dir.isEmpty())
        QCoreApplication::addLibraryPath(QDir(dir).filePath(QStringLiteral("plugins")));
}

void prepareToolkit()
{
    mapLargeBlocksApart();
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "1");
    quietStyleSheetWarning();
    // Every window is painted in software; without this the X11 platform picks window
    // visuals through GLX and loads a software GL driver (some 50 MB resident) that nothing
    // here uses.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    OverlayPlacement::prepareToolkit();
    if (QTextCodec* utf8 = QTextCodec::codecForName("UTF-8"))
        QTextCodec::setCodecForLocale(utf8);
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
    // The installed desktop entry's id: task bars and portals match the windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vornapp.VornApp"));
}
