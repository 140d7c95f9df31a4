#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Key codes written as the settings keep them: "162,65". The targets keep a writer of
// their own so that their checks do not lean on the code they check.
inline QString keyCodeListText(const QVector<int>& codes)
{
    QStringList texts;
    for (int code : codes)
        texts.append(QString::number(code));
    return texts.join(QLatin1Char(','));
}
