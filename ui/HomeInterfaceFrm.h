#pragma once

#include <QString>
#include <QWidget>

struct HomeInterfaceFrmPrivate;

// The home page of the main window: the settings page and the two key dialogs in a
// stack, with the battery indicator above them. The main window reaches the settings
// pages only through the operations here.
//
// Not yet built: the settings page and the key dialogs (placeholders stand in their
// places), loading them from the settings store and the update check. The stack, its
// signals, the battery indicator and the timer field's values are real.
class HomeInterfaceFrm : public QWidget
{
    Q_OBJECT

public:
    explicit HomeInterfaceFrm(QWidget* parent = nullptr);
    ~HomeInterfaceFrm() override;

    // Refills the settings page from the settings store.
    void reloadSettings();
    // The level is capped at 6, the charging picture.
    void setBatteryLevel(int level);
    // Start-up: fills the pages from the settings store.
    void loadConfig();
    // 0 settings page, 1 mark-key dialog, 2 erase-key dialog.
    void setCurrentPage(const int& index);
    int currentPage() const;
    // True while the update check runs.
    bool isUpgrading() const;

    void setTimerReadOnly(bool readOnly);
    bool isTimerReadOnly() const;
    void setTimerChecked(bool checked);
    bool isTimerChecked() const;
    void setTimerMinutes(int minutes);
    int timerMinutes() const;

    // A captured key name for the key dialog on screen; nothing on the settings page.
    void setKeyText(const QString& text);

signals:
    void sigCustomizationFrmConfirmClicked();
    void sigStackCurrentChanged(int index);
    void sigMouseValueChanged(int value);
    void sigRunUpDateApp(QString url);

private slots:
    void slotStackCurrentChanged(int index);

private:
    HomeInterfaceFrmPrivate* d;
};
