#include "updater/DownloadAddress.h"

#include <QDir>
#include <QFileInfo>

#include "net/AddressPolicy.h"

namespace {

const QString KeptPunctuation = QStringLiteral("._-+()~ ");
constexpr int MaxExtensionLength = 16;
constexpr int MaxNumberedNames = 999;

bool isKept(QChar c)
{
    return c.isLetterOrNumber() || KeptPunctuation.contains(c);
}

// Shortens the part before the extension until the whole name fits. Every character
// left is from the BMP (the others became "_"), so cutting never splits a pair.
QString fitted(const QString& name)
{
    if (name.toUtf8().size() <= MaxFileNameBytes)
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = (dot > 0 && name.size() - dot <= MaxExtensionLength + 1) ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - extension.size());
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > MaxFileNameBytes)
        stem.chop(1);
    return stem + extension;
}

} // namespace

bool isAcceptedDownloadAddress(const QUrl& url)
{
    return url.isValid() && !url.isRelative()
        && isAllowedFetchAddress(url.scheme().toStdString(), url.host(QUrl::FullyEncoded).toStdString());
}

QString safeDownloadFileName(const QUrl& url)
{
    QString name;
    for (const QChar c : url.fileName(QUrl::FullyDecoded))
        name += isKept(c) ? c : QLatin1Char('_');
    int start = 0;
    while (start < name.size() && (name[start] == QLatin1Char('.') || name[start] == QLatin1Char(' ')))
        ++start;
    name = fitted(name.mid(start));
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("VornApp-update") : name;
}

QString freeFilePath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString first = dir.absoluteFilePath(name);
    if (!QFileInfo::exists(first))
        return first;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int i = 1; i <= MaxNumberedNames; ++i) {
        const QString candidate = dir.absoluteFilePath(QStringLiteral("%1 (%2)%3").arg(stem, QString::number(i), extension));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
    return QString();
}
