#pragma once

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <optional>

struct LightTypeBasePrivate;

// Common base of the full-screen effect overlays: a frameless tool window that stays on
// top, is translucent, refuses every close request and stays hidden until the dispatcher
// switches its effect on through slotRunImageTool(). It never takes the keyboard focus
// and the window manager leaves it alone (no frame, no place in its window list). A right
// click switches the effect off; keys are ignored.
class LightTypeBase : public QWidget
{
    Q_OBJECT

public:
    explicit LightTypeBase(QWidget* parent = nullptr);
    ~LightTypeBase() override;

    // Size of the primary screen; the application writes it once after construction (and
    // for the laser, spotlight and magnifier again whenever the primary changes).
    int primaryWidth = -1;
    int primaryHeight = -1;

    // The shared effect state; the effects, tests and diagnostics read it.
    LightTypeBasePrivate* overlayRecord() const { return base; }

    // Every effect size lies within [minimum, kMaxEffectSize]: the magnifier's picture
    // border is only that wide.
    static constexpr int kMaxEffectSize = 800;
    static constexpr int kApertureStep = 6;

    // Where the overlays take the pointer from. The X server tells where it is at any time;
    // a Wayland compositor tells a client only while the pointer is over the client's own
    // surfaces, so there the overlays go by their own pointer events (enter, move, buttons)
    // alone. Chosen from the desktop session at first use.
    static bool pointerFromOwnEvents();
    static void setPointerFromOwnEvents(bool on);

public slots:
    // Switches the effect on (only while hidden) or off (only while shown and not already
    // hiding). Every call ends with a synchronous repaint, and a hide that the call began
    // has completed when it returns.
    virtual void slotRunImageTool(bool on) = 0;

protected:
    // Records the pointer of the overlay's own pointer events, before they are handled.
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A hidden overlay gives the memory its effect freed back to the system.
    void hideEvent(QHideEvent* event) override;

    // The two guards of slotRunImageTool.
    bool maySwitchOn() const;
    bool maySwitchOff() const;
    // raise() and show full screen without activation: the last steps of every switch-on.
    // Without a compositing manager the backdrop is taken first: `desktop` when the effect
    // has captured the desktop already, else a capture of its own.
    void showOverlay(const QPixmap& desktop = QPixmap());
    // The last step of every slotRunImageTool: repaint() hides a hide-pending overlay in
    // its paint; when that paint does not come (the window is not mapped yet, or updates
    // are off) the hide is done here, so that no overlay is left covering the screen.
    void finishSwitch();

    // Pointer catching: a translucent window lets the mouse through where its pixels are
    // fully transparent, so every paint fills the whole overlay first. Then a pending hide
    // completes; returns false when the overlay hid and nothing more is to be drawn.
    bool paintCatchingFill(const QColor& fill);
    // The same over `area` only: the rest is covered by an opaque picture painted over it.
    bool paintCatchingFill(const QColor& fill, const QRegion& area);
    // Whether the overlay paints the desktop under its effect, and the brush that does:
    // it paints, at every overlay point, the desktop as the backdrop holds it there.
    bool hasBackdrop() const;
    QBrush backdropBrush() const;

    static QRect primaryGeometry();
    // Moves the overlay to the screen rectangle and fixes its size there; returns whether
    // anything changed.
    bool placeOn(const QRect& screen);
    // The primary overlays' placeOn(): on the primary screen wherever it lies.
    bool placeOnPrimary();

    // The pointer's global position as the overlays know it (see pointerFromOwnEvents());
    // none while their own events have told nothing since an overlay last hid.
    static std::optional<QPoint> pointerPosition();

    // The effect size one aperture step further: non-zero grows, zero shrinks.
    int nextAperture(int grow, int minimum) const;

    // White at alpha 1: invisible, yet opaque enough to receive the mouse.
    static QColor catchingWhite() { return QColor(255, 255, 255, 1); }

    LightTypeBasePrivate* const base;

private:
    // Makes the backing store the first paint after showing draws into, at the overlay's
    // size, and has its pages mapped on other threads (into firstPaintPages) while the
    // window system maps the window: freed while hidden, it comes back fresh, 33 MB at
    // 3840 x 2160, and its page faults in the first paint would hold up the first frame.
    void prepareFirstPaint();
};
