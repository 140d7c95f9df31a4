#pragma once

#include <QString>
#include <QVector>

// A key-code list as the settings keep it ("162,65": decimal virtual-key codes separated
// by commas, in capture order) turned into its codes, in list order. Each element is
// converted on its own: one that is not a number gives 0 (which injects nothing and has
// no name). The empty text gives no codes.
QVector<int> keyCodesOf(const QString& list);

// The other way round: codes written as the settings keep them ("162,65").
QString keyCodeListText(const QVector<int>& codes);
