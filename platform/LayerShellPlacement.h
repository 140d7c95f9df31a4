#pragma once

#include "platform/OverlayPlacement.h"

// Native Wayland: each overlay a layer surface (LayerShellQt) on the overlay layer of its
// output, anchored to every edge and covering the output whatever panels reserve, without
// the keyboard, so that the presentation keeps the focus.
class LayerShellPlacement : public OverlayPlacement
{
public:
    Qt::WindowFlags windowFlags() const override;
    void prepareShow(QWindow* window, QScreen* screen) override;
};
