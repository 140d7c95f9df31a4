// The guided tour end to end: the application itself, started for the first time (no
// settings) on the virtual pen, seen from outside through the X server. The tour opens by
// itself; the pen's page-down key takes it full screen and the pen picture slides up; the
// pen's buttons walk it to its last page, whose replay picture brings back the intro
// window; the close cross ends it and counts it as seen.

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cmath>

#include "resources/VornResources.h"
#include "tests/effects/DesktopInput.h"
#include "tests/testlib/EndProcess.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/VirtualPen.h"
#include "tests/testlib/WidgetTestMain.h"

namespace {

int part(double fraction, int length) { return int(std::lround(fraction * length)); }

// The tour window as the X server has it: shown or not, and where.
struct TourWindow
{
    bool shown = false;
    QRect geometry;
};

QString windowName(Display* display, Window window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString name;
    if (XGetWindowProperty(display, window, netWmName, 0, 256, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
    }
    return name;
}

TourWindow findTour()
{
    TourWindow found;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            if (windowName(display, children[i]) != QStringLiteral("功能导览"))
                continue;
            found.shown = true;
            found.geometry = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
        }
        XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

bool pen(const QString& line)
{
    QString reply;
    const bool ok = VirtualPen::command(line, &reply);
    if (!ok)
        qWarning("vornpen %s: %s", qPrintable(line), qPrintable(reply));
    return ok;
}

// The topmost row in the screen's middle column that differs from the window's
// background above the pen, or -1 when the column is all background.
int penTop(const QImage& screen)
{
    const int x = screen.width() / 2;
    const QRgb background = screen.pixel(x, 2);
    for (int y = 3; y < screen.height(); ++y) {
        const QRgb c = screen.pixel(x, y);
        if (qAbs(qRed(c) - qRed(background)) + qAbs(qGreen(c) - qGreen(background)) + qAbs(qBlue(c) - qBlue(background))
            > 30)
            return y;
    }
    return -1;
}

// Rows of the screen's middle column in the blue of a lit key: the lit page-down key
// spans some 50 to 100 of them on the full-screen pen, the plain pen's blue rim and light
// fewer than 10.
int litRows(const QImage& screen)
{
    const int x = screen.width() / 2;
    int rows = 0;
    for (int y = 0; y < screen.height(); ++y) {
        const QRgb c = screen.pixel(x, y);
        if (qBlue(c) - qRed(c) > 100)
            ++rows;
    }
    return rows;
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestTourOnPen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void walkThroughTheTour();

private:
    QProcess app;
};

void TestTourOnPen::initTestCase()
{
    vornInitResources();
    QVERIFY(!QFile::exists(QSettings().fileName()));
    QVERIFY(startAppOnPen(app));
    QTRY_VERIFY_WITH_TIMEOUT(!VirtualPen::frames().isEmpty(), 20000);
}

void TestTourOnPen::cleanupTestCase() { endProcess(app); }

void TestTourOnPen::walkThroughTheTour()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QCOMPARE(screen, QSize(1920, 1080));
    const QRect intro(421, 238, 1079, 605);

    // A first start: the tour opens by itself in the intro window, with the receiver
    // page until a pen comes on line.
    QTRY_VERIFY_WITH_TIMEOUT(findTour().shown, 20000);
    QCOMPARE(findTour().geometry, intro);
    QVERIFY(pen(QStringLiteral("online 1")));

    // Page down does nothing during the logo and the model page; on the start page it
    // takes the tour full screen.
    bool fullScreen = false;
    // Each press gets time to take effect: a press sent while the last one is still on its
    // way would move a loaded machine's tour on past the slide.
    for (int tries = 0; tries < 20 && !fullScreen; ++tries) {
        QVERIFY(pen(QStringLiteral("press pagedown")));
        fullScreen = QTest::qWaitFor([&] { return findTour().geometry == QRect(QPoint(0, 0), screen); }, 1500);
    }
    QVERIFY(fullScreen);

    // The pen slides up to round(0.1315 x 1080) = 142, its picture's top edge there or a
    // little lower where the picture leaves a margin.
    // Waited for with qWaitFor, which stops at the first success: the QTRY macros evaluate
    // a condition once more after it held, and those two further grabs of a page that
    // repaints every blink failed a pen already seen at rest.
    QList<int> tops;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const int top = penTop(grabScreen());
            if (top >= 0 && (tops.isEmpty() || tops.last() != top))
                tops << top;
            return tops.size() >= 3 && tops.last() <= 142 + 30;
        },
        20000));
    // At rest the next page asks for its key: the pen's page-down key lights up, which it
    // never does while the pen slides, and the tour takes no key before. Two grabs alike
    // are no sign of rest: on a loaded machine the pen moves one row every 10 ms or later.
    int rest = -1;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QImage shot = grabScreen();
            rest = penTop(shot);
            return litRows(shot) >= 40;
        },
        20000));
    QVERIFY(rest <= 142 + 30);
    if (tops.last() != rest)
        tops << rest;
    for (int i = 1; i < tops.size(); ++i)
        QVERIFY2(tops.at(i) < tops.at(i - 1), qPrintable(QString::number(tops.at(i))));
    QVERIFY(rest >= 142);

    // The pen's buttons, page by page, each as the page asks.
    const QStringList steps {
        "press pagedown",         // next page
        "press pageup",           // previous page
        "press laser --hold 100", // laser
        "send BA A4 F1 00 00 01 00",
        "aperture 0",
        "send BA A4 F1 00 00 00 00", // shrink
        "send BA A4 F1 00 00 01 00",
        "aperture 1",
        "send BA A4 F1 00 00 00 00", // enlarge
        "press double",              // to the spotlight
        "press laser --hold 100",    // spotlight
        "press double",              // to the magnifier
        "press laser --hold 100",    // magnifier
        "press pagedown",            // magnifier, next page
        "press erase",               // the keys
    };
    for (const QString& step : steps)
        QVERIFY(pen(step));

    // The last page's replay picture: x = 960 + 177/2 + round(0.023 x 1920), its top
    // round(0.162 x 1080) below the third line of text (26 px font) that starts at
    // round(0.444 x 1080). A click there brings the intro window back; only the last
    // page has it.
    QFont font(
        QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(QStringLiteral(":/PingFangSC.ttf")))
            .value(0));
    font.setPixelSize(26);
    const int lineHeight = QFontMetrics(font).height();
    const int encoreTop = part(0.444, 1080) + part(0.035, 1080) + 2 * lineHeight + part(0.162, 1080);
    const QPoint encore(960 + 177 / 2 + part(0.023, 1920) + 142 / 2, encoreTop + 38 / 2);
    QTRY_VERIFY_WITH_TIMEOUT((clickAt(encore, 1), findTour().geometry == intro), 20000);

    // The cross ends the tour, and counts it as seen.
    QVERIFY(clickAt(intro.topRight() + QPoint(-34 + 1, 34), 1));
    QTRY_VERIFY_WITH_TIMEOUT(!findTour().shown, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(QSettings().value(QStringLiteral("TUTORIALS/Count")).toInt(), 1, 10000);
}

int main(int argc, char** argv)
{
    return runWithWidgets(argc, argv, [] { return static_cast<QObject*>(new TestTourOnPen); });
}

#include "TestTourOnPen.moc"
