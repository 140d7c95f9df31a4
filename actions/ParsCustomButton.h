#pragma once

#include <QObject>
#include <QString>

struct ParsCustomButtonPrivate;

// Turns the pen's decoded events and the keyboard hook's reports into actions on the
// desktop. One instance per process, created on first use.
//
// Not yet built: the slots only trace their calls; the dispatching comes later.
class ParsCustomButton : public QObject
{
    Q_OBJECT

public:
    static ParsCustomButton* instance();
    ~ParsCustomButton() override;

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
