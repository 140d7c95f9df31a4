// The action catalogue: what each action of the four key lists injects, switches and
// sends. Ids outside a list (a damaged setting) run nothing.
#include "actions/ParsCustomButtonPrivate.h"

#include "actions/ActionCatalogue.h"
#include "actions/KeyCodeList.h"
#include "actions/ParsCustomButton.h"
#include "actions/TimerManaged.h"
#include "app/Registry.h"
#include "device/CommandFrames.h"
#include "device/FrameWriter.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/OverlayShown.h"
#include "platform/InputInjector.h"
#include "platform/VirtualKeys.h"
#include "settings/ReadConfig.h"
#include "support/SystemUtilities.h"

namespace {

constexpr int kKeyListHoldMs = 400;

InputInjector& injector() { return InputInjector::instance(); }

void keyDown(int vk) { injector().keyEvent(vk, true); }

void keyUp(int vk) { injector().keyEvent(vk, false); }

void tap(int vk) { injector().tapKey(vk); }

void click(InputInjector::MouseButton button)
{
    injector().mouseButton(button, true);
    injector().mouseButton(button, false);
}

// modifier down, key down, key up, modifier up
void pressChord(int modifier, int key)
{
    keyDown(modifier);
    keyDown(key);
    keyUp(key);
    keyUp(modifier);
}

void hyperlink(TimerManaged* timers)
{
    tap(VirtualKey::Tab);
    ParsCustomButton::hyperlinkPending = true;
    emit timers->sigRunHyperlinkTimer(true);
}

// A shown annotation layer is closed, which discards its drawings; otherwise the
// presentation program gets its eraser key.
void erase()
{
    if (isDrawCalloutLineShown())
        drawCalloutLineFrm()->slotRunImageTool(false);
    else
        tap(VirtualKey::E);
}

void fullscreenMark(ParsCustomButtonPrivate* d)
{
    drawCalloutLineFrm()->slotRunImageTool(true);
    d->sendAnnotationOn();
}

// The presentation program's pen (Ctrl+P).
void pptMark(ParsCustomButtonPrivate* d)
{
    pressChord(VirtualKey::Control, VirtualKey::P);
    d->sendAnnotationOn();
}

void closeWindow() { pressChord(VirtualKey::Alt, VirtualKey::F4); }

// Back to the presentation program's arrow (Ctrl+A) after the pen of pptMark.
void endPptMark() { pressChord(VirtualKey::Control, VirtualKey::A); }

} // namespace

void ParsCustomButtonPrivate::runMarkClick()
{
    const KeyConfig& key = ReadConfig::instance()->markKey();
    switch (MarkClickAction(key.singleClick)) {
    case MarkClickAction::Hyperlink: hyperlink(timers); break;
    case MarkClickAction::MouseLeft: click(InputInjector::MouseButton::Left); break;
    case MarkClickAction::Tab: tap(VirtualKey::Tab); break;
    case MarkClickAction::VolumeUp: tap(VirtualKey::VolumeUp); break;
    case MarkClickAction::Erase: erase(); break;
    case MarkClickAction::Custom: injectKeyList(key.singleInput); break;
    }
}

void ParsCustomButtonPrivate::runEraseClick()
{
    const KeyConfig& key = ReadConfig::instance()->eraseKey();
    switch (EraseClickAction(key.singleClick)) {
    case EraseClickAction::Erase: erase(); break;
    case EraseClickAction::MouseRight: click(InputInjector::MouseButton::Right); break;
    case EraseClickAction::Enter: tap(VirtualKey::Enter); break;
    case EraseClickAction::VolumeDown: tap(VirtualKey::VolumeDown); break;
    case EraseClickAction::Custom: injectKeyList(key.singleInput); break;
    }
}

void ParsCustomButtonPrivate::runMarkLongPress()
{
    const KeyConfig& key = ReadConfig::instance()->markKey();
    switch (MarkLongPressAction(key.longPress)) {
    case MarkLongPressAction::FullscreenMark: fullscreenMark(this); break;
    case MarkLongPressAction::WindowSwitch:
        // Alt stays down, so the window switcher stays open and the timer's further Tabs
        // step through the windows. Tab itself goes up at once: held, the X server would
        // repeat it.
        keyDown(VirtualKey::Alt);
        tap(VirtualKey::Tab);
        emit timers->sigRunToggleWindowTimer(true);
        break;
    case MarkLongPressAction::CloseWindow: closeWindow(); break;
    case MarkLongPressAction::FastPageUp: emit timers->sigRunMarkTimer(true); break;
    case MarkLongPressAction::PptMark: pptMark(this); break;
    case MarkLongPressAction::Custom: injectKeyList(key.longInput); break;
    }
}

void ParsCustomButtonPrivate::runEraseLongPress()
{
    const KeyConfig& key = ReadConfig::instance()->eraseKey();
    switch (EraseLongPressAction(key.longPress)) {
    case EraseLongPressAction::WindowSwitch:
        emit timers->sigRunToggleWindowTimer(true);
        keyDown(VirtualKey::Alt);
        tap(VirtualKey::Tab);
        break;
    case EraseLongPressAction::FullscreenMark: fullscreenMark(this); break;
    case EraseLongPressAction::CloseWindow: closeWindow(); break;
    case EraseLongPressAction::FastPageDown: emit timers->sigRunEraseTimer(true); break;
    case EraseLongPressAction::PptMark: pptMark(this); break;
    case EraseLongPressAction::Custom: injectKeyList(key.longInput); break;
    }
}

void ParsCustomButtonPrivate::endMarkLongPress()
{
    if (markState != PenKey::LongPress)
        return;
    switch (MarkLongPressAction(ReadConfig::instance()->markKey().longPress)) {
    case MarkLongPressAction::WindowSwitch:
        markState = PenKey::Released;
        emit timers->sigRunToggleWindowTimer(false);
        break;
    case MarkLongPressAction::FastPageUp:
        markState = PenKey::Released;
        emit timers->sigRunMarkTimer(false);
        break;
    case MarkLongPressAction::PptMark:
        markState = PenKey::Released;
        endPptMark();
        break;
    default: break;
    }
}

void ParsCustomButtonPrivate::endEraseLongPress()
{
    if (eraseState != PenKey::LongPress)
        return;
    switch (EraseLongPressAction(ReadConfig::instance()->eraseKey().longPress)) {
    case EraseLongPressAction::WindowSwitch:
        eraseState = PenKey::Released;
        emit timers->sigRunToggleWindowTimer(false);
        break;
    case EraseLongPressAction::FastPageDown:
        eraseState = PenKey::Released;
        emit timers->sigRunEraseTimer(false);
        break;
    case EraseLongPressAction::PptMark:
        eraseState = PenKey::Released;
        endPptMark();
        break;
    default: break;
    }
}

void ParsCustomButtonPrivate::injectKeyList(const QString& text)
{
    const QVector<int> codes = keyCodesOf(text);
    for (int code : codes)
        keyDown(code);
    // Events keep flowing meanwhile, so a pen event may be handled before the release;
    // the keys go up all the same.
    waitProcessingEvents(kKeyListHoldMs, *clock);
    for (auto code = codes.crbegin(); code != codes.crend(); ++code)
        keyUp(*code);
}

void ParsCustomButtonPrivate::sendAnnotationOn() { transportFrameWriter()(CommandFrames::annotationOn()); }
