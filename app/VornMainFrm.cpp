#include "app/VornMainFrm.h"

#include "actions/WinHook.h"
#include "app/NotYetBuilt.h"
#include "app/Registry.h"
#include "device/VornUSBThread.h"

struct VornMainFrmPrivate
{
    VornMainFrm* owner = nullptr;
};

VornMainFrm::VornMainFrm(QWidget* parent)
    : QWidget(parent)
    , d(new VornMainFrmPrivate)
{
    d->owner = this;
    setObjectName(QStringLiteral("VornMainFrm"));
    // Not yet built: pages, title bar, tray icon, sound and window properties.
}

VornMainFrm::~VornMainFrm()
{
    delete d;
}

void VornMainFrm::onReady()
{
    // Not yet built: the anti-loss sound, the style sheet and the tray icon.
    notYetBuilt("VornMainFrm::onReady: sound, style sheet, tray icon");

    bool on = true;
    WinHook::instance()->hookKeyBoard(on);
    on = true;
    WinHook::instance()->hookDevice(on);
    WinHook::instance()->setDpiAwareness();

    // The device is opened here for the first time: every connection exists by now, so
    // no report can be lost.
    usbThread()->refreshDevice();

    // Not yet built: the home page's loadConfig.
    notYetBuilt("VornMainFrm::onReady: home page");
}

// Not yet built: every slot below.
void VornMainFrm::slotPenPower(bool, int) { notYetBuilt("VornMainFrm::slotPenPower"); }
void VornMainFrm::slotBatteryLevel(int) { notYetBuilt("VornMainFrm::slotBatteryLevel"); }
void VornMainFrm::slotWindowDeactivate() { notYetBuilt("VornMainFrm::slotWindowDeactivate"); }
void VornMainFrm::slotSysKeyBoardCodeText(QString) { notYetBuilt("VornMainFrm::slotSysKeyBoardCodeText"); }
void VornMainFrm::slotMatchingTheReply(int, int) { notYetBuilt("VornMainFrm::slotMatchingTheReply"); }
void VornMainFrm::slotTimeoutMinute(int) { notYetBuilt("VornMainFrm::slotTimeoutMinute"); }
