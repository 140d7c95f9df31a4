#include "actions/ParsCustomButton.h"

#include <QtDebug>

#include "actions/KeyCodeList.h"
#include "actions/KeyNameTable.h"
#include "actions/ParsCustomButtonPrivate.h"
#include "actions/TimerManaged.h"
#include "app/Registry.h"
#include "device/CommandEngine.h"
#include "device/CommandFrames.h"
#include "effects/BlankScreenFrm.h"
#include "effects/DigitallaserExtendFrm.h"
#include "effects/DigitallaserFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/OverlayShown.h"
#include "effects/SpotLightFrm.h"
#include "effects/SpotlightExtendFrm.h"
#include "platform/InputInjector.h"
#include "platform/KeyEventCode.h"
#include "platform/VirtualKeys.h"
#include "settings/ReadConfig.h"
#include "support/MonotonicClock.h"
#include "support/SystemUtilities.h"

namespace {

constexpr int kEffectPreviewMs = 150;

// The primary overlay of a light effect; nullptr for a type that names none.
LightTypeBase* primaryOverlay(int lightType)
{
    switch (lightType) {
    case DigitalLaser: return digitallaserFrm();
    case SpotLight: return spotLightFrm();
    case MagnifyingGlass: return magnifyingGlassFrm();
    default: return nullptr;
    }
}

const LightConfig* lightConfig(int lightType)
{
    ReadConfig* config = ReadConfig::instance();
    switch (lightType) {
    case DigitalLaser: return &config->digitalLaser();
    case SpotLight: return &config->spotLight();
    case MagnifyingGlass: return &config->magnifyingGlass();
    default: return nullptr;
    }
}

bool isLightShown() { return isDigitallaserShown() || isSpotLightShown() || isMagnifyingGlassShown(); }

int nextLightType(int lightType)
{
    const int next = lightType + 1;
    // A type that names no effect (Ctrl+Shift+4 sets one) starts the round again at the
    // laser, so a double click always reaches an effect.
    return next > MagnifyingGlass || next < DigitalLaser ? DigitalLaser : next;
}

} // namespace

std::atomic<bool> ParsCustomButton::hyperlinkPending { false };

ParsCustomButton* ParsCustomButton::instance()
{
    static ParsCustomButton dispatcher;
    return &dispatcher;
}

ParsCustomButton::ParsCustomButton()
    : d(new ParsCustomButtonPrivate)
{
    d->owner = this;
    d->keyNames = keyNameTable();
    d->timers = TimerManaged::instance();
    d->clock = &systemMonotonicClock();
}

ParsCustomButton::~ParsCustomButton() { delete d; }

QString ParsCustomButton::keyNameOfEvent(const QKeyEvent& event) const
{
    const int code = virtualKeyOfEvent(event);
    return code ? d->keyNames.value(code) : QString();
}

void ParsCustomButton::setWindowHooks(DispatcherWindowHooks hooks) { d->windows = std::move(hooks); }

void ParsCustomButtonPrivate::showCurrentLight(bool on)
{
    if (windows.isUpgrading && windows.isUpgrading())
        return;
    if (on && windows.stepAside)
        windows.stepAside();
    if (LightTypeBase* overlay = primaryOverlay(ReadConfig::instance()->lightType()))
        overlay->slotRunImageTool(on); // brings its twin along
}

bool ParsCustomButtonPrivate::closeEffectsForClick()
{
    const bool wasPending = ParsCustomButton::hyperlinkPending.exchange(false);
    const bool closed = wasPending || isLightShown() || isBlankScreenShown();
    emit timers->sigRunHyperlinkTimer(false);
    blankScreenFrm()->slotRunImageTool(false);
    showCurrentLight(false);
    return closed;
}

void ParsCustomButton::slotPenPower(bool on, int model)
{
    if (!on) {
        drawCalloutLineFrm()->slotRunImageTool(false);
        // Commands still queued for a pen that has gone are dropped.
        commandEngine()->slotWriteDataToDevice(CommandFrames::clearQueueMarker());
    }
    if (d->windows.penPower)
        d->windows.penPower(on, model);
}

