#pragma once

#include <QWidget>

struct HomeConfigFrmPrivate;

// The settings page.
class HomeConfigFrm : public QWidget
{
    Q_OBJECT

public:
    explicit HomeConfigFrm(QWidget* parent = nullptr);
    ~HomeConfigFrm() override;

private:
    HomeConfigFrmPrivate* d;
};
