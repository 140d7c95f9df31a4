#include "ui/BatteryFrm.h"

#include <algorithm>

namespace {

// The picture of each level; the last one means charging.
const char* const kLevelPictures[] = {
    ":/Images/Battery0.png", ":/Images/Battery1.png", ":/Images/Battery2.png",  ":/Images/Battery3.png",
    ":/Images/Battery4.png", ":/Images/Battery5.png", ":/Images/chongdian.png",
};
constexpr int kHighestLevel = int(sizeof kLevelPictures / sizeof kLevelPictures[0]) - 1;

} // namespace

void BatteryFrm::setLevel(int level)
{
    const int shown = std::clamp(level, 0, kHighestLevel);
    // "background-image: url(:)" clears a background picture a wider rule might set.
    const QString sheet =
        QStringLiteral("QLabel{    background-image: url(:);    padding-right:18px;image: url(\"%1\");}")
            .arg(QLatin1String(kLevelPictures[shown]));
    // The same level again (every report of a pen at rest) keeps its sheet: each sheet set
    // is parsed anew and caches its picture anew.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}
