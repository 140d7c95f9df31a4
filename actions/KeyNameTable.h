#pragma once

#include <QMap>
#include <QString>

// The one vocabulary of key names: virtual-key code to the text the key dialogs show for
// a captured key. Several codes share a name (both Ctrl keys are "Ctrl", the two digit
// rows "0" to "9"); codes without an entry, such as the generic Shift, Ctrl and Alt
// codes 16 to 18, have no name.
QMap<int, QString> keyNameTable();
