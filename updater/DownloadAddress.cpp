#include "updater/DownloadAddress.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kKeptPunctuation = QStringLiteral("._-+()~ ");
constexpr int kMaxExtensionLength = 16;
constexpr int kMaxNumberedNames = 999;

bool isKept(QChar c) { return c.isLetterOrNumber() || kKeptPunctuation.contains(c); }

// Shortens the part before the extension until the whole name fits. Every character
// left is from the BMP (the others became "_"), so cutting never splits a pair.
QString fitted(const QString& name)
{
    if (name.toUtf8().size() <= kMaxFileNameBytes)
        return name;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = (dot > 0 && name.size() - dot <= kMaxExtensionLength + 1) ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - extension.size());
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > kMaxFileNameBytes)
        stem.chop(1);
    return stem + extension;
}

} // namespace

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

namespace {

// 1: made; 0: the name is taken; -1: nothing can be made here.
int createExclusively(const QString& path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        return 1;
    }
    // A link at the name fails with ELOOP where O_EXCL does not give EEXIST first.
    return errno == EEXIST || errno == ELOOP || errno == EISDIR ? 0 : -1;
}

} // namespace

QString createFreeFile(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int i = 0; i <= kMaxNumberedNames; ++i) {
        const QString candidate = i == 0
            ? dir.absoluteFilePath(name)
            : dir.absoluteFilePath(QStringLiteral("%1 (%2)%3").arg(stem, QString::number(i), extension));
        const int made = createExclusively(candidate);
        if (made != 0)
            return made > 0 ? candidate : QString();
    }
    return QString();
}
