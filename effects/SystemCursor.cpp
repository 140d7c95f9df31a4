#include "effects/SystemCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kHiddenCursorSide = 10;
const char kCursorPicture[] = ":/Images/Cursor_1.png";

// Override cursors this module installed and has not removed yet (GUI thread only).
int installedCursors = 0;

} // namespace

void hideSystemCursor()
{
    QPixmap blank(kHiddenCursorSide, kHiddenCursorSide);
    blank.fill(Qt::transparent);
    QGuiApplication::setOverrideCursor(QCursor(blank, kHiddenCursorSide / 2, kHiddenCursorSide / 2));
    ++installedCursors;
}

void restoreSystemCursor()
{
    if (installedCursors == 0)
        return;
    --installedCursors;
    QGuiApplication::restoreOverrideCursor();
}

namespace {

const QImage& cursorPicture()
{
    // Loaded once; a missing resource gives a null picture, which is simply not drawn.
    // An image rather than a pixmap: a static may outlive the application object.
    static const QImage picture(QString::fromLatin1(kCursorPicture));
    return picture;
}

} // namespace

bool drawCursorPicture(QPainter& painter, const QPoint& topLeft)
{
    const QImage& picture = cursorPicture();
    if (picture.isNull())
        return false;
    painter.drawImage(topLeft, picture);
    return true;
}

QSize cursorPictureSize() { return cursorPicture().size(); }
