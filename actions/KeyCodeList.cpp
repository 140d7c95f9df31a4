#include "actions/KeyCodeList.h"

#include <QStringList>

QVector<int> keyCodesOf(const QString& list)
{
    QVector<int> codes;
    if (list.isEmpty())
        return codes;
    const QStringList elements = list.split(QLatin1Char(','));
    codes.reserve(elements.size());
    for (const QString& element : elements)
        codes.append(element.toInt());
    return codes;
}

QString keyCodeListText(const QVector<int>& codes)
{
    QStringList texts;
    texts.reserve(codes.size());
    for (int code : codes)
        texts.append(QString::number(code));
    return texts.join(QLatin1Char(','));
}
