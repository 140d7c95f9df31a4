#include "effects/ScreenLayout.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>

#include <climits>

namespace {

// Manhattan distance from the point to the nearest point of the rectangle; 0 inside.
int distanceTo(const QRect& r, const QPoint& p)
{
    const int dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const int dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    return dx + dy;
}

} // namespace

ScreenLayout::ScreenLayout()
    : QObject(qApp)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        follow(screen);
        emit sigScreensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenLayout::sigScreensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenLayout::sigScreensChanged);
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
}

ScreenLayout* ScreenLayout::instance()
{
    static ScreenLayout* layout = nullptr;
    if (!layout) {
        layout = new ScreenLayout;
        // A later application object gets a layout of its own (tests make several).
        QObject::connect(layout, &QObject::destroyed, [] { layout = nullptr; });
    }
    return layout;
}

void ScreenLayout::follow(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenLayout::sigScreensChanged);
}

QList<QScreen*> ScreenLayout::screens()
{
    QList<QScreen*> list = others();
    if (QScreen* p = primary())
        list.prepend(p);
    return list;
}

QScreen* ScreenLayout::primary() { return QGuiApplication::primaryScreen(); }

QRect ScreenLayout::primaryGeometry()
{
    const QScreen* p = primary();
    return p ? p->geometry() : QRect();
}

QList<QScreen*> ScreenLayout::others()
{
    QList<QScreen*> list = QGuiApplication::screens();
    list.removeAll(primary());
    return list;
}

QScreen* ScreenLayout::screenAt(const QPoint& global)
{
    QScreen* nearest = nullptr;
    int best = INT_MAX;
    for (QScreen* screen : screens()) {
        const int d = distanceTo(screen->geometry(), global);
        if (d < best) {
            best = d;
            nearest = screen;
        }
    }
    return nearest;
}
