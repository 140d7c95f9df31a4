#pragma once

#include <QObject>

struct WinHookPrivate;

// Connects the desktop's key-down and device-change reports to the application and sets
// the process's DPI awareness. One instance per process, created on first use.
//
// Not yet built: the hook libraries are not loaded yet and nothing emits the signals;
// the thread of its own comes with them.
class WinHook : public QObject
{
    Q_OBJECT

public:
    static WinHook* instance();
    ~WinHook() override;

    bool hookKeyBoard(bool& on);
    bool hookDevice(bool& on);
    void setDpiAwareness();

signals:
    void sigCtrl_Shift_Key(int vKey);
    void sigKeyBoardCode(int vKey);
    void sigKeyBoardCode_33_34(int vKey);
    void sigDbt_DevNodes();
    void sigWindowDeactivate();

private:
    WinHook();
    WinHookPrivate* d;
};
