#pragma once

#include <QSize>
#include <QWidget>

struct FunctionNavigationFrmPrivate;

// The guided tour: a window of its own that plays the logo, names the pen on line and
// then, full screen, walks through the pen's buttons page by page. Each page waits for
// the pen event it describes; while a tour runs the window listens to the report
// decoder. Created once at start-up, hidden between tours.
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

    // Starts a tour at the logo, listening to the pen from now on; does nothing while one
    // runs.
    void startTour();
    // Every pen power event: the tour starts again at the logo (on) or shows how to plug
    // in the receiver (off), whether or not the window is shown.
    void setPenPower(bool on, int model);

    // The private record; tests and diagnostics read it.
    FunctionNavigationFrmPrivate* record() const { return d; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void slotApertureAdjustment(int direction);
    void slotTutorialsCode(int vKey);
    void slotLightKeyRelease();
    void slotDoubleClickOfLight();
    void slotCustomButton(int key, int state);
    void slotTimer();

private:
    void closeTour();
    void restartTour();

    friend struct FunctionNavigationFrmPrivate;
    FunctionNavigationFrmPrivate* d;
};
