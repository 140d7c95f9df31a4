#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

struct HomeArcModeFrmPrivate;

// The half-ring picker of the effect settings: a white knob on a 0 (left) to 180 (right)
// degree arc, "-" and "+" marks at its ends and the value under it. Its mode says what the
// angle means: 0 the laser colour, 1 the spotlight's background alpha, 2 the magnifier's
// zoom. It only reports; storing the angle is the page's business.
class HomeArcModeFrm : public QWidget
{
    Q_OBJECT

public:
    explicit HomeArcModeFrm(QWidget* parent = nullptr);
    ~HomeArcModeFrm() override;

    // Takes effect with the next setAngle, which repaints.
    void setMode(int mode);
    // Values above 179 become 180; there is no lower limit.
    void setAngle(int angle);
    // The laser colour under the knob.
    QColor currentColor() const;

    int mode() const;
    double angle() const;
    // The value written under the ring: the zoom with one decimal in mode 2, else 0 to 100.
    QString valueText() const;

signals:
    void sigColor(QColor color);
    void sigAlpha(int alpha);
    void sigMultiple(float multiple);
    // The user let go: store this (truncated) angle for this mode.
    void sigWriteAngle(int mode, int angle);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HomeArcModeFrmPrivate* d;
};
