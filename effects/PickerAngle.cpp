#include "effects/PickerAngle.h"

#include <QtGlobal>

#include <cmath>

namespace {

constexpr double kAlphaPerDegree = 1.4166666666666667; // 255 / 180
constexpr double kMinZoom = 1.0;
constexpr double kMaxZoom = 3.0;

} // namespace

const std::vector<QString>& laserRingColourNames()
{
    static const std::vector<QString> names = [] {
        static const char* const table[] = {
            "#F2043A", "#F0043F", "#EE0545", "#EC054A", "#EB064E", "#E80654", "#E6075A", "#E40760", "#E20865",
            "#E0086B", "#DE096F", "#DC0974", "#DA0A7B", "#D80A80", "#D60B86", "#D40B8A", "#D20B8F", "#D00C96",
            "#CE0C9B", "#CC0DA1", "#CA0DA5", "#C80EAA", "#C60EB1", "#C40FB6", "#C20FBC", "#C010C1", "#BE10C5",
            "#BC11CB", "#BA11D1", "#B812D7", "#B612DC", "#B412E0", "#B213E6", "#B013EC", "#AE14F2", "#AC14F7",
            "#AA15FD", "#A716FF", "#A319FE", "#9F1DFD", "#9B1FFC", "#9623FB", "#9325FA", "#9028F9", "#8B2BF8",
            "#872EF7", "#8231F6", "#7F34F6", "#7C36F5", "#773AF4", "#733DF3", "#6F40F2", "#6B43F1", "#6845F1",
            "#6348F0", "#5F4BEF", "#5B4FEE", "#5752ED", "#5255EC", "#5057EB", "#4C5AEA", "#475DE9", "#4360E8",
            "#3F64E7", "#3C66E7", "#3869E6", "#336CE5", "#2F6FE4", "#2B72E3", "#2874E2", "#2477E2", "#1F7BE1",
            "#1B7DE0", "#1881DE", "#1A84DB", "#1B87D9", "#1D8BD6", "#1E8ED3", "#2092CF", "#2296CC", "#2398CA",
            "#249CC7", "#26A0C4", "#28A4C1", "#29A7BE", "#2BABBA", "#2CAEB8", "#2EB1B5", "#2FB5B2", "#31B9AF",
            "#33BDAC", "#34BFA9", "#35C2A6", "#37C6A3", "#39CAA0", "#3ACE9D", "#3CD19A", "#3DD498", "#3FD894",
            "#40DB91", "#42DF8E", "#44E38B", "#45E589", "#46E986", "#48ED83", "#4AF17F", "#4BF47C", "#4DF879",
            "#4EFB77", "#50FE74", "#54FE71", "#59FD6F", "#5EFD6D", "#62FC6B", "#67FB69", "#6CFA67", "#71F965",
            "#76F863", "#7AF861", "#7EF75F", "#84F65D", "#89F55B", "#8EF458", "#93F456", "#96F355", "#9CF252",
            "#A1F150", "#A6F04E", "#ABEF4C", "#AEEF4B", "#B4EE48", "#B9ED46", "#BEEC44", "#C3EB42", "#C8EA3F",
            "#CCEA3E", "#D1E93C", "#D6E83A", "#DBE738", "#E0E635", "#E4E634", "#E8E532", "#EEE42F", "#F3E32D",
            "#F8E22B", "#FDE129", "#FFE028", "#FFDC2A", "#FED82B", "#FED42C", "#FED02E", "#FECE2F", "#FDCA30",
            "#FDC631", "#FDC233", "#FDBE34", "#FCBA35", "#FCB836", "#FCB438", "#FCB039", "#FBAC3A", "#FBA83C",
            "#FBA63D", "#FBA23E", "#FA9E3F", "#FA9A41", "#FA9642", "#FA9343", "#F99044", "#F98C46", "#F98847",
            "#F98448", "#F8814A", "#F87E4A", "#F87A4C", "#F8764D", "#F7724F", "#F76F50", "#F76C51", "#F76852",
            "#F66453", "#F66055", "#F66055", "#F66055", "#F66055", "#F66055", "#F66055",
        };
        return std::vector<QString>(std::begin(table), std::end(table));
    }();
    return names;
}

QColor laserRingColourAt(int angle)
{
    // The picker's table: index 0 is the right end (180), 180 the left end (0), and its
    // last entries the few degrees left of the ring; further out keeps to the last one.
    const std::vector<QString>& names = laserRingColourNames();
    const int index = qBound(0, 180 - angle, static_cast<int>(names.size()) - 1);
    return QColor(names[static_cast<size_t>(index)]);
}

double spotlightAlpha(double angle) { return angle * kAlphaPerDegree; }

int ringAlpha(double angle) { return int(std::floor(spotlightAlpha(angle) + 0.5)); }

double ringZoom(double angle) { return angle * (1.0 / 90) + 1; }

double zoomForAngle(int angle)
{
    const double zoom = QString::number(ringZoom(angle), 'f', 1).toDouble();
    if (zoom >= kMaxZoom)
        return kMaxZoom;
    if (zoom < kMinZoom)
        return kMinZoom;
    return zoom;
}
