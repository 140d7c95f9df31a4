#include "platform/DesktopNotices.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

namespace {

QMutex noticesLock;
QList<DesktopNotices::Notice> reported; // under noticesLock

// The portal backend of the desktop XDG_CURRENT_DESKTOP names ("ubuntu:GNOME", "KDE", "sway").
QString portalPackage(const QString& desktop)
{
    const QString lower = desktop.toLower();
    if (lower.contains(QLatin1String("gnome")))
        return QStringLiteral("xdg-desktop-portal-gnome");
    if (lower.contains(QLatin1String("kde")))
        return QStringLiteral("xdg-desktop-portal-kde");
    if (lower.contains(QLatin1String("sway")) || lower.contains(QLatin1String("wlroots"))
        || lower.contains(QLatin1String("hyprland")) || lower.contains(QLatin1String("labwc"))
        || lower.contains(QLatin1String("river")) || lower.contains(QLatin1String("wayfire")))
        return QStringLiteral("xdg-desktop-portal-wlr");
    return DesktopNotices::tr("您的桌面的门户后端（xdg-desktop-portal-gnome、-kde 或 -wlr）");
}

// The portal backend with global shortcuts of the desktop XDG_CURRENT_DESKTOP names; empty
// where the desktop has none to install.
QString shortcutsPortalPackage(const QString& desktop)
{
    const QString lower = desktop.toLower();
    if (lower.contains(QLatin1String("kde")))
        return DesktopNotices::tr("xdg-desktop-portal-kde（KDE Plasma 5.27 或更新版本）");
    if (lower.contains(QLatin1String("hyprland")))
        return QStringLiteral("xdg-desktop-portal-hyprland");
    if (lower.contains(QLatin1String("gnome")))
        return DesktopNotices::tr("xdg-desktop-portal-gnome（GNOME 48 或更新版本）");
    return QString();
}

} // namespace

DesktopNotices::DesktopNotices(QObject* parent)
    : QObject(parent)
{ }

DesktopNotices* DesktopNotices::instance()
{
    static QPointer<DesktopNotices> notices;
    if (!notices)
        notices = new DesktopNotices(QCoreApplication::instance());
    return notices;
}

void DesktopNotices::report(Notice notice)
{
    {
        QMutexLocker lock(&noticesLock);
        if (reported.contains(notice))
            return;
        reported.append(notice);
    }
    QMetaObject::invokeMethod(this, &DesktopNotices::sigNoticesChanged, Qt::QueuedConnection);
}

void DesktopNotices::withdraw(Notice notice)
{
    {
        QMutexLocker lock(&noticesLock);
        if (!reported.removeOne(notice))
            return;
    }
    QMetaObject::invokeMethod(this, &DesktopNotices::sigNoticesChanged, Qt::QueuedConnection);
}

QList<DesktopNotices::Notice> DesktopNotices::notices() const
{
    QMutexLocker lock(&noticesLock);
    return reported;
}

QString DesktopNotices::text(Notice notice) { return text(notice, qEnvironmentVariable("XDG_CURRENT_DESKTOP")); }

QString DesktopNotices::text(Notice notice, const QString& desktop)
{
    switch (notice) {
    case Notice::XWaylandInput:
        return tr("本程序经 XWayland 运行且无法使用 /dev/uinput，笔的按键和点击只能到达 X11 程序。解决：运行 sudo "
                  "modprobe uinput，安装本程序的 udev 规则，然后重新登录。");
    case Notice::UinputMissing:
        return tr("笔的按键和点击无法发送：系统没有 /dev/uinput。解决：运行 sudo modprobe uinput。");
    case Notice::UinputDenied:
        return tr("笔的按键和点击无法发送：无权使用 /dev/uinput。解决：安装本程序的 udev 规则，运行 sudo udevadm "
                  "control --reload && sudo udevadm trigger，然后重新登录。");
    case Notice::UinputRefused: return tr("笔的按键和点击无法发送：/dev/uinput 拒绝创建虚拟键盘和鼠标。");
    case Notice::CaptureNoPortal:
        return tr("放大镜无法显示桌面：没有桌面门户提供截图。解决：安装 xdg-desktop-portal 和 %1。")
            .arg(portalPackage(desktop));
    case Notice::CaptureRefused:
        return tr("放大镜无法显示桌面：桌面拒绝了截图。解决：在桌面的隐私设置中允许本程序截图，然后重新启动本程序。");
    case Notice::CaptureFailed: return tr("放大镜无法显示桌面：桌面门户没有送来可用的截图。");
    case Notice::HotkeysMissing: {
        const QString missing =
            tr("此桌面不能使用快捷键 Ctrl+Shift+1..4（桌面门户没有全局快捷键）；笔的双击仍可切换效果。");
        const QString package = shortcutsPortalPackage(desktop);
        return package.isEmpty() ? missing : missing + tr("解决：安装 %1。").arg(package);
    }
    }
    return QString();
}
