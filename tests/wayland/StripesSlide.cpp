// A slide for the overlays to cover on a Wayland desktop: a full-screen window of vertical
// stripes 10 px wide, light first, so that every pixel's colour is known and the magnifier
// can be told from the bare desktop. Its app id is "slideN"; each key it gets is written
// to standard output by name, one a line ("PgDown").
//   stripes-slide N DARK   (DARK as #rrggbb, the colour of the dark stripes)
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <QWindow>
#include <cstdio>

namespace {

class Stripes : public QWidget
{
public:
    explicit Stripes(const QColor& darkStripe)
        : dark(darkStripe)
    { }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        printf("%s\n", qPrintable(QKeySequence(event->key()).toString()));
        fflush(stdout);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 10)
            painter.fillRect(x, 0, 10, height(), (x / 10) % 2 ? dark : QColor(230, 230, 230));
    }

private:
    QColor dark;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3 || !QColor::isValidColor(QString::fromLatin1(argv[2]))) {
        fprintf(stderr, "usage: stripes-slide N #rrggbb\n");
        return 2;
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("slide%1").arg(QString::fromLatin1(argv[1])));
    Stripes slide(QColor(QString::fromLatin1(argv[2])));
    // Full screen on output N.
    slide.winId();
    if (QScreen* screen = QGuiApplication::screens().value(QString::fromLatin1(argv[1]).toInt()))
        slide.windowHandle()->setScreen(screen);
    slide.showFullScreen();
    return app.exec();
}
