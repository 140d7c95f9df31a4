#pragma once

#include <QString>
#include <QWidget>

struct VornMainTitleFrmPrivate;

// The main window's dark title bar: the page's title at the left, the logo at the right.
// The window has no frame of its own, so dragging the title bar moves it.
class VornMainTitleFrm : public QWidget
{
    Q_OBJECT

public:
    explicit VornMainTitleFrm(QWidget* parent = nullptr);
    ~VornMainTitleFrm() override;

    void setTitleText(const QString& text);

    // The title of the pairing page, also shown for a pen model the program does not know.
    static QString pairingTitleText();
    // The pen's name for its model code 1 to 4, else the pairing title.
    static QString modelTitleText(int model);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    VornMainTitleFrmPrivate* d;
};
