#pragma once

class QObject;
class QString;

// A new sound effect of the toolkit (a QSoundEffect, driven through its properties "source",
// "volume" and "playing" and its slots play() and stop()), made by libVornSound.so, which is
// loaded from the application's own directory (LibraryDirectory) on the first call. The
// toolkit's multimedia library, the sound server's client and their codecs (some 2 MB
// resident) are thus mapped only once a sound is needed. Null, with one log line, when the
// library cannot be loaded: the program then stays silent. The caller owns the object.
// Called on the main thread.
QObject* newSoundEffect();

// Where the library is looked for; tests point it at the build's programs. An empty or
// relative directory means the application's.
void setSoundLibraryDirectory(const QString& directory);
