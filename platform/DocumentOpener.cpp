#include "platform/DocumentOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool openDocument(const QString& localPath) { return QDesktopServices::openUrl(QUrl::fromLocalFile(localPath)); }
