#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Key codes written as the settings keep them: "162,65".
inline QString keyCodeListText(const QVector<int>& codes)
{
    QStringList texts;
    for (int code : codes)
        texts.append(QString::number(code));
    return texts.join(QLatin1Char(','));
}
