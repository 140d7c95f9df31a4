#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "effects/OverlayScreens.h"

class BlankScreenFrm;
class DrawCalloutLineFrm;
struct EffectPictureView;
class LightTypeBase;
class QPoint;
class QSignalSpy;

// The eight overlays as start-up makes them: created hidden, sized to the primary screen,
// the views fitted, and the twins linked to each other. The laser's, the spotlight's and the
// magnifier's are the application's as OverlayScreens takes them.
class OverlaySet : public OverlayScreens::Overlays
{
public:
    OverlaySet();
    ~OverlaySet();
    OverlaySet(const OverlaySet&) = delete;
    OverlaySet& operator=(const OverlaySet&) = delete;

    DrawCalloutLineFrm* annotation = nullptr;
    BlankScreenFrm* blankScreen = nullptr;

    QList<LightTypeBase*> all() const;

    // One overlay as a test row names it: "laser", "spotlight", "magnifier", their twins
    // ("laser twin", ...), "annotation", "blank screen".
    struct Entry
    {
        LightTypeBase* overlay = nullptr;
        LightTypeBase* partner = nullptr; // the other of a twin pair, or null
        bool hidesPointer = false;        // switching it on hides the system pointer
        bool hasPendingHide = false;      // it hides through the pending step
        // Its sigRunImageTool, watched; null when it has none.
        std::function<QSignalSpy*()> watchSignal;
        // slotRunImageTool as its switching partner calls it.
        std::function<void(bool)> run;
    };
    Entry entry(const QString& name) const;

    // The names of the overlays the dispatcher switches directly.
    static QStringList dispatcherNames();
    static QStringList twinNames();

    // Hides every overlay the normal way.
    void switchAllOff() const;

    // A test row's start: every overlay off and gone from the screen, the pointer at
    // pointer, and no override cursor left behind by a row that failed half-way (that
    // row's endRow() reported it). Fails the row when an overlay stays on the screen.
    void startRow(const QPoint& pointer) const;
    // A test row's end: every overlay off; fails the row when one keeps the pointer hidden.
    void endRow() const;
};

// The laser's dot or the magnifier's lens, or null for the spotlight, which has no picture
// of its own.
const EffectPictureView* pictureOf(LightTypeBase* overlay);

// A new, unsized overlay of the named class, as the application constructs it.
LightTypeBase* createOverlay(const QString& name);
