#pragma once

#include <QSize>
#include <QWidget>

struct FunctionNavigationFrmPrivate;

// The guided tour: a window of its own that walks through the pen's buttons.
//
// Not yet built: the tour itself (logo, pages, pen connections); the window exists and
// keeps the sizes it is given.
class FunctionNavigationFrm : public QWidget
{
    Q_OBJECT

public:
    explicit FunctionNavigationFrm(QWidget* parent = nullptr);
    ~FunctionNavigationFrm() override;

    // The primary screen's size, given once at start-up; the intro window takes a
    // fixed fraction of it.
    void setScreenSize(const QSize& size);
    QSize screenSize() const;
    QSize introSize() const;

private:
    FunctionNavigationFrmPrivate* d;
};
