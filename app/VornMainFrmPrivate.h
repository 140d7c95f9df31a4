#pragma once

#include <QIcon>
#include <QPointer>

class HomeInterfaceFrm;
class MatchingFrm;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
class TerminationSignals;
class VornMainFrm;
class VornMainTitleFrm;

// The main window's children and state. The window creates it and deletes it.
struct VornMainFrmPrivate
{
    MatchingFrm* matchingFrm = nullptr;           // stack page 0
    HomeInterfaceFrm* homeInterfaceFrm = nullptr; // stack page 1
    // Deleted by the exit procedure while pen events may still arrive: a guarded pointer.
    QPointer<QSystemTrayIcon> trayIcon;
    // Made once: every QIcon made anew gets its own entries in the pixmap cache when shown,
    // which the pen coming and going then piles up (some 65 KB each).
    QIcon penOnIcon;
    QIcon penOffIcon;
    QMenu* trayMenu = nullptr;
    QAction* restoreAction = nullptr;
    QAction* quitAction = nullptr;
    QAction* hideAction = nullptr;
    VornMainTitleFrm* titleFrm = nullptr;
    QStackedWidget* mainStack = nullptr;
    // Under the pages: what cannot work on this desktop and its fix; hidden while nothing.
    QLabel* noticeLabel = nullptr;
    // A QSoundEffect (platform/SoundEffectLoader), made by alarm() when first needed: the
    // multimedia libraries, the sound server's connection and the sound's decoding cost
    // some 4 MB that an idle program does not need. No parent: deleted with the record.
    QObject* antiLossSound = nullptr;
    bool exiting = false; // the exit procedure has begun
    VornMainFrm* owner = nullptr;
    // Session end, kill and Ctrl+C, delivered in the event loop.
    TerminationSignals* terminationSignals = nullptr;

    // The anti-loss alarm, loaded on the first call. A play() while it still loads sounds
    // as soon as it has loaded. Null where sounds cannot be played.
    QObject* alarm();
    bool alarmPlaying() const;
    // The KeyMapping command for the pen, from the key settings.
    void sendKeyMapping();
    void sendMouseSpeed(int speed);
    // The notices of what cannot work here, the window growing by their height.
    void showDesktopNotices();
    // The tray menu just opened by a right click, while the toolkit has yet to take in a
    // focus the program lost before: the toolkit closes open menus when it does (some
    // 100 ms late, later under load), so the menu opens again at its place then.
    void keepTrayMenuOpen();
};
