#include "effects/MagnifyingGlassFrm.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "effects/LensPicture.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/MagnifyingGlassFrmPrivate.h"
#include "effects/PickerAngle.h"
#include "effects/ScreenCapture.h"
#include "settings/ReadConfig.h"

MagnifyingGlassFrm::MagnifyingGlassFrm(QWidget* parent)
    : PointerEffectFrm(parent)
    , magnifier(new MagnifyingGlassFrmPrivate)
{
    magnifier->picture.build(this);
}

MagnifyingGlassFrm::~MagnifyingGlassFrm() { delete magnifier; }

void MagnifyingGlassFrm::resizeView() { magnifier->picture.fitTo(this); }

void MagnifyingGlassFrm::slotRunImageTool(bool on) { switchEffect(on); }

void MagnifyingGlassFrm::announce(bool on) { emit sigRunImageTool(on, magnifier->screenImage); }

QPixmap MagnifyingGlassFrm::takeDesktop(const QPixmap& given)
{
    setScreenImage(isTwin() ? given : captureDesktop());
    return magnifier->screenImage;
}

void MagnifyingGlassFrm::mouseMoveEvent(QMouseEvent* event) { updateLens(event->localPos().toPoint()); }

void MagnifyingGlassFrm::paintEvent(QPaintEvent* event)
{
    // The lens is drawn by the view, not here.
    if (paintCatchingFill(catchingWhite()))
        LightTypeBase::paintEvent(event);
}

void MagnifyingGlassFrm::loadSettings()
{
    const LightConfig& settings = ReadConfig::instance()->magnifyingGlass();
    base->effectSize = qBound(kMinLensSize, settings.size, kMaxEffectSize);
    base->showCursor = settings.cursor;
    base->strength = static_cast<float>(zoomForAngle(settings.angle));
}

int& MagnifyingGlassFrm::sizeSetting() const { return ReadConfig::instance()->magnifyingGlass().size; }

void MagnifyingGlassFrm::updateLens(const QPoint& point)
{
    magnifier->picture.showAt(lensImage(QCursor::pos()), point, base->effectSize);
}

void MagnifyingGlassFrm::removeLens() { magnifier->picture.clear(); }

void MagnifyingGlassFrm::setScreenImage(const QPixmap& image)
{
    magnifier->screenImage = image;
    magnifier->desktop = image.isNull() ? QImage() : image.toImage();
    if (image.isNull())
        magnifier->lenses.clear();
}

QPixmap MagnifyingGlassFrm::lensImage(const QPoint& global) const
{
    return QPixmap::fromImage(magnifier->lenses.picture(magnifier->desktop, global - desktopOrigin(), base->effectSize,
                                                        base->strength, base->showCursor));
}
