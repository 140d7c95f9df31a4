#pragma once

#include <QWidget>

struct MatchingBTActionFrmPrivate;

// The Bluetooth path: how to put the pen into pairing mode, with its picture; the pen
// then pairs through the system's own Bluetooth settings.
class MatchingBTActionFrm : public QWidget
{
    Q_OBJECT

public:
    explicit MatchingBTActionFrm(QWidget* parent = nullptr);
    ~MatchingBTActionFrm() override;

signals:
    void sigPageUpButtonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MatchingBTActionFrmPrivate* d;
};
