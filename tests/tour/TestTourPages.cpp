// Every page of the guided tour on the screen of this test's X display (1920 x 1080 or
// 1366 x 768), in the running application: where the window stands and what it draws,
// each page saved as a picture of the whole screen ("<page>-<screen width>.png" in the
// test's home) for a look.

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QTest>

#include <cmath>

#include "app/Registry.h"
#include "tests/actions/DispatcherHarness.h"
#include "tests/actions/ManualTimerSource.h"
#include "tour/FunctionNavigationFrm.h"
#include "tour/FunctionNavigationFrmPrivate.h"

namespace {

int part(double fraction, int length) { return int(std::lround(fraction * length)); }

// Dark pixels (text) in the rectangle of image.
bool hasDarkPixels(const QImage& image, const QRect& rect)
{
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 80)
                return true;
    return false;
}

} // namespace

class TestTourPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void introWindowForTheScreen();
    void pages_data();
    void pages();

private:
    FunctionNavigationFrm* tour = nullptr;
    FunctionNavigationFrmPrivate* d = nullptr;
    std::unique_ptr<DispatcherHarness> harness;
    ManualTimerSource timers;
};

void TestTourPages::initTestCase()
{
    harness = std::make_unique<DispatcherHarness>();
    harness->reset();
    tour = functionNavigationFrm();
    d = tour->record();
    d->useTimer(timers.createTimer());
    if (!d->running)
        tour->startTour();
    QVERIFY(QTest::qWaitForWindowExposed(tour));
}

void TestTourPages::introWindowForTheScreen()
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QCOMPARE(tour->screenSize(), screen);
    // 1920 x 1080: 1079 x 605 at (421, 238); 1366 x 768: 768 x 430 at (299, 169).
    const QSize intro = screen.width() == 1920 ? QSize(1079, 605) : QSize(768, 430);
    QCOMPARE(tour->introSize(), intro);
    d->toIntroWindow();
    const QPoint at = screen.width() == 1920 ? QPoint(421, 238) : QPoint(299, 169);
    QCOMPARE(tour->geometry(), QRect(at, intro));
    QTRY_COMPARE(tour->windowHandle()->geometry(), QRect(at, intro));
}

void TestTourPages::pages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("penOn");
    // Where the page's first text line is, as fractions of the window (x, y baseline).
    QTest::addColumn<QPointF>("text");

    // Blinking pages are shown lit (the odd state of their pair).
    QTest::newRow("receiver") << "receiver" << -1 << false << QPointF(0.64, 0.429);
    QTest::newRow("logo") << "logo" << 255 << true << QPointF();
    QTest::newRow("model") << "model" << 1 << true << QPointF(0.62, 0.546);
    QTest::newRow("start") << "start" << 3 << true << QPointF(0.65, 0.655);
    QTest::newRow("slide") << "slide" << 4 << true << QPointF();
    QTest::newRow("next-page") << "next-page" << 7 << true << QPointF(0.58, 0.38);
    QTest::newRow("previous-page") << "previous-page" << 9 << true << QPointF(0.58, 0.446);
    QTest::newRow("laser") << "laser" << 11 << true << QPointF(0.098, 0.209);
    QTest::newRow("shrink") << "shrink" << 13 << true << QPointF(0.098, 0.209);
    QTest::newRow("enlarge") << "enlarge" << 15 << true << QPointF(0.098, 0.209);
    QTest::newRow("to-spotlight") << "to-spotlight" << 17 << true << QPointF(0.064, 0.209);
    QTest::newRow("spotlight") << "spotlight" << 19 << true << QPointF(0.098, 0.209);
    QTest::newRow("to-magnifier") << "to-magnifier" << 21 << true << QPointF(0.064, 0.209);
    QTest::newRow("magnifier") << "magnifier" << 23 << true << QPointF(0.098, 0.209);
    QTest::newRow("magnifier-next-page") << "magnifier-next-page" << 25 << true << QPointF(0.098, 0.36);
    QTest::newRow("keys") << "keys" << 27 << true << QPointF(0.29, 0.162);
    QTest::newRow("last") << "last" << 28 << true << QPointF(0.57, 0.444);
}

