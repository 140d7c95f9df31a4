#pragma once

#include <QLabel>

// The pen's battery indicator on the home page: a label that shows one of seven
// pictures, levels 0 to 5 and 6 for charging. It styles itself, so the application style
// sheet's rules for labels do not reach its picture.
class BatteryFrm : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

    // Levels below 0 show level 0, levels above 6 the charging picture.
    void setLevel(int level);
};
