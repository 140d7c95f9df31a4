#include "platform/SoundEffectLoader.h"

#include <QLibrary>
#include <QObject>
#include <QString>

#include <cstdio>

#include "platform/LibraryDirectory.h"

namespace {

using NewSoundEffect = QObject* (*)();

LibraryDirectory& soundDirectory()
{
    static LibraryDirectory directory;
    return directory;
}

// The library's entry point, looked up once for each place it is looked for (one log line
// when it is not found there); a library found stays loaded until the process ends.
NewSoundEffect entryPoint()
{
    static QString lookedAt;
    static NewSoundEffect entry = nullptr;
    const QString path = soundDirectory().filePath("libVornSound.so");
    if (path != lookedAt) {
        lookedAt = path;
        QLibrary library(path);
        entry = reinterpret_cast<NewSoundEffect>(library.resolve("vornNewSoundEffect"));
        if (!entry)
            std::fprintf(stderr, "vornapp: no sounds: %s\n", qPrintable(library.errorString()));
    }
    return entry;
}

} // namespace

QObject* newSoundEffect()
{
    const NewSoundEffect entry = entryPoint();
    return entry ? entry() : nullptr;
}

void setSoundLibraryDirectory(const QString& directory) { soundDirectory().set(directory); }
