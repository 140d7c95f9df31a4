#pragma once

#include <QWidget>

struct HomeConfigRightFrmPrivate;

// The general half of the settings page: version and upgrade, the effect chooser, the
// presentation screen chooser (only on a desktop of three or more screens), the
// presentation timer, start-with-login, the receiver anti-loss alarm, the key chooser and
// the help chooser. It keeps its own controls consistent and reports every choice.
class HomeConfigRightFrm : public QWidget
{
    Q_OBJECT

public:
    explicit HomeConfigRightFrm(QWidget* parent = nullptr);
    ~HomeConfigRightFrm() override;

    // The pen model code: 1 and 3 have no timer (box and field disabled, box unchecked).
    void setModel(int code);
    // Selects the effect in the mode box without reporting it.
    void showLightType(const int& index);
    void setAutoRunChecked(bool checked);
    void setReceiverLoseChecked(bool checked);
    void setTimerReadOnly(bool readOnly);
    bool isTimerReadOnly() const;
    void setTimerChecked(bool checked);
    bool isTimerChecked() const;
    // The field's text as a number, 0 when it is not one.
    int timerMinutes() const;
    // Shows the minutes left; 0 unchecks the box.
    void setTimerMinutes(int minutes);
    // The screens the presentation screen can be chosen from, by name, and the one it is
    // (-1 for none); the chooser shows only for two names or more, the rows then closer.
    void setPresentationScreens(const QStringList& names, int current);

signals:
    void sigLightType(int index);
    void sigButtonCustomization(int index);
    void sigUpgrade();
    void sigTimerSettings(int state, int minutes);
    void sigAutoRun(int state);
    void sigReceiverLose(int state);
    void sigOperatingInstruction(int index);
    // The user picked the screen of that index in setPresentationScreens' list.
    void sigPresentationScreen(int index);

private slots:
    void slotTimerSettings(int state);

private:
    HomeConfigRightFrmPrivate* d;
};
