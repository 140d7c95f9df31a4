#include "ui/HomeArcModeFrm.h"

#include "effects/PickerAngle.h"
#include "ui/ColorRing.h"

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 150;
constexpr int kHeight = 62;
// Centre of the ring as painted, and of the circle the drag measures angles around.
constexpr int kRingCentreX = kWidth / 2;
constexpr int kRingCentreY = kHeight - 5;
constexpr int kRingRadius = 48;

// The clickable marks, in widget pixels, both edges included.
bool inMark(int x, int y, int left) { return x >= left && x <= left + 10 && y >= 50 && y <= 60; }

} // namespace

struct HomeArcModeFrmPrivate
{
    int mode = 0;
    double angle = 0.0;
    bool pressed = false;
    std::vector<QString> colorTable = laserRingColourNames();
    HomeArcModeFrm* owner = nullptr;

    // The zoom end to end in 20 presses, the other modes in 40.
    double step() const { return mode == 2 ? 9.0 : 4.5; }
    double zoom() const { return ringZoom(angle); }

    void emitValue()
    {
        switch (mode) {
        case 0: emit owner->sigColor(owner->currentColor()); break;
        case 1: emit owner->sigAlpha(ringAlpha(angle)); break;
        case 2: emit owner->sigMultiple(float(zoom())); break;
        default: break;
        }
        owner->update();
    }
};

HomeArcModeFrm::HomeArcModeFrm(QWidget* parent)
    : QWidget(parent)
    , d(new HomeArcModeFrmPrivate)
{
    d->owner = this;
    setFixedSize(kWidth, kHeight);
}

HomeArcModeFrm::~HomeArcModeFrm() { delete d; }

void HomeArcModeFrm::setMode(int mode) { d->mode = mode; }

void HomeArcModeFrm::setAngle(int angle)
{
    d->angle = angle <= 179 ? angle : 180;
    update();
}

QColor HomeArcModeFrm::currentColor() const
{
    const int t = int(d->angle); // toward zero
    // A damaged stored angle can lie further left than the table reaches: keep to its end.
    const int last = int(d->colorTable.size()) - 1;
    const int index = t >= 180 ? 0 : t <= 180 - last ? last : 180 - t;
    return QColor(d->colorTable[size_t(index)]);
}

int HomeArcModeFrm::mode() const { return d->mode; }

double HomeArcModeFrm::angle() const { return d->angle; }

QString HomeArcModeFrm::valueText() const
{
    if (d->mode == 2)
        return QString::number(d->zoom(), 'f', 1);
    return QString::number(int(d->angle / 1.8));
}

void HomeArcModeFrm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    d->pressed = true;
    if (inMark(x, y, 34)) {
        d->angle = std::max(d->angle - d->step(), 0.0);
        d->emitValue();
    } else if (inMark(x, y, 106)) {
        d->angle = std::min(d->angle + d->step(), 180.0);
        d->emitValue();
    }
    QWidget::mousePressEvent(event);
}

void HomeArcModeFrm::mouseReleaseEvent(QMouseEvent* event)
{
    d->pressed = false;
    emit sigWriteAngle(d->mode, int(d->angle));
    QWidget::mouseReleaseEvent(event);
}

void HomeArcModeFrm::mouseMoveEvent(QMouseEvent* event)
{
    if (d->pressed) {
        const int x = qRound(event->localPos().x());
        const int y = qRound(event->localPos().y());
        // Below the bottom edge the direction flips around the centre: ignore it.
        if (y <= height()) {
            d->angle = qRadiansToDegrees(std::atan2(double(height() - y), double(kRingCentreX - x)));
            d->emitValue();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void HomeArcModeFrm::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    painter.translate(kRingCentreX, kRingCentreY);
    const QRect ring(-kRingRadius, -kRingRadius, 2 * kRingRadius, 2 * kRingRadius);
    painter.setPen(QPen(QBrush(ringGradient(d->mode)), 6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(ring, 0, 180 * 16);

    // The knob lies on the ring's left end and turns clockwise with the angle.
    painter.save();
    painter.rotate(d->angle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(QPoint(-53, -5), QPoint(-44, 4)));
    painter.restore();

    painter.resetTransform();
    painter.translate(kRingCentreX, kHeight);
    painter.setPen(Qt::black);
    QFont markFont = font();
    markFont.setPointSize(14);
    markFont.setWeight(QFont::Bold);
    painter.setFont(markFont);
    painter.drawText(-43, 2, QStringLiteral("-"));
    painter.drawText(28, 2, QStringLiteral("+"));

    QFont valueFont = font();
    valueFont.setPointSize(9);
    valueFont.setWeight(QFont::Bold);
    painter.setFont(valueFont);
    const QString text = valueText();
    painter.drawText(-(QFontMetrics(valueFont).horizontalAdvance(text) / 2), -1, text);
    painter.end();

    QWidget::paintEvent(event);
}
