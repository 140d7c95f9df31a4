#pragma once

#include <QList>
#include <QObject>
#include <QRect>

class QPoint;
class QScreen;

// Where the screens are: the one place the effects ask which screens the desktop has, which
// of them is the primary, which lies under a point, and learn that any of it changed.
// Geometry decides, never the list's order: a screen may lie left of or above the primary, at
// negative coordinates, with gaps between screens. GUI thread only.
class ScreenLayout : public QObject
{
    Q_OBJECT

public:
    // Made on first use, owned by the application object.
    static ScreenLayout* instance();

    // The primary first, then the others in the toolkit's order; empty without a screen.
    static QList<QScreen*> screens();
    static QScreen* primary();
    // The primary's geometry; empty without a screen.
    static QRect primaryGeometry();
    // The screens other than the primary, in the toolkit's order.
    static QList<QScreen*> others();
    // The screen under the point, else the one nearest to it (the pointer never leaves the
    // screens, but a point given may lie in a gap); null without a screen.
    static QScreen* screenAt(const QPoint& global);

signals:
    // A screen came or went, the primary changed, or a screen moved or changed size. Sent
    // from inside the toolkit's own signal: for a screen going away before the toolkit moves
    // the windows still on it elsewhere (it shows again any that are still visible then).
    void sigScreensChanged();

private:
    ScreenLayout();
    void follow(QScreen* screen);
};
