#include "updater/UpdaterAddress.h"

#include "net/AddressPolicy.h"

bool isAcceptedDownloadAddress(const QUrl& url)
{
    return url.isValid() && !url.isRelative()
        && isAllowedFetchAddress(url.scheme().toStdString(), url.host(QUrl::FullyEncoded).toStdString());
}

bool isAcceptedUpdaterArgument(const QString& address)
{
    return isAcceptedDownloadAddress(QUrl(address, QUrl::StrictMode));
}
