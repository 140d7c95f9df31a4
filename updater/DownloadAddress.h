#pragma once

#include <QString>
#include <QUrl>

// What the updater fetches and where it puts it.

// True for an https address with a host, or plain http to a loopback address.
bool isAcceptedDownloadAddress(const QUrl& url);

// A file name for the download, made from the address's last path segment: letters,
// digits and ._-+()~ and spaces are kept, anything else becomes "_"; no leading dots
// or spaces (no hidden file, never "." or ".."), at most MaxFileNameBytes in UTF-8.
// "VornApp-update" when nothing is left. Never a path: the server's idea of a name
// (Content-Disposition) is not asked.
constexpr int MaxFileNameBytes = 200;
QString safeDownloadFileName(const QUrl& url);

// folder/name, or "name (1).ext", "name (2).ext"... when that exists: an earlier download
// is never overwritten. Empty when no free name is found.
QString freeFilePath(const QString& folder, const QString& name);
