#pragma once

#include <QSlider>

// The settings page's slider: the styled toolkit slider with a white "-" at its left end and
// a "+" at its right end.
class FSlider : public QSlider
{
    Q_OBJECT

public:
    explicit FSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
