#pragma once

#include <QString>
#include <QUrl>

// Where the updater puts what it fetches (which addresses it fetches from:
// updater/UpdaterAddress.h).

// A file name for the download, made from the address's last path segment: letters,
// digits and ._-+()~ and spaces are kept, anything else becomes "_"; no leading dots
// or spaces (no hidden file, never "." or ".."), at most kMaxFileNameBytes in UTF-8.
// "VornApp-update" when nothing is left. Never a path: the server's idea of a name
// (Content-Disposition) is not asked.
constexpr int kMaxFileNameBytes = 200;
QString safeDownloadFileName(const QUrl& url);

// Creates an empty file folder/name, or "name (1).ext", "name (2).ext"... when that name
// is taken, and returns its path; empty when no name is free. A name is taken when
// anything has it, a dangling symbolic link included: the file is made exclusively and
// no link is followed, so an earlier download is never overwritten and nothing is ever
// written elsewhere through a link.
QString createFreeFile(const QString& folder, const QString& name);
