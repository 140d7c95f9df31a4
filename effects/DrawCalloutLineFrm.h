#pragma once

#include "effects/LightTypeBase.h"

struct DrawCalloutLineFrmPrivate;

// The annotation layer: freehand red lines drawn with the mouse over the presentation
// screen (effects/PresentationScreen.h). Escape, as the keyboard hook reports it, switches
// it off (and is kept from the focused window while the layer shows); a right click only
// ends a stroke. It leaves the system pointer visible, and carries it onto the layer's
// screen when that is not the primary. While it shows it follows the presentation screen
// (its strokes kept while the screen keeps its size), and goes when its screen goes.
class DrawCalloutLineFrm : public LightTypeBase
{
    Q_OBJECT

public:
    explicit DrawCalloutLineFrm(QWidget* parent = nullptr);
    ~DrawCalloutLineFrm() override;

    DrawCalloutLineFrmPrivate* record() const { return d; }

public slots:
    void slotRunImageTool(bool on) override;
    // A key that went down anywhere on the desktop (its virtual-key code).
    void slotSysKeyBoardCode(int vKey);
    void slotPresentationScreenChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fitToTargetScreen();
    // Moves the layer onto the presentation screen.
    void placeOnPresentationScreen();
    // Cuts the window down to its strokes (on) or shows it whole (off).
    void shapeToStrokes(bool on);
    // A shape of nothing drawn yet.
    void startShape();
    // Moves a pointer that lies on another screen onto the layer's screen.
    void carryPointerOntoLayer();

    DrawCalloutLineFrmPrivate* const d;
};
