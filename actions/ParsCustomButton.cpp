#include "actions/ParsCustomButton.h"

#include "app/NotYetBuilt.h"

struct ParsCustomButtonPrivate
{
    ParsCustomButton* owner = nullptr;
};

ParsCustomButton* ParsCustomButton::instance()
{
    static ParsCustomButton dispatcher;
    return &dispatcher;
}

ParsCustomButton::ParsCustomButton()
    : d(new ParsCustomButtonPrivate)
{
    d->owner = this;
}

ParsCustomButton::~ParsCustomButton()
{
    delete d;
}

// Not yet built: every slot below.
void ParsCustomButton::slotPenPower(bool, int) { notYetBuilt("ParsCustomButton::slotPenPower"); }
void ParsCustomButton::slotCustomButton(int, int) { notYetBuilt("ParsCustomButton::slotCustomButton"); }
void ParsCustomButton::slotClickOfLight() { notYetBuilt("ParsCustomButton::slotClickOfLight"); }
void ParsCustomButton::slotDoubleClickOfLight() { notYetBuilt("ParsCustomButton::slotDoubleClickOfLight"); }
void ParsCustomButton::slotDotKeyHoldDown() { notYetBuilt("ParsCustomButton::slotDotKeyHoldDown"); }
void ParsCustomButton::slotLightKeyRelease() { notYetBuilt("ParsCustomButton::slotLightKeyRelease"); }
void ParsCustomButton::slotBlankScreen() { notYetBuilt("ParsCustomButton::slotBlankScreen"); }
void ParsCustomButton::slotKeyBoardCode_33_34(int) { notYetBuilt("ParsCustomButton::slotKeyBoardCode_33_34"); }
void ParsCustomButton::slotCtrl_Shift_Key(int) { notYetBuilt("ParsCustomButton::slotCtrl_Shift_Key"); }
void ParsCustomButton::slotApertureAdjustment(int) { notYetBuilt("ParsCustomButton::slotApertureAdjustment"); }
void ParsCustomButton::slotSysKeyBoardCode(int) { notYetBuilt("ParsCustomButton::slotSysKeyBoardCode"); }
