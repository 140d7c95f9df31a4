#pragma once

#include <QList>
#include <QObject>
#include <QString>

// What cannot work on this desktop, as the user is told in the main window: each limit once,
// with the fix where one exists, kept for the run. Whoever finds a limit reports it, from any
// thread; the texts are in the interface language current when they are read.
class DesktopNotices : public QObject
{
    Q_OBJECT

public:
    enum class Notice {
        XWaylandInput,   // under XWayland without uinput: keys and clicks reach X11 programs only
        UinputMissing,   // no /dev/uinput
        UinputDenied,    // /dev/uinput not accessible
        UinputRefused,   // /dev/uinput would not make the virtual device
        CaptureNoPortal, // no desktop portal offers screenshots
        CaptureRefused,  // the portal refused the screenshot
        CaptureFailed,   // the portal gave no usable screenshot
        HotkeysMissing,  // no global shortcuts portal: no Ctrl+Shift+1..4
    };
    Q_ENUM(Notice)

    static DesktopNotices* instance();

    // Adds the notice unless it is there already; sigNoticesChanged follows in the
    // instance's thread.
    void report(Notice notice);
    // Takes the notice back once what it said is no longer so (sigNoticesChanged as above).
    void withdraw(Notice notice);
    // In the order reported.
    QList<Notice> notices() const;

    // What does not work, and the fix, in the current interface language. desktop is the
    // session's XDG_CURRENT_DESKTOP, which names the portal package to install (for the
    // hotkeys only where that desktop's portal has global shortcuts).
    static QString text(Notice notice, const QString& desktop);
    static QString text(Notice notice);

signals:
    void sigNoticesChanged();

private:
    explicit DesktopNotices(QObject* parent);
};