void ParsCustomButton::slotCustomButton(int key, int state)
{
    using State = PenKey::State;
    const bool markKey = key == PenKey::Mark;
    if (key == PenKey::Mark || key == PenKey::Erase) {
        int& keyState = markKey ? d->markState : d->eraseState;
        switch (state) {
        case State::Released:
            // Either key's release ends whichever long press is running.
            if (markKey) {
                d->endMarkLongPress();
                d->endEraseLongPress();
            } else {
                d->endEraseLongPress();
                d->endMarkLongPress();
            }
            keyState = State::Released;
            return;
        case State::SingleClick:
            // A click while something is open only closes it.
            if (d->closeEffectsForClick())
                return;
            markKey ? d->runMarkClick() : d->runEraseClick();
            keyState = State::SingleClick;
            return;
        case State::LongPress:
            d->closeEffectsForClick();
            markKey ? d->runMarkLongPress() : d->runEraseLongPress();
            keyState = State::LongPress;
            return;
        default: break;
        }
    }
    (markKey ? d->markState : d->eraseState) = state;
}

void ParsCustomButton::slotClickOfLight()
{
    if (hyperlinkPending.exchange(false))
        emit d->timers->sigRunHyperlinkTimer(false);
    blankScreenFrm()->slotRunImageTool(false);
    d->showCurrentLight(false);
}

void ParsCustomButton::slotDoubleClickOfLight()
{
    if (isDrawCalloutLineShown())
        return;
    ReadConfig* config = ReadConfig::instance();
    d->showCurrentLight(false);
    config->setLightType(nextLightType(config->lightType()));
    // The new effect flashes as a preview and stays selected for the next hold.
    d->showCurrentLight(true);
    waitProcessingEvents(kEffectPreviewMs, *d->clock);
    d->showCurrentLight(false);
}

void ParsCustomButton::slotDotKeyHoldDown()
{
    if (isDrawCalloutLineShown() || isBlankScreenShown())
        return;
    if (isLightShown()) {
        qDebug("窗口已显示重复收到光点长按");
        return;
    }
    d->showCurrentLight(false);
    d->showCurrentLight(true);
}

void ParsCustomButton::slotLightKeyRelease()
{
    const LightConfig* config = lightConfig(ReadConfig::instance()->lightType());
    if (config && !config->retentionEffect)
        d->showCurrentLight(false);
}

void ParsCustomButton::slotBlankScreen() { blankScreenFrm()->slotRunImageTool(!isBlankScreenShown()); }

void ParsCustomButton::slotKeyBoardCode_33_34(int vKey)
{
    // A page key while an effect or the blank screen is shown only closes it; the
    // annotation layer does not stop paging.
    if (!isLightShown() && !isBlankScreenShown())
        InputInjector::instance().tapKey(vKey);
    slotClickOfLight();
}

void ParsCustomButton::slotCtrl_Shift_Key(int vKey)
{
    d->showCurrentLight(false);
    ReadConfig::instance()->setLightType(vKey - VirtualKey::Digit1);
    d->showCurrentLight(true);
}

void ParsCustomButton::slotApertureAdjustment(int direction)
{
    // Primary first, then its twin, then the twins of further screens.
    PointerEffectFrm* primary = nullptr;
    PointerEffectFrm* twin = nullptr;
    switch (ReadConfig::instance()->lightType()) {
    case DigitalLaser:
        primary = digitallaserFrm();
        twin = digitallaserExtendFrm();
        break;
    case SpotLight:
        primary = spotLightFrm();
        twin = spotlightExtendFrm();
        break;
    case MagnifyingGlass:
        primary = magnifyingGlassFrm();
        twin = magnifyingGlassExtendFrm();
        break;
    default: return;
    }
    primary->adjustAperture(direction);
    twin->adjustAperture(direction);
    for (PointerEffectFrm* extra : primary->extraTwins())
        extra->adjustAperture(direction);
}

void ParsCustomButton::slotSysKeyBoardCode(int vKey)
{
    const auto name = d->keyNames.constFind(vKey);
    if (name != d->keyNames.constEnd())
        emit sigSysKeyBoardCodeText(name.value());
}

int ParsCustomButton::keyCode(const QString& name) const
{
    for (auto entry = d->keyNames.constBegin(); entry != d->keyNames.constEnd(); ++entry) {
        if (entry.value() == name)
            return entry.key();
    }
    return 0;
}

QString ParsCustomButton::keyListText(const QString& codes) const
{
    QStringList names;
    for (int code : keyCodesOf(codes))
        names.append(d->keyNames.value(code));
    return names.join(QLatin1Char('+'));
}
