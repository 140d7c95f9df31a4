// A window of one colour until it is ended, for the tests on sway: solid-window #rrggbb.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class SolidWindow : public QRasterWindow
{
public:
    explicit SolidWindow(const QColor& fill)
        : colour(fill)
    { }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), colour); }

private:
    QColor colour;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QColor colour(app.arguments().value(1));
    if (!colour.isValid())
        return 2;
    SolidWindow window(colour);
    window.resize(400, 300);
    window.show();
    return app.exec();
}
