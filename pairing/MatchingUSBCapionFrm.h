#pragma once

#include <QWidget>

struct MatchingUSBCapionFrmPrivate;

// The receiver path's first page: plug the receiver in, switch the pen on, then go on to
// code matching.
class MatchingUSBCapionFrm : public QWidget
{
    Q_OBJECT

public:
    explicit MatchingUSBCapionFrm(QWidget* parent = nullptr);
    ~MatchingUSBCapionFrm() override;

signals:
    void sigRematchClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MatchingUSBCapionFrmPrivate* d;
};
