#include "effects/EffectPictureView.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>

void EffectPictureView::build(QWidget* overlay)
{
    view = new QGraphicsView(overlay);
    // Mouse and keys belong to the overlay: it follows the one and ignores the other.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setFocusPolicy(Qt::NoFocus);
    view->setStyleSheet(QStringLiteral("background:transparent;border:0px;"));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scene = new QGraphicsScene;
    view->setScene(scene);
    view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    pixmapItem = scene->addPixmap(QPixmap());
    // No background cache: the background is transparent, and the cache would be one more
    // screen-sized picture per overlay, kept for as long as the overlay exists.
    view->setCacheMode(QGraphicsView::CacheNone);
    view->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
}

EffectPictureView::~EffectPictureView()
{
    // The view, a child of the overlay, lets go of a deleted scene by itself.
    delete scene;
}

void EffectPictureView::fitTo(const QWidget* overlay)
{
    scene->setSceneRect(0, 0, overlay->width(), overlay->height());
    view->setGeometry(overlay->rect());
}

void EffectPictureView::showAt(const QPixmap& picture, const QPoint& centre, int diameter)
{
    pixmapItem->setPixmap(picture);
    moveTo(centre, diameter);
}

void EffectPictureView::moveTo(const QPoint& centre, int diameter)
{
    const int radius = diameter / 2; // whole pixels
    pixmapItem->setOffset(centre.x() - radius, centre.y() - radius);
}

void EffectPictureView::clear() { pixmapItem->setPixmap(QPixmap()); }

bool EffectPictureView::isShowing() const { return !pixmapItem->pixmap().isNull(); }
