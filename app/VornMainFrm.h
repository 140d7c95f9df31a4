#pragma once

#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

struct VornMainFrmPrivate;

// The program's main window: a frameless panel that lives mostly hidden behind its tray
// icon, with the pairing screens and the home page in a stack under its title bar. It
// follows the pen on and off line (tray icon, page, configuration commands, anti-loss
// alarm), steps aside when the user turns to another window, performs the last steps of
// start-up in onReady() and owns the exit procedure. It closes only by that procedure.
// On a desktop with no tray host it starts shown and steps aside to the task bar
// (minimised) instead of hiding, so it never becomes unreachable.
class VornMainFrm : public QWidget
{
    Q_OBJECT

public:
    explicit VornMainFrm(QWidget* parent = nullptr);
    ~VornMainFrm() override;

    // True while the home page's update check runs.
    bool isUpgrading();

    // Out of the user's way: hidden behind the tray icon, or minimised when the desktop
    // has no tray host to bring it back from.
    void stepAside();

    // The private record; tests and diagnostics read it.
    VornMainFrmPrivate* record() const { return d; }

public slots:
    void slotPenPower(bool on, int model);
    void slotBatteryLevel(int level);
    void slotWindowDeactivate();
    void slotSysKeyBoardCodeText(const QString& text);
    void slotMatchingTheReply(int key, int state);
    void slotTimeoutMinute(int minutes);
    void slotCustomizationFrmConfirmClicked();
    void slotMatchingConfirmClicked();
    void slotMouseValueChanged(int value);
    void slotRunUpDateApp(const QString& url);
    void slotCurrentChanged(int index);
    void slotHomeStackCurrentChanged(int page);
    void slotActivatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason);
    void slotExitAppAction();
    // A second start of the program asks for the window: brought back as from the tray
    // icon, on the screen the user is working on.
    void slotShowRequested();
    // Run once, by the application, as the last step of start-up.
    void onReady();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // SIGTERM, SIGHUP or SIGINT: the exit procedure, once.
    void slotTerminationRequested(int signalNumber);
    // Shown, not minimised, in front and active: from the tray icon or its menu.
    void bringBack();
    // The exit procedure's last step: the tray icon goes, every other window is hidden,
    // and this one closes.
    void closeAfterExit();

    VornMainFrmPrivate* d;
};
