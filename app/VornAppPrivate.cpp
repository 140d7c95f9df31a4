#include "app/VornAppPrivate.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include "actions/ParsCustomButton.h"
#include "actions/TimerManaged.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "device/CommandEngine.h"
#include "device/DeviceDataResolverEngine.h"
#include "device/FrameWriter.h"
#include "device/VornUSBThread.h"
#include "effects/BlankScreenFrm.h"
#include "effects/DesktopCapture.h"
#include "effects/DigitallaserExtendFrm.h"
#include "effects/DigitallaserFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/OverlayScreens.h"
#include "effects/OverlaySize.h"
#include "effects/SpotLightFrm.h"
#include "effects/SpotlightExtendFrm.h"
#include "hooks/WinHook.h"
#include "resources/CjkFontResource.h"
#include "resources/VornResources.h"
#include "tour/FunctionNavigationFrm.h"

namespace {

// The application-wide font, when the bundled font can be registered and names a family.
void applyApplicationFont()
{
    vornInitResources();
    const QString family = resourceFontFamily(QStringLiteral(":/FZLTHJW.TTF"));
    if (!family.isEmpty())
        QApplication::setFont(QFont(family, -1, -1, false));
}

} // namespace

void VornAppPrivate::initialize(VornApp* application)
{
    // The worker threads start here, before any connection exists; nothing is lost,
    // because no device is open until the main window's onReady.
    setTransportLookup(&::usbThread); // the registry accessor, not the member
    commandEngine = new CommandEngine;
    deviceDataResolverEngine = new DeviceDataResolverEngine;
    usbThread = new VornUSBThread;

    isReady = true;
    app = application;

    // Before the first window: windows made earlier would lay their texts out once more in
    // it, in the toolkit's default font first.
    applyApplicationFont();
    mainFrm = new VornMainFrm;

    functionNavigationFrm = new FunctionNavigationFrm;
    digitallaserFrm = new DigitallaserFrm;
    digitallaserExtendFrm = new DigitallaserExtendFrm;
    spotLightFrm = new SpotLightFrm;
    spotlightExtendFrm = new SpotlightExtendFrm;
    magnifyingGlassFrm = new MagnifyingGlassFrm;
    magnifyingGlassExtendFrm = new MagnifyingGlassExtendFrm;
    drawCalloutLineFrm = new DrawCalloutLineFrm;
    blankScreenFrm = new BlankScreenFrm;

    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize screen = primary ? primary->geometry().size() : QSize();
    if (primary) {
        sizeToPrimary(magnifyingGlassFrm, screen);
        magnifyingGlassFrm->resizeView();
        sizeToPrimary(magnifyingGlassExtendFrm, screen);
        magnifyingGlassExtendFrm->resizeView();
        sizeToPrimary(spotLightFrm, screen);
        sizeToPrimary(spotlightExtendFrm, screen);
        sizeToPrimary(digitallaserFrm, screen);
        digitallaserFrm->resizeView();
        sizeToPrimary(digitallaserExtendFrm, screen);
        digitallaserExtendFrm->resizeView();
        sizeToPrimary(drawCalloutLineFrm, screen);
        sizeToPrimary(blankScreenFrm, screen);
        functionNavigationFrm->setScreenSize(screen);
    }

    // The start-up connections, in this order: where one signal has two receivers, the
    // first connected is the first called (the main window before the dispatcher).
    using Decoder = DeviceDataResolverEngine;
    ParsCustomButton* dispatcher = ParsCustomButton::instance();
    VornMainFrm* main = mainFrm;
    FunctionNavigationFrm* tour = functionNavigationFrm;
    dispatcher->setWindowHooks({ [main] { return main->isUpgrading(); },
                                 [main] {
                                     if (main->isVisible())
                                         main->stepAside();
                                 },
                                 [tour](bool on, int model) { tour->setPenPower(on, model); } });
    // Called on the reading thread: the decoder queues the report for its own thread under
    // its lock, with no stop in the main thread on the way, which may be busy painting.
    QObject::connect(usbThread, &VornUSBThread::sigReceiveUSBData, deviceDataResolverEngine, &Decoder::slotRecievedData,
                     Qt::DirectConnection);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigPenPower, mainFrm, &VornMainFrm::slotPenPower);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigBatteryLevel, mainFrm, &VornMainFrm::slotBatteryLevel);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigPenPower, dispatcher, &ParsCustomButton::slotPenPower);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigDotKeyHoldDown, dispatcher,
                     &ParsCustomButton::slotDotKeyHoldDown);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigClickOfLight, dispatcher,
                     &ParsCustomButton::slotClickOfLight);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigDoubleClickOfLight, dispatcher,
                     &ParsCustomButton::slotDoubleClickOfLight);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigLightKeyRelease, dispatcher,
                     &ParsCustomButton::slotLightKeyRelease);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigBlankScreen, dispatcher,
                     &ParsCustomButton::slotBlankScreen);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigApertureAdjustment, dispatcher,
                     &ParsCustomButton::slotApertureAdjustment);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigKeyBoardCode_33_34, dispatcher,
                     &ParsCustomButton::slotKeyBoardCode_33_34);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigCustomButton, dispatcher,
                     &ParsCustomButton::slotCustomButton);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigCancelTimeout, commandEngine,
                     &CommandEngine::cancelTimeout);
    WinHook* hooks = WinHook::instance();
    QObject::connect(hooks, &WinHook::sigCtrl_Shift_Key, dispatcher, &ParsCustomButton::slotCtrl_Shift_Key);
    QObject::connect(hooks, &WinHook::sigKeyBoardCode, dispatcher, &ParsCustomButton::slotSysKeyBoardCode);
    QObject::connect(hooks, &WinHook::sigKeyBoardCode, drawCalloutLineFrm, &DrawCalloutLineFrm::slotSysKeyBoardCode);
    QObject::connect(hooks, &WinHook::sigDbt_DevNodes, usbThread, &VornUSBThread::slotDbt_DevNodes);
    QObject::connect(hooks, &WinHook::sigWindowDeactivate, mainFrm, &VornMainFrm::slotWindowDeactivate);
    linkTwin(spotLightFrm, spotlightExtendFrm);
    linkTwin(magnifyingGlassFrm, magnifyingGlassExtendFrm);
    linkTwin(digitallaserFrm, digitallaserExtendFrm);
    // Every further screen gets its twins, made and dropped as the screens change.
    overlayScreens = new OverlayScreens({ digitallaserFrm, digitallaserExtendFrm, spotLightFrm, spotlightExtendFrm,
                                          magnifyingGlassFrm, magnifyingGlassExtendFrm });
    QObject::connect(dispatcher, &ParsCustomButton::sigSysKeyBoardCodeText, mainFrm,
                     &VornMainFrm::slotSysKeyBoardCodeText);
    QObject::connect(deviceDataResolverEngine, &Decoder::sigMatchingTheReply, mainFrm,
                     &VornMainFrm::slotMatchingTheReply);
    QObject::connect(TimerManaged::instance(), &TimerManaged::sigTimeoutMinute, mainFrm,
                     &VornMainFrm::slotTimeoutMinute);

    // In a Wayland session a missing desktop portal is told at start, not at the first
    // magnifier.
    DesktopCapture::instance()->probe();
}
