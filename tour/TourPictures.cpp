#include "tour/TourPictures.h"

#include <QPixmapCache>

#include "i18n/UiLanguage.h"

QPixmap tourPicture(const QString& name)
{
    // The replay button has words in it: its picture in the interface's language.
    const QString path = pictureInUiLanguage(QStringLiteral(":/TutorialsImags/") + name);
    // Pages repaint every 10 ms while the pen slides: decode each picture once.
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture) && picture.load(path))
        QPixmapCache::insert(path, picture);
    return picture;
}

QString penModelName(int model)
{
    switch (model) {
    case 1: return QStringLiteral("73410");
    case 2: return QStringLiteral("73420");
    case 3: return QStringLiteral("73410P");
    case 4: return QStringLiteral("73420W");
    default: return QString();
    }
}

QPixmap penPicture(int model, const char* kind)
{
    if (model < 1 || model > 4)
        return QPixmap();
    const QString body = model % 2 ? QStringLiteral("73410") : QStringLiteral("73420");
    return tourPicture(body + QLatin1Char('_') + QLatin1String(kind) + QStringLiteral(".png"));
}
