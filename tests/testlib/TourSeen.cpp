#include "tests/testlib/TourSeen.h"

#include <QSettings>

void markTourSeen()
{
    QSettings settings(QStringLiteral("VornApp"), QStringLiteral("VornApp"));
    settings.setValue(QStringLiteral("TUTORIALS/Count"), 1);
    settings.sync();
}
