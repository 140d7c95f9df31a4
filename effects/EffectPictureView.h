#pragma once

class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QPixmap;
class QPoint;
class QWidget;

// The embedded view of the laser and the magnifier: one picture item in a scene shown by
// a transparent view that covers the overlay. Following the pointer only moves the item,
// so the full-screen overlay itself is not repainted.
struct EffectPictureView
{
    QGraphicsView* view = nullptr;             // child of the overlay
    QGraphicsScene* scene = nullptr;           // no parent: deleted with the record
    QGraphicsPixmapItem* pixmapItem = nullptr; // owned by the scene

    // Builds view, scene and item over the overlay; mouse events go to the overlay.
    void build(QWidget* overlay);
    EffectPictureView() = default;
    ~EffectPictureView();
    EffectPictureView(const EffectPictureView&) = delete;
    EffectPictureView& operator=(const EffectPictureView&) = delete;

    // Scene rectangle and view geometry: the overlay's whole area.
    void fitTo(const QWidget* overlay);
    // Shows the picture of an effect of the given diameter centred at the point.
    void showAt(const QPixmap& picture, const QPoint& centre, int diameter);
    // Moves the picture shown for that diameter so that it is centred at the point.
    void moveTo(const QPoint& centre, int diameter);
    // Shows nothing (an empty picture).
    void clear();
    bool isShowing() const;
};
