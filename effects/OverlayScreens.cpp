#include "effects/OverlayScreens.h"

#include <QScreen>

#include "effects/DigitallaserExtendFrm.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/ScreenLayout.h"
#include "effects/SpotlightExtendFrm.h"

void linkTwin(DigitallaserFrm* primary, DigitallaserExtendFrm* twin)
{
    QObject::connect(primary, &DigitallaserFrm::sigRunImageTool, twin, &DigitallaserExtendFrm::slotRunImageTool);
    QObject::connect(twin, &DigitallaserExtendFrm::sigRunImageTool, primary, &DigitallaserFrm::slotRunImageTool);
}

void linkTwin(SpotLightFrm* primary, SpotlightExtendFrm* twin)
{
    QObject::connect(primary, &SpotLightFrm::sigRunImageTool, twin, &SpotlightExtendFrm::slotRunImageTool);
    QObject::connect(twin, &SpotlightExtendFrm::sigRunImageTool, primary, &SpotLightFrm::slotRunImageTool);
}

void linkTwin(MagnifyingGlassFrm* primary, MagnifyingGlassExtendFrm* twin)
{
    QObject::connect(primary, &MagnifyingGlassFrm::sigRunImageTool, twin, &MagnifyingGlassExtendFrm::slotRunImageTool);
    QObject::connect(twin, &MagnifyingGlassExtendFrm::sigRunImageTool, primary, &MagnifyingGlassFrm::slotRunImageTool);
}

namespace {

// A new twin of the primary's class, linked to it.
template <typename Twin, typename Primary>
std::function<PointerEffectFrm*()> twinMaker(Primary* primary)
{
    return [primary] {
        auto* twin = new Twin;
        linkTwin(primary, twin);
        return twin;
    };
}

} // namespace

OverlayScreens::OverlayScreens(const Overlays& o, QObject* parent)
    : QObject(parent)
{
    groups.append({ o.laser, o.laserTwin, twinMaker<DigitallaserExtendFrm>(o.laser), {} });
    groups.append({ o.spotlight, o.spotlightTwin, twinMaker<SpotlightExtendFrm>(o.spotlight), {} });
    groups.append({ o.magnifier, o.magnifierTwin, twinMaker<MagnifyingGlassExtendFrm>(o.magnifier), {} });
    connect(ScreenLayout::instance(), &ScreenLayout::sigScreensChanged, this, &OverlayScreens::screensChanged);
    follow();
}

OverlayScreens::~OverlayScreens()
{
    for (Group& g : groups) {
        g.primary->setExtraTwins({});
        qDeleteAll(g.extras);
    }
}

QList<PointerEffectFrm*> OverlayScreens::pointerOverlays() const
{
    QList<PointerEffectFrm*> list;
    for (const Group& g : groups)
        list << g.primary;
    for (const Group& g : groups)
        list << g.twin << g.extras;
    return list;
}

void OverlayScreens::screensChanged()
{
    // Switched off the normal way: each primary carries its twins along and shows the
    // pointer again; the overlays hide before the calls return, before the toolkit moves the
    // windows of a screen that goes away (and shows again those still visible).
    for (const Group& g : groups) {
        if (g.primary->isVisible())
            g.primary->slotRunImageTool(false);
        // A twin left showing without its primary (its own link cut) goes too.
        for (PointerEffectFrm* twin : QList<PointerEffectFrm*> { g.twin } + g.extras)
            if (twin->isVisible())
                twin->slotRunImageTool(false);
    }
    follow();
}

void OverlayScreens::follow()
{
    const QList<QScreen*> screens = ScreenLayout::others();
    const QSize primary = ScreenLayout::primaryGeometry().size();
    for (Group& g : groups) {
        g.twin->setCoveredScreen(screens.value(0));
        while (g.extras.size() > qMax(0, screens.size() - 1)) {
            PointerEffectFrm* dropped = g.extras.takeLast();
            dropped->hide();
            // Later: a screen going away is still being taken down with its windows.
            dropped->deleteLater();
        }
        while (g.extras.size() < screens.size() - 1)
            g.extras.append(g.makeTwin());
        for (int i = 0; i < g.extras.size(); ++i)
            g.extras.at(i)->setCoveredScreen(screens.at(i + 1));
        g.primary->setExtraTwins(g.extras);
    }
    // The primary overlays' size is the primary screen's, wherever it moved to.
    if (!primary.isEmpty()) {
        for (PointerEffectFrm* overlay : pointerOverlays()) {
            overlay->primaryWidth = primary.width();
            overlay->primaryHeight = primary.height();
        }
    }
}
