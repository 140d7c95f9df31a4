#include "effects/LightTypeBase.h"

#include <QGuiApplication>
#include <QScreen>

LightTypeBase::LightTypeBase(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    // An overlay is never the window whose closing should end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    hide();
}

LightTypeBase::~LightTypeBase() = default;

bool LightTypeBase::switchOn()
{
    if (!isHidden())
        return false;
    hidePending = false;
    raise();
    activateWindow();
    showFullScreen();
    return true;
}

bool LightTypeBase::switchOff()
{
    if (hidePending || !isVisible())
        return false;
    hidePending = true;
    return true;
}

void LightTypeBase::finishPendingHide()
{
    if (!hidePending)
        return;
    hidePending = false;
    hide();
}

bool LightTypeBase::hasSecondScreen()
{
    return QGuiApplication::screens().size() >= 2;
}

bool LightTypeBase::placeOnSecondScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return false;
    const QRect target = screens.at(1)->geometry();
    if (geometry() == target)
        return false;
    setGeometry(target);
    setFixedSize(target.size());
    return true;
}

void LightTypeBase::paintEvent(QPaintEvent*)
{
    finishPendingHide();
}
