#pragma once

#include <QString>
#include <QWidget>

struct VornMainFrmPrivate;

// The program's main window, mostly hidden behind its tray icon. It reacts to the pen
// coming on and off line and performs the last steps of start-up in onReady().
//
// Not yet built: the window's pages, tray icon, title bar and alarm; the slots only
// trace their calls.
class VornMainFrm : public QWidget
{
    Q_OBJECT

public:
    explicit VornMainFrm(QWidget* parent = nullptr);
    ~VornMainFrm() override;

public slots:
    void slotPenPower(bool on, int model);
    void slotBatteryLevel(int level);
    void slotWindowDeactivate();
    void slotSysKeyBoardCodeText(QString text);
    void slotMatchingTheReply(int key, int state);
    void slotTimeoutMinute(int minutes);
    // Run once, by the application, as the last step of start-up.
    void onReady();

private:
    VornMainFrmPrivate* d;
};
