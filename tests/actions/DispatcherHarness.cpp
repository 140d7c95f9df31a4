#include "tests/actions/DispatcherHarness.h"

#include <QCoreApplication>
#include <QTest>

#include "actions/ParsCustomButton.h"
#include "actions/ParsCustomButtonPrivate.h"
#include "actions/TimerManaged.h"
#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "device/FrameWriter.h"
#include "effects/BlankScreenFrm.h"
#include "effects/DigitallaserExtendFrm.h"
#include "effects/DigitallaserFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/SpotLightFrm.h"
#include "effects/SpotlightExtendFrm.h"
#include "settings/ReadConfig.h"
#include "support/MonotonicClock.h"
#include "tests/testlib/VirtualPen.h"

DispatcherHarness::DispatcherHarness()
    : dispatcher(ParsCustomButton::instance())
    , log([this] { return clock.peekMs() + timerSource.now(); })
{
    timers = std::make_unique<TimerManaged>(timerSource, transportFrameWriter());
    dispatcher->record()->timers = timers.get();
    dispatcher->record()->clock = &clock;
}

DispatcherHarness::~DispatcherHarness()
{
    dispatcher->record()->timers = TimerManaged::instance();
    dispatcher->record()->clock = &systemMonotonicClock();
}

void DispatcherHarness::reset()
{
    const QList<LightTypeBase*> overlays { digitallaserFrm(),    digitallaserExtendFrm(), spotLightFrm(),
                                           spotlightExtendFrm(), magnifyingGlassFrm(),    magnifyingGlassExtendFrm(),
                                           drawCalloutLineFrm(), blankScreenFrm() };
    for (LightTypeBase* overlay : overlays)
        overlay->slotRunImageTool(false);
    mainFrm()->hide();

    ReadConfig* config = ReadConfig::instance();
    config->markKey() = KeyConfig();
    config->eraseKey() = KeyConfig();
    config->digitalLaser().retentionEffect = false;
    config->spotLight().retentionEffect = false;
    config->magnifyingGlass().retentionEffect = false;
    config->setLightType(DigitalLaser);

    ParsCustomButtonPrivate* d = dispatcher->record();
    d->markState = PenKey::Released;
    d->eraseState = PenKey::Released;
    ParsCustomButton::hyperlinkPending = false;
    emit timers->sigRunMarkTimer(false);
    emit timers->sigRunEraseTimer(false);
    emit timers->sigRunToggleWindowTimer(false);
    emit timers->sigRunHyperlinkTimer(false);
    emit timers->sigRuntimer(false, 0);
    settle();
    QCoreApplication::processEvents();
    log.clear();
    VirtualPen::clearFrames();
}

void DispatcherHarness::advance(qint64 ms) { timerSource.advance(timers.get(), ms); }

int DispatcherHarness::framesWritten(const QByteArray& frame)
{
    return VirtualPen::frames().count(QString::fromLatin1(frame.toHex(' ').toUpper()));
}
