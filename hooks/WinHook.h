#pragma once

#include <QObject>
#include <QString>

struct WinHookPrivate;

// Connects the application to the two hook libraries shipped beside it: the keyboard hook
// (every key that goes down on the desktop: the Ctrl+Shift+digit hotkeys and the key
// dialogs' capture) and the device hook (the set of devices changed; one of the
// application's windows lost the activation). On native Wayland, which has no global key
// hook, the hotkeys come from the desktop portal's global shortcuts where the desktop has
// them, and the lost activation from the toolkit's application state; the device changes
// still come from the device hook. One instance per process, created on first use, living
// on an idle thread of its own.
//
// The signals are emitted on the thread the libraries call back on and reach their
// receivers queued (or directly, should a library call back on the receiver's thread).
class WinHook : public QObject
{
    Q_OBJECT

public:
    static WinHook* instance();
    ~WinHook() override;

    // Switches the keyboard hook on or off; false when its library or a needed export is
    // missing (one debug message says which). On native Wayland it binds the hotkeys through
    // the portal instead (true; a desktop without them is logged once).
    bool hookKeyBoard(bool& on);
    // The same for the device hook; on native Wayland it watches the devices alone, without
    // an X connection.
    bool hookDevice(bool& on);
    void setDpiAwareness();

    // The hook libraries' directory, as platform/LibraryDirectory.h rules.
    static void setLibraryDirectory(const QString& directory);
    static QString libraryDirectory();

signals:
    void sigCtrl_Shift_Key(int vKey);
    void sigKeyBoardCode(int vKey);
    void sigKeyBoardCode_33_34(int vKey);
    void sigDbt_DevNodes();
    void sigWindowDeactivate();

private:
    WinHook();
    friend struct WinHookPrivate;
    WinHookPrivate* d;
};
