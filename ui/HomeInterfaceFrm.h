#pragma once

#include <QString>
#include <QWidget>

struct HomeInterfaceFrmPrivate;

// The home page of the main window: the settings page and the two key pages in a stack,
// with the battery indicator above them while the settings page is shown. It turns the
// settings page's requests into actions (key pages, timer, start with login, anti-loss,
// manual, tour, update check) and is the main window's only way into the settings pages.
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
    // Start-up: fills the pages from the settings store, keeps the two keys' actions
    // consistent, and starts the tour until it has been closed once.
    void loadConfig();
    // 0 settings page, 1 mark-key page, 2 erase-key page.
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

    // A captured key name for the key page on screen; nothing on the settings page.
    void setKeyText(const QString& text);

signals:
    void sigCustomizationFrmConfirmClicked();
    void sigStackCurrentChanged(int index);
    void sigMouseValueChanged(int value);
    void sigRunUpDateApp(QString url);

private slots:
    void slotButtonCustomization(int index);
    void slotUpgrade();
    void slotTimerSettings(int state, int minutes);
    void slotAutoRun(int state);
    void slotReceiverLose(int state);
    void slotOperatingInstruction(int index);
    void slotCustomizationFrmConfirmClicked();
    void slotStackCurrentChanged(int index);

private:
    HomeInterfaceFrmPrivate* d;
};
