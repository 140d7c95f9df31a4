#pragma once

#include <atomic>
#include <functional>

#include <QObject>
#include <QString>

class QKeyEvent;

struct ParsCustomButtonPrivate;

// What the dispatcher asks of the windows above it, handed in where the application is
// assembled: whether an update check is running (no effect is switched then), how the main
// window makes way for an effect, and the pen's power for the guided tour. A hook not set
// does nothing (and no update check runs).
struct DispatcherWindowHooks
{
    std::function<bool()> isUpgrading;
    std::function<void()> stepAside;
    std::function<void(bool on, int model)> penPower;
};

// Turns the pen's decoded events and the keyboard hook's reports into actions on the
// desktop: switches the light effects and the blank screen, injects the page keys, runs
// the actions bound to the mark and erase keys, and names keys for the key dialogs. One
// instance per process, created on first use, living in the GUI thread; every slot runs
// there.
class ParsCustomButton : public QObject
{
    Q_OBJECT

public:
    static ParsCustomButton* instance();
    ~ParsCustomButton() override;

    // A hyperlink action has tapped Tab and waits for the timed Enter. Set and cleared on
    // the GUI thread, also cleared by the hyperlink time-out on the timer thread.
    static std::atomic<bool> hyperlinkPending;

    // The code of a key name, the lowest code when several share it ("Ctrl" is 162, "1"
    // the main row's 49); 0 for a name that is not in the table.
    int keyCode(const QString& name) const;
    // A key-code list as the key dialogs show it: "162,65" is "Ctrl+A"; a code without a
    // name contributes an empty text.
    QString keyListText(const QString& codes) const;
    // The name of a key pressed in one of the program's own windows, as the keyboard hook's
    // report of it is named (platform/KeyEventCode.h); empty for a key without a name.
    QString keyNameOfEvent(const QKeyEvent& event) const;

    void setWindowHooks(DispatcherWindowHooks hooks);

    // The private record; tests and diagnostics read it.
    ParsCustomButtonPrivate* record() const { return d; }

signals:
    void sigSysKeyBoardCodeText(QString text);

public slots:
    void slotPenPower(bool on, int model);
    void slotCustomButton(int key, int state);
    void slotClickOfLight();
    void slotDoubleClickOfLight();
    void slotDotKeyHoldDown();
    void slotLightKeyRelease();
    void slotBlankScreen();
    void slotKeyBoardCode_33_34(int vKey);
    void slotCtrl_Shift_Key(int vKey);
    void slotApertureAdjustment(int direction);
    void slotSysKeyBoardCode(int vKey);

private:
    ParsCustomButton();
    ParsCustomButtonPrivate* d;
};
