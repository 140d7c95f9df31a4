#pragma once

#include <QWidget>

struct HomeConfigFrmPrivate;
class HomeConfigLeftFrm;
class HomeConfigRightFrm;

// The settings page: the effect settings on the left, the general settings on the right.
// The halves only report the user's choices; this page passes them on to the home page,
// except the mode choice, which it applies itself (current effect, then the left half).
class HomeConfigFrm : public QWidget
{
    Q_OBJECT

public:
    explicit HomeConfigFrm(QWidget* parent = nullptr);
    ~HomeConfigFrm() override;

    // Refills both halves from the settings store: mouse speed, start-with-login,
    // anti-loss, pen model, current effect. A box whose state really changes reports it
    // as a click would.
    void reloadSettings();
    // Shows an effect's settings on the left and selects it in the mode box (no signal).
    void showLightType(const int& type);
    // The pen model code (1 to 4, 0 none): the 73410 and 73410P have no timer.
    void setModel(int code);

    void setTimerReadOnly(bool readOnly);
    bool isTimerReadOnly() const;
    void setTimerChecked(bool checked);
    bool isTimerChecked() const;
    // Shows the minutes left; 0 unchecks the timer box, which resets the field to 45.
    void setTimerMinutes(int minutes);
    // The field's text as a number, 0 when it is not one.
    int timerMinutes() const;

    HomeConfigLeftFrm* leftFrm() const;
    HomeConfigRightFrm* rightFrm() const;

signals:
    void sigButtonCustomization(int index);
    void sigUpgrade();
    void sigTimerSettings(int state, int minutes);
    void sigAutoRun(int state);
    void sigReceiverLose(int state);
    void sigOperatingInstruction(int index);
    void sigMouseValueChanged(int value);

private slots:
    void slotLightType(int type);
    // The presentation screen chooser's list from the screens there are now.
    void slotPresentationScreens();
    void slotPresentationScreen(int index);

private:
    HomeConfigFrmPrivate* d;
};
