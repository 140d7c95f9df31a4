#include "support/UpdateCheckReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>

#ifndef VORN_APP_VERSION
#error "VORN_APP_VERSION must name the application's version"
#endif

QString currentAppVersion() { return QStringLiteral(VORN_APP_VERSION); }

bool isNewerVersion(const QString& current, const QString& offered)
{
    const QStringList a = current.split(QLatin1Char('.'));
    const QStringList b = offered.split(QLatin1Char('.'));
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        const int x = a[i].toInt(nullptr, 10);
        const int y = b[i].toInt(nullptr, 10);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

UpdateOffer readUpdateReply(const QByteArray& reply, const QString& current)
{
    UpdateOffer offer;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError)
        return offer;
    const QJsonObject object = document.object();
    // Any number but 0 ends the check; QJsonValue::toInt would read a large or
    // fractional code as its default, 0, and go on.
    const QJsonValue retCode = object.value(QStringLiteral("retCode"));
    if (retCode.isDouble() && retCode.toDouble() != 0)
        return offer;
    const QJsonValue result = object.value(QStringLiteral("result"));
    if (!result.isObject())
        return offer;
    const QJsonObject fields = result.toObject();
    offer.versionCode = fields.value(QStringLiteral("versionCode")).toString();
    offer.versionName = fields.value(QStringLiteral("versionName")).toString();
    offer.url = fields.value(QStringLiteral("url")).toString();
    offer.describe = fields.value(QStringLiteral("describe")).toString();
    offer.newer = isNewerVersion(current, offer.versionName);
    return offer;
}
