#pragma once

#include <QPixmap>
#include <QString>

// The tour's pictures, under ":/TutorialsImags/". A picture that cannot be read is a
// null pixmap, which draws nothing.
QPixmap tourPicture(const QString& name);

// The pen body's picture for a model code, by its kind: "front", "front_1" to "front_5"
// (one button lit), "side", "side_1". The 73410 body serves codes 1 and 3, the 73420
// body codes 2 and 4; any other code has no picture (null).
QPixmap penPicture(int model, const char* kind);

// The model's name as the tour writes it ("73410P"), empty for a code outside 1 to 4.
QString penModelName(int model);
