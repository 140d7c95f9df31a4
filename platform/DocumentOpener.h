#pragma once

#include <QString>

// Opens a local file with the desktop's default application for its type (xdg-open on
// Linux desktops), without waiting for it. False when the desktop could not be asked;
// whether the viewer then shows the file is the desktop's business. Tests may take the
// "file" scheme with QDesktopServices::setUrlHandler to see what would open.
bool openDocument(const QString& localPath);