void TestTourPages::pages()
{
    QFETCH(QString, page);
    QFETCH(int, state);
    QFETCH(bool, penOn);
    QFETCH(QPointF, text);

    d->penOn = penOn;
    d->model = 1;
    // The receiver page, the logo, the model and start pages belong to the intro window.
    if (state > 3 && state != FunctionNavigationFrmPrivate::Logo) {
        tour->setFixedSize(tour->screenSize());
        tour->move(0, 0);
    } else {
        d->toIntroWindow();
    }
    d->logoLabel->hide();
    if (d->timer->isActive())
        d->timer->stop();
    d->state = state;
    if (state == FunctionNavigationFrmPrivate::Slide) {
        // Half way up.
        d->timer->start(10);
        d->counter = (tour->screenSize().height() - part(0.737, tour->screenSize().height())
                      - part(0.1315, tour->screenSize().height()))
            / 2;
    }
    if (state == FunctionNavigationFrmPrivate::Logo) {
        // The logo's last frame, where it rests for three seconds: played a hundred
        // times as fast to get there.
        d->logoLabel->show();
        d->logoMovie->setSpeed(10000);
        d->logoMovie->start();
        QTRY_VERIFY(d->timer->isActive());
        d->logoMovie->setSpeed(100);
        QVERIFY(!d->logoMovie->currentPixmap().isNull());
    }
    QTRY_COMPARE(tour->windowHandle()->geometry(), tour->geometry());
    tour->repaint();
    QGuiApplication::sync();
    QCOMPARE(d->state, state);

    const QImage window = tour->grab().toImage();
    if (!text.isNull()) {
        // A few lines' height below the first baseline and above it: some text is there.
        const QPoint baseline(int(text.x() * window.width()), int(text.y() * window.height()));
        QVERIFY2(hasDarkPixels(window, QRect(baseline - QPoint(0, 40), QSize(window.width() / 6, 60))),
                 qPrintable(page));
    }
    if (state == FunctionNavigationFrmPrivate::LastPage) {
        // The replay picture right of the pen; the close button's hit area one button-font
        // line high (8 px less from 1920 up), as wide as its text.
        const int W = tour->screenSize().width();
        const int x = W / 2 + part(0.092, W) / 2 + part(0.023, W);
        QCOMPARE(d->encoreRect.topLeft().x(), x);
        QCOMPARE(d->encoreRect.size(), QSize(142, 38));
        QFont buttonFont(tour->font());
        buttonFont.setPixelSize(W < 1920 ? 14 : 18);
        const QFontMetrics metrics(buttonFont, tour);
        const int t = W < 1920 ? metrics.height() : metrics.height() - 8;
        QCOMPARE(d->closeRect,
                 QRect(x + 142 + part(0.015, tour->screenSize().height()), d->encoreRect.y() + t,
                       metrics.horizontalAdvance(QCoreApplication::translate("TourPages", "关闭功能导览")), t));
    }

    const QString dir = QDir(qEnvironmentVariable("VORN_TEST_HOME")).filePath(QStringLiteral("tour"));
    QDir().mkpath(dir);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QVERIFY(screen.save(QStringLiteral("%1/%2-%3.png").arg(dir, page).arg(screen.width())));
}

int main(int argc, char** argv)
{
#ifdef VORN_TOUR_LANGUAGE
    // The desktop's language, which the application takes at start.
    qputenv("LANGUAGE", VORN_TOUR_LANGUAGE);
#endif
    return runWithApplication(argc, argv, [] { return static_cast<QObject*>(new TestTourPages); });
}

#include "TestTourPages.moc"
