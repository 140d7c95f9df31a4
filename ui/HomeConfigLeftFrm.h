#pragma once

#include <QColor>
#include <QWidget>

struct HomeConfigLeftFrmPrivate;

// The effect half of the settings page: a live preview, the cursor and keep-on switches,
// the size slider, the pen's mouse speed slider and the half-ring picker for the laser
// colour, the spotlight's darkness or the magnifier's zoom. Every change goes straight
// into the settings store's record of the current effect.
class HomeConfigLeftFrm : public QWidget
{
    Q_OBJECT

public:
    explicit HomeConfigLeftFrm(QWidget* parent = nullptr);
    ~HomeConfigLeftFrm() override;

    // speed is the pen's level, 1 to 10; the slider shows ten times it.
    void setMouseSpeed(int speed);
    // 0 laser, 1 spotlight, 2 magnifier: loads that effect's record into the controls.
    void showLightType(const int& type);

signals:
    void sigMouseValueChanged(int value);

private slots:
    void slotCursor(int state);
    void slotRetentionEffect(int state);
    void slotSizeSlider(int value);
    void slotColor(const QColor& color);
    void slotAlpha(int alpha);
    void slotMultiple(float multiple);
    void slotWriteAngle(int mode, int angle);

private:
    HomeConfigLeftFrmPrivate* d;
};
