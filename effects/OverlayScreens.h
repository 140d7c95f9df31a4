#pragma once

#include <QList>
#include <QObject>

#include <functional>

class DigitallaserExtendFrm;
class DigitallaserFrm;
class MagnifyingGlassExtendFrm;
class MagnifyingGlassFrm;
class PointerEffectFrm;
class SpotLightFrm;
class SpotlightExtendFrm;

// The two links between a primary overlay and one of its twins: the primary carries the twin
// along, the twin tells the primary when it was switched off itself.
void linkTwin(DigitallaserFrm* primary, DigitallaserExtendFrm* twin);
void linkTwin(SpotLightFrm* primary, SpotlightExtendFrm* twin);
void linkTwin(MagnifyingGlassFrm* primary, MagnifyingGlassExtendFrm* twin);

// The overlays as they follow the screens: every screen has its overlay of the laser, the
// spotlight and the magnifier. The primary overlay covers the primary screen, the
// application's twin the first other screen, and every further screen gets a twin of its own,
// made when the screen comes and dropped when it goes. When the screens change while an
// effect shows, the effect is put away (the pointer shown again) before anything moves: its
// places, its desktop picture and its backdrop belong to the screens as they were; the next
// press shows it on the screens as they are. (The blank screen and the annotation layer follow
// the presentation screen themselves.)
class OverlayScreens : public QObject
{
    Q_OBJECT

public:
    // The application's overlays, which stay its own.
    struct Overlays
    {
        DigitallaserFrm* laser = nullptr;
        DigitallaserExtendFrm* laserTwin = nullptr;
        SpotLightFrm* spotlight = nullptr;
        SpotlightExtendFrm* spotlightTwin = nullptr;
        MagnifyingGlassFrm* magnifier = nullptr;
        MagnifyingGlassExtendFrm* magnifierTwin = nullptr;
    };

    explicit OverlayScreens(const Overlays& overlays, QObject* parent = nullptr);
    // Deletes the twins it made.
    ~OverlayScreens() override;

    // Every overlay of the laser, the spotlight and the magnifier, primaries first.
    QList<PointerEffectFrm*> pointerOverlays() const;

private:
    struct Group
    {
        PointerEffectFrm* primary = nullptr;
        PointerEffectFrm* twin = nullptr;
        std::function<PointerEffectFrm*()> makeTwin; // a new twin, linked to the primary
        QList<PointerEffectFrm*> extras;             // made here, one per further screen
    };

    // Puts away what shows, then gives every screen its overlays.
    void screensChanged();
    void follow();

    QList<Group> groups;
};
