#pragma once

#include <QByteArray>
#include <QString>

// The application's version, compared with the update service's newest one.
QString currentAppVersion();

// True when offered names a newer version than current. Both are lists of decimal
// numbers separated by "."; a part that is not a number counts as 0. At the first
// differing part the larger number wins; when every part both have is equal, the one
// with more parts is the newer. Empty parts are kept, so "" is the one part 0.
bool isNewerVersion(const QString& current, const QString& offered);

// What the service's reply offers.
struct UpdateOffer
{
    bool newer = false; // a newer version exists: offer it; otherwise the notice
    QString versionCode;
    QString versionName;
    QString url;
    QString describe;
};

// Reads the reply of the service: a JSON object whose "retCode" is 0 (or missing, or
// not a number) and whose "result" object names a "versionName" newer than current.
// Anything else offers nothing.
UpdateOffer readUpdateReply(const QByteArray& reply, const QString& current);
