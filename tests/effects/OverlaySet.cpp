#include "tests/effects/OverlaySet.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "effects/BlankScreenFrm.h"
#include "effects/DigitallaserExtendFrm.h"
#include "effects/DigitallaserFrmPrivate.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/MagnifyingGlassFrmPrivate.h"
#include "effects/OverlayScreens.h"
#include "effects/OverlaySize.h"
#include "effects/SpotlightExtendFrm.h"

namespace {

template <typename Sender, typename Signal>
std::function<QSignalSpy*()> watch(Sender* sender, Signal signal)
{
    return [sender, signal] { return new QSignalSpy(sender, signal); };
}

} // namespace

OverlaySet::OverlaySet()
    : Overlays { new DigitallaserFrm,    new DigitallaserExtendFrm, new SpotLightFrm,
                 new SpotlightExtendFrm, new MagnifyingGlassFrm,    new MagnifyingGlassExtendFrm }
    , annotation(new DrawCalloutLineFrm)
    , blankScreen(new BlankScreenFrm)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    for (LightTypeBase* overlay : all())
        sizeToPrimary(overlay, screen);
    laser->resizeView();
    laserTwin->resizeView();
    magnifier->resizeView();
    magnifierTwin->resizeView();

    linkTwin(spotlight, spotlightTwin);
    linkTwin(magnifier, magnifierTwin);
    linkTwin(laser, laserTwin);
}

OverlaySet::~OverlaySet() { qDeleteAll(all()); }

QList<LightTypeBase*> OverlaySet::all() const
{
    return { laser, laserTwin, spotlight, spotlightTwin, magnifier, magnifierTwin, annotation, blankScreen };
}

OverlaySet::Entry OverlaySet::entry(const QString& name) const
{
    Entry e;
    if (name == QLatin1String("laser")) {
        e = { laser, laserTwin, true, true, watch(laser, &DigitallaserFrm::sigRunImageTool), {} };
        DigitallaserFrm* o = laser;
        e.run = [o](bool on) { o->slotRunImageTool(on); };
    } else if (name == QLatin1String("laser twin")) {
        DigitallaserExtendFrm* o = laserTwin;
        e = { o,
              laser,
              false,
              true,
              watch(o, &DigitallaserExtendFrm::sigRunImageTool),
              [o](bool on) { o->slotRunImageTool(on); } };
    } else if (name == QLatin1String("spotlight")) {
        SpotLightFrm* o = spotlight;
        e = { o,
              spotlightTwin,
              true,
              true,
              watch(o, &SpotLightFrm::sigRunImageTool),
              [o](bool on) { o->slotRunImageTool(on); } };
    } else if (name == QLatin1String("spotlight twin")) {
        SpotlightExtendFrm* o = spotlightTwin;
        e = { o,
              spotlight,
              false,
              true,
              watch(o, &SpotlightExtendFrm::sigRunImageTool),
              [o](bool on) { o->slotRunImageTool(on); } };
    } else if (name == QLatin1String("magnifier")) {
        MagnifyingGlassFrm* o = magnifier;
        e = { o,
              magnifierTwin,
              true,
              true,
              watch(o, &MagnifyingGlassFrm::sigRunImageTool),
              [o](bool on) { o->slotRunImageTool(on); } };
    } else if (name == QLatin1String("magnifier twin")) {
        MagnifyingGlassExtendFrm* o = magnifierTwin;
        e = { o, magnifier, false, true, watch(o, &MagnifyingGlassExtendFrm::sigRunImageTool), [o](bool on) {
                 o->slotRunImageTool(on, QPixmap());
             } };
    } else if (name == QLatin1String("annotation")) {
        DrawCalloutLineFrm* o = annotation;
        e = { o, nullptr, false, true, {}, [o](bool on) { o->slotRunImageTool(on); } };
    } else if (name == QLatin1String("blank screen")) {
        BlankScreenFrm* o = blankScreen;
        e = { o, nullptr, false, false, {}, [o](bool on) { o->slotRunImageTool(on); } };
    }
    return e;
}

QStringList OverlaySet::dispatcherNames()
{
    return { QStringLiteral("laser"), QStringLiteral("spotlight"), QStringLiteral("magnifier"),
             QStringLiteral("annotation"), QStringLiteral("blank screen") };
}

QStringList OverlaySet::twinNames()
{
    return { QStringLiteral("laser twin"), QStringLiteral("spotlight twin"), QStringLiteral("magnifier twin") };
}

void OverlaySet::switchAllOff() const
{
    laser->slotRunImageTool(false);
    spotlight->slotRunImageTool(false);
    magnifier->slotRunImageTool(false);
    annotation->slotRunImageTool(false);
    blankScreen->slotRunImageTool(false);
    laserTwin->slotRunImageTool(false);
    spotlightTwin->slotRunImageTool(false);
    magnifierTwin->slotRunImageTool(false, QPixmap());
}

void OverlaySet::startRow(const QPoint& pointer) const
{
    switchAllOff();
    QCursor::setPos(pointer);
    for (LightTypeBase* overlay : all())
        if (QWindow* window = overlay->windowHandle())
            QTRY_VERIFY(!window->isExposed());
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void OverlaySet::endRow() const
{
    switchAllOff();
    QVERIFY(!QGuiApplication::overrideCursor());
}

const EffectPictureView* pictureOf(LightTypeBase* overlay)
{
    if (auto* laser = qobject_cast<DigitallaserFrm*>(overlay))
        return &laser->record()->picture;
    if (auto* magnifier = qobject_cast<MagnifyingGlassFrm*>(overlay))
        return &magnifier->record()->picture;
    return nullptr;
}

LightTypeBase* createOverlay(const QString& name)
{
    if (name == QLatin1String("laser"))
        return new DigitallaserFrm;
    if (name == QLatin1String("laser twin"))
        return new DigitallaserExtendFrm;
    if (name == QLatin1String("spotlight"))
        return new SpotLightFrm;
    if (name == QLatin1String("spotlight twin"))
        return new SpotlightExtendFrm;
    if (name == QLatin1String("magnifier"))
        return new MagnifyingGlassFrm;
    if (name == QLatin1String("magnifier twin"))
        return new MagnifyingGlassExtendFrm;
    if (name == QLatin1String("annotation"))
        return new DrawCalloutLineFrm;
    if (name == QLatin1String("blank screen"))
        return new BlankScreenFrm;
    return nullptr;
}
