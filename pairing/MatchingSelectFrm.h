#pragma once

#include <QWidget>

struct MatchingSelectFrmPrivate;

// The first pairing page: the choice between Bluetooth and the USB receiver, each with
// its picture above its button.
class MatchingSelectFrm : public QWidget
{
    Q_OBJECT

public:
    explicit MatchingSelectFrm(QWidget* parent = nullptr);
    ~MatchingSelectFrm() override;

signals:
    void sigBluetoothButtonClicked();
    void sigUSBButtonClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MatchingSelectFrmPrivate* d;
};
