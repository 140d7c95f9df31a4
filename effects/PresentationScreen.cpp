#include "effects/PresentationScreen.h"

#include <QCoreApplication>
#include <QScreen>

#include "effects/ScreenLayout.h"
#include "settings/ReadConfig.h"

namespace {

QRect choiceRect(const ScreenChoice& choice) { return QRect(choice.left, choice.top, choice.width, choice.height); }

qreal devicePixelsOf(const ScreenFacts& screen)
{
    const qreal ratio = screen.ratio > 0 ? screen.ratio : 1;
    return qreal(screen.geometry.width()) * screen.geometry.height() * ratio * ratio;
}

// The first screen but the primary that the test accepts, or -1.
template <class Test>
int firstBeyondPrimary(const QList<ScreenFacts>& screens, Test test)
{
    for (int i = 1; i < screens.size(); ++i)
        if (test(screens.at(i)))
            return i;
    return -1;
}

QList<ScreenFacts> screenFacts()
{
    QList<ScreenFacts> facts;
    for (const QScreen* screen : ScreenLayout::screens())
        facts.append({ screen->name(), screen->geometry(), screen->devicePixelRatio() });
    return facts;
}

} // namespace

int presentationScreenIndex(const QList<ScreenFacts>& screens, const ScreenChoice& choice)
{
    if (screens.size() <= 2)
        return screens.size() - 1;
    const QRect chosen = choiceRect(choice);
    if (!choice.name.isEmpty()) {
        const int same = firstBeyondPrimary(
            screens, [&](const ScreenFacts& s) { return s.name == choice.name && s.geometry == chosen; });
        if (same >= 0)
            return same;
        const int named = firstBeyondPrimary(screens, [&](const ScreenFacts& s) { return s.name == choice.name; });
        if (named >= 0)
            return named;
        if (chosen.isValid()) {
            const int placed = firstBeyondPrimary(screens, [&](const ScreenFacts& s) { return s.geometry == chosen; });
            if (placed >= 0)
                return placed;
        }
    }
    // The largest; of equals, the first.
    int largest = 1;
    for (int i = 2; i < screens.size(); ++i)
        if (devicePixelsOf(screens.at(i)) > devicePixelsOf(screens.at(largest)))
            largest = i;
    return largest;
}

QList<QScreen*> presentationCandidates() { return ScreenLayout::others(); }

bool presentationScreenIsChoosable() { return ScreenLayout::screens().size() >= 3; }

QScreen* presentationScreen()
{
    const int index = presentationScreenIndex(screenFacts(), ReadConfig::instance()->presentationScreen());
    return index < 0 ? nullptr : ScreenLayout::screens().at(index);
}

void choosePresentationScreen(const QScreen* screen)
{
    if (!screen)
        return;
    const QRect geometry = screen->geometry();
    ReadConfig* config = ReadConfig::instance();
    config->presentationScreen() = { screen->name(), geometry.left(), geometry.top(), geometry.width(),
                                     geometry.height() };
    config->savePresentationScreen();
    emit PresentationScreenWatch::instance()->sigPresentationScreenChanged();
}

PresentationScreenWatch* PresentationScreenWatch::instance()
{
    static PresentationScreenWatch* watch = nullptr;
    if (!watch) {
        watch = new PresentationScreenWatch;
        // A later application object gets a watch of its own (tests make several).
        QObject::connect(watch, &QObject::destroyed, [] { watch = nullptr; });
    }
    return watch;
}

PresentationScreenWatch::PresentationScreenWatch()
    : QObject(qApp)
{
    connect(ScreenLayout::instance(), &ScreenLayout::sigScreensChanged, this,
            &PresentationScreenWatch::sigPresentationScreenChanged);
}
