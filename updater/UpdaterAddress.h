#pragma once

#include <QString>
#include <QUrl>

// Which addresses the updater downloads from, in one place for the updater and for the
// application that starts it: an address the updater would refuse must not make the
// application quit for nothing.

// True for an https address with a host, or plain http to a loopback address.
bool isAcceptedDownloadAddress(const QUrl& url);

// True when the updater takes address as its command-line argument: read strictly, as
// the updater reads it, and accepted by isAcceptedDownloadAddress (an empty text, a
// toolkit option like "-platform", a file address are not).
bool isAcceptedUpdaterArgument(const QString& address);
