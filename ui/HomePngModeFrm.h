#pragma once

#include <QColor>
#include <QWidget>

struct HomePngModeFrmPrivate;

// The live preview of the effect settings: a landscape picture with a miniature of the chosen
// effect at its centre (0 laser dot, 1 darkened background with a lit circle, 2 lens; other
// modes show the plain picture), drawn at an eighth of the effect's real size.
class HomePngModeFrm : public QWidget
{
    Q_OBJECT

public:
    explicit HomePngModeFrm(QWidget* parent = nullptr);
    ~HomePngModeFrm() override;

    void setMode(int mode);
    // size is the effect's real diameter in pixels; the miniature is an eighth of it, at least 10.
    void setPreviewSize(int size);
    void setAlpha(int alpha);
    void setMultiple(float multiple);
    void setCursorVisible(bool visible);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HomePngModeFrmPrivate* d;
};
