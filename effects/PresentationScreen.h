#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include "settings/ConfigTypes.h"

class QScreen;

// The presentation screen: where the blank screen and the annotation layer go. With one
// screen that screen; with two the one that is not the primary; with three or more the
// one the user chose (the settings store's presentationScreen) while it is there, else
// the largest that is not the primary. A chosen screen is found again by its name and
// rectangle, by its name alone after it moved or changed its mode, or by its rectangle
// alone after its output was renamed; a choice that finds no screen but the primary, or
// none at all, means the largest.

// A screen as the choice sees it.
struct ScreenFacts
{
    QString name;
    QRect geometry;
    qreal ratio = 1; // device pixels per pixel: the size that counts is in device pixels
};

// The index in `screens` (the primary first, as the toolkit lists them) of the
// presentation screen; -1 when there is no screen.
int presentationScreenIndex(const QList<ScreenFacts>& screens, const ScreenChoice& choice);

// The screens that can be chosen, in the toolkit's order: all but the primary.
QList<QScreen*> presentationCandidates();
// Whether the user has a choice: three screens or more.
bool presentationScreenIsChoosable();
// The presentation screen of the screens there are and the stored choice; null when
// there is no screen.
QScreen* presentationScreen();
// Stores the screen as the user's choice (and saves it), then tells the watch.
void choosePresentationScreen(const QScreen* screen);

// Tells of everything that may move the presentation screen: every change of the screens
// (ScreenLayout::sigScreensChanged, sent from inside the toolkit's signal, so that for a
// screen going away the windows on it are not yet moved elsewhere) and another choice.
class PresentationScreenWatch : public QObject
{
    Q_OBJECT

public:
    // Made on first use, owned by the application object.
    static PresentationScreenWatch* instance();

signals:
    void sigPresentationScreenChanged();

private:
    PresentationScreenWatch();
};
