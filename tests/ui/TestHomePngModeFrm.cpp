// The effect preview on a real window, judged by its pixels: the miniature's size for each
// effect, the spotlight's darkness (never fully opaque), the lens's enlargement, the cursor
// arrow and its pictures.

#include "resources/VornResources.h"
#include "ui/HomePngModeFrm.h"

#include <QImage>
#include <QSet>
#include <QTest>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int kCentreRow = 57;

using Setup = std::function<void(HomePngModeFrm&)>;

// Mean per-channel difference of two equally sized regions.
double meanDifference(const QImage& a, const QImage& b, const QRect& area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
        }
    return sum / (3.0 * area.width() * area.height());
}

// The longest run of pixels on the centre row for which the test holds.
int longestRun(const QImage& image, const std::function<bool(int x)>& holds)
{
    int best = 0, run = 0;
    for (int x = 0; x < image.width(); ++x) {
        run = holds(x) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

} // namespace

class TestHomePngModeFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<HomePngModeFrm> preview;
    QImage plain; // the picture alone, as the preview shows it with no effect

    QImage render(const Setup& setup)
    {
        preview = std::make_unique<HomePngModeFrm>();
        setup(*preview);
        preview->show();
        if (!QTest::qWaitForWindowExposed(preview.get()))
            return {};
        return preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        vornInitResources();
        plain = render([](HomePngModeFrm& p) { p.setMode(3); });
        QCOMPARE(plain.size(), QSize(200, 115));
    }
    void cleanup() { preview.reset(); }

    void pictures()
    {
        const QImage landscape(":/Images/ModelPng.png");
        QCOMPARE(landscape.size(), QSize(267, 150));
        QSet<QRgb> colours;
        for (int y = 0; y < landscape.height(); ++y)
            for (int x = 0; x < landscape.width(); ++x)
                colours.insert(landscape.pixel(x, y));
        QVERIFY2(colours.size() > 5000, "a photograph has many shades");
        // Stretched to the preview, the landscape fills it edge to edge.
        QCOMPARE(meanDifference(plain,
                                landscape.scaled(200, 115, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32),
                                plain.rect())
                     < 1.0,
                 true);

        const QImage arrow(":/Images/Cursor.png");
        QCOMPARE(arrow.size(), QSize(24, 24));
        QVERIFY(arrow.hasAlphaChannel());
        QCOMPARE(qAlpha(arrow.pixel(23, 0)), 0);
        QCOMPARE(qAlpha(arrow.pixel(0, 23)), 0);
        QCOMPARE(QColor(arrow.pixel(9, 13)), QColor(Qt::white)); // inside the arrow, near its tip
    }

    void fixedSize()
    {
        HomePngModeFrm p;
        QCOMPARE(p.size(), QSize(200, 115));
        QCOMPARE(p.minimumSize(), p.maximumSize());
    }

    // The miniature is an eighth of the effect's size, at least 10 pixels, for the dot and
    // the spotlight's hole alike.
    void previewSize_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("diameter");
        for (int mode : { 0, 1 }) {
            const char* effect = mode == 0 ? "dot" : "hole";
            QTest::addRow("%s by default", effect) << mode << INT_MIN << 50;
            QTest::addRow("%s 40 raised to 10", effect) << mode << 40 << 10;
            QTest::addRow("%s 0 raised to 10", effect) << mode << 0 << 10;
            QTest::addRow("%s negative raised to 10", effect) << mode << -400 << 10;
            QTest::addRow("%s 160", effect) << mode << 160 << 20;
            QTest::addRow("%s 410 (spotlight default)", effect) << mode << 410 << 51;
            QTest::addRow("%s 800", effect) << mode << 800 << 100;
        }
    }
    void previewSize()
    {
        QFETCH(int, mode);
        QFETCH(int, size);
        QFETCH(int, diameter);
        const QColor dot("#12fe34");
        const QImage image = render([&](HomePngModeFrm& p) {
            p.setMode(mode);
            p.setColor(dot);
            p.setAlpha(220);
            if (size != INT_MIN)
                p.setPreviewSize(size);
        });
        const int measured = longestRun(image, [&](int x) {
            const QColor c = image.pixelColor(x, kCentreRow);
            return mode == 0 ? c == dot : c == plain.pixelColor(x, kCentreRow);
        });
        // The antialiased rim takes a pixel at either end of the row.
        QVERIFY2(std::abs(measured - (diameter - 2)) <= 1, qPrintable(QString("measured %1").arg(measured)));
        // Centred: the middle of the widget is inside it.
        QCOMPARE(mode == 0 ? image.pixelColor(100, kCentreRow) == dot
                           : image.pixelColor(100, kCentreRow) == plain.pixelColor(100, kCentreRow),
                 true);
    }

    // Spotlight darkness: what each alpha draws like. Above 253 the layer stays at 254 so the
    // picture never vanishes; a negative alpha (from a damaged stored angle) draws as 0.
    void spotlightAlpha_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("drawnAs"); // -1: the plain picture
        QTest::newRow("255 as 254") << 255 << 254;
        QTest::newRow("300 as 254") << 300 << 254;
        QTest::newRow("0 undarkened") << 0 << -1;
        QTest::newRow("negative undarkened") << -7 << -1;
    }
    void spotlightAlpha()
    {
        QFETCH(int, alpha);
        QFETCH(int, drawnAs);
        const QImage image = render([&](HomePngModeFrm& p) {
            p.setMode(1);
            p.setAlpha(alpha);
        });
        const QImage expected = drawnAs < 0 ? plain : render([&](HomePngModeFrm& p) {
            p.setMode(1);
            p.setAlpha(drawnAs);
        });
        QCOMPARE(image, expected);
    }

    void spotlightDarkness()
    {
        // Next to 254, 253 is a different picture: the clamp starts exactly above 253.
        const QImage at253 = render([](HomePngModeFrm& p) {
            p.setMode(1);
            p.setAlpha(253);
        });
        const QImage at254 = render([](HomePngModeFrm& p) {
            p.setMode(1);
            p.setAlpha(254);
        });
        QVERIFY(at253 != at254);

        // Default 170: a third of the picture's light is left outside the hole.
        const QImage image = render([](HomePngModeFrm& p) { p.setMode(1); });
        const QColor sky = plain.pixelColor(10, 10), dimmed = image.pixelColor(10, 10);
        QVERIFY(std::abs(dimmed.blue() - sky.blue() * 85 / 255) <= 2);
        QVERIFY(std::abs(dimmed.red() - sky.red() * 85 / 255) <= 2);
        // At 254 a bright pixel keeps a trace of itself.
        QVERIFY(at254.pixelColor(10, 10).blue() >= 1);
    }

    // The lens shows the square behind it enlarged from its top-left corner; at 1.0 it shows
    // exactly the picture behind it, with a dark outline.
    void lens_data()
    {
        QTest::addColumn<float>("multiple");
        QTest::newRow("1.0") << 1.0f;
        QTest::newRow("2.0") << 2.0f;
        QTest::newRow("3.0") << 3.0f;
    }
    void lens()
    {
        QFETCH(float, multiple);
        const QImage image = render([&](HomePngModeFrm& p) {
            p.setMode(2);
            p.setPreviewSize(800); // 100 pixels: left 50, top 7
            p.setMultiple(multiple);
        });
        const QRect lens(50, 7, 100, 100);
        const QRect inside(lens.center() - QPoint(30, 30), QSize(60, 60));

        QImage enlarged = plain;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                enlarged.setPixelColor(x, y,
                                       plain.pixelColor(lens.left() + int((x - lens.left()) / multiple),
                                                        lens.top() + int((y - lens.top()) / multiple)));
        const double toEnlarged = meanDifference(image, enlarged, inside);
        if (multiple == 1.0f) {
            QCOMPARE(toEnlarged, 0.0);
        } else {
            QVERIFY2(toEnlarged < 6, qPrintable(QString::number(toEnlarged)));
            QVERIFY(meanDifference(image, plain, inside) > 2 * toEnlarged);
        }
        // Outside the lens nothing changes; its rim is darker than the picture.
        QCOMPARE(meanDifference(image, plain, QRect(0, 0, 45, 115)), 0.0);
        const QColor rim = image.pixelColor(lens.left(), lens.center().y());
        QVERIFY(rim.lightness() < plain.pixelColor(lens.left(), lens.center().y()).lightness());
    }

    // The arrow at (93, 53) for the three effects; nothing over the picture in other modes.
    void cursor_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("laser") << 0 << true;
        QTest::newRow("spotlight") << 1 << true;
        QTest::newRow("magnifier") << 2 << true;
        QTest::newRow("mode 3") << 3 << false;
        QTest::newRow("mode 9") << 9 << false;
    }
    void cursor()
    {
        QFETCH(int, mode);
        QFETCH(bool, drawn);
        const auto setup = [&](bool cursor) {
            return [=](HomePngModeFrm& p) {
                p.setMode(mode);
                p.setPreviewSize(80);
                p.setCursorVisible(cursor);
            };
        };
        const QImage with = render(setup(true));
        const QImage without = render(setup(false));
        const QRect arrow(93, 53, 24, 24);
        if (!drawn) {
            QCOMPARE(with, plain);
            return;
        }
        QCOMPARE(with.pixelColor(93 + 9, 53 + 13), QColor(Qt::white));
        QVERIFY(with.pixelColor(93 + 9, 53 + 13) != without.pixelColor(93 + 9, 53 + 13));
        // Only the arrow's square changes.
        QImage outside = with;
        QImage outsideWithout = without;
        for (QImage* i : { &outside, &outsideWithout })
            for (int y = arrow.top(); y <= arrow.bottom(); ++y)
                for (int x = arrow.left(); x <= arrow.right(); ++x)
                    i->setPixel(x, y, 0);
        QCOMPARE(outside, outsideWithout);
    }

    void eachEffect_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("laser") << 0;
        QTest::newRow("spotlight") << 1;
        QTest::newRow("magnifier") << 2;
    }
    // The page's defaults per effect (laser 400 red-ish, spotlight 410 at 205, magnifier 2.0),
    // pictured for a look by eye.
    void eachEffect()
    {
        QFETCH(int, mode);
        const QImage image = render([&](HomePngModeFrm& p) {
            p.setMode(mode);
            p.setCursorVisible(true);
            p.setColor(QColor("#fff2043a"));
            p.setAlpha(205);
            p.setMultiple(2.0f);
            p.setPreviewSize(mode == 1 ? 410 : 400);
        });
        QVERIFY(image != plain);
        image.save(qEnvironmentVariable("VORN_TEST_HOME") + QString("/preview-mode%1.png").arg(mode));
    }
};

QTEST_MAIN(TestHomePngModeFrm)
#include "TestHomePngModeFrm.moc"
