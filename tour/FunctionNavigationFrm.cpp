#include "tour/FunctionNavigationFrm.h"

#include <cmath>

struct FunctionNavigationFrmPrivate
{
    QSize screenSize { -1, -1 };
    QSize introSize { 1366, 768 };
    FunctionNavigationFrm* owner = nullptr;
};

FunctionNavigationFrm::FunctionNavigationFrm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , d(new FunctionNavigationFrmPrivate)
{
    d->owner = this;
    // Closing the tour never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("FunctionNavigationFrm"));
    // Not yet built: timer, logo label and movie, font and the pages.
    hide();
}

FunctionNavigationFrm::~FunctionNavigationFrm()
{
    delete d;
}

void FunctionNavigationFrm::setScreenSize(const QSize& size)
{
    d->screenSize = size;
    // std::lround rounds halves away from zero.
    d->introSize = QSize(int(std::lround(0.562 * size.width())), int(std::lround(0.56 * size.height())));
    // Not yet built: the logo movie and label take introSize.
}

QSize FunctionNavigationFrm::screenSize() const
{
    return d->screenSize;
}

QSize FunctionNavigationFrm::introSize() const
{
    return d->introSize;
}
