#pragma once

#include <QPoint>
#include <QWidget>

// Common base of the full-screen effect overlays: a frameless tool window that stays on
// top, is translucent and stays hidden until the dispatcher switches its effect on.
//
// Not yet built: the default mouse and key handling; only the window set-up and the
// shared show/hide rules exist.
class LightTypeBase : public QWidget
{
    Q_OBJECT

public:
    explicit LightTypeBase(QWidget* parent = nullptr);
    ~LightTypeBase() override;

    // Size of the primary screen; the application writes it once after construction.
    int primaryWidth = -1;
    int primaryHeight = -1;

public slots:
    virtual void slotRunImageTool(bool on) = 0;

protected:
    // The show/hide rules every overlay shares. Switching on acts only on a hidden
    // overlay, switching off only on a visible one that is not already hiding; each
    // returns whether it acted, which is when an overlay tells its twin. Because the
    // hide is only marked here and done by the next paint, the twin's echo finds the
    // mark and ends the exchange.
    bool switchOn();
    bool switchOff();
    void finishPendingHide();

    // The second screen that the Extend twins cover.
    static bool hasSecondScreen();
    // Moves the overlay onto screen 1; returns whether its geometry changed.
    bool placeOnSecondScreen();

    void paintEvent(QPaintEvent* event) override;

    QPoint cursorPos;
    bool hidePending = false;
    bool showCursor = false;
    int effectSize = 400;
    float strength = 1.5f;
    bool cursorInside = false;
};
