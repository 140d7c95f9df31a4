#include "ui/FSlider.h"

#include <QPainter>

FSlider::FSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{ }

void FSlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);

    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("-"));
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("+"));
}
