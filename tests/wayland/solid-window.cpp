// A window of one colour until it is ended, for the tests on sway, with a square of another
// colour in its top-left corner when asked: solid-window #rrggbb [#rrggbb SIZE].
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class SolidWindow : public QRasterWindow
{
public:
    SolidWindow(const QColor& fill, const QColor& cornerFill, int cornerSize)
        : colour(fill)
        , corner(cornerFill)
        , side(cornerSize)
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), colour);
        if (corner.isValid())
            painter.fillRect(0, 0, side, side, corner);
    }

private:
    QColor colour;
    QColor corner;
    int side;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QColor colour(app.arguments().value(1));
    if (!colour.isValid())
        return 2;
    SolidWindow window(colour, QColor(app.arguments().value(2)), app.arguments().value(3).toInt());
    window.resize(400, 300);
    window.show();
    return app.exec();
}
