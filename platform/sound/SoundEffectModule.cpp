// The library behind platform/SoundEffectLoader: the one place that links the toolkit's
// multimedia library, so that only a program that sounds maps it (and the sound server's
// client and codecs it brings).

#include <QSoundEffect>

extern "C" Q_DECL_EXPORT QObject* vornNewSoundEffect() { return new QSoundEffect; }
