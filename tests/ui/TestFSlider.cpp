// The settings page's slider on a real window under the application's style sheet: its size
// and look, the white "-" and "+" at its ends, and that it still slides like the toolkit's.

#include "resources/VornResources.h"
#include "ui/FSlider.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <memory>

namespace {

QString appStyle()
{
    QFile file(":/CSS/AppStyle.css");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Mostly white: the marks, the handle.
bool whitish(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }

} // namespace

class TestFSlider : public QObject
{
    Q_OBJECT

    // A styled page holding one slider of the given kind, as the settings page does.
    struct Page
    {
        QWidget window;
        QSlider* slider = nullptr;
    };
    std::unique_ptr<Page> page;

    template <typename Slider>
    QSlider* shown(int minimum, int maximum, int value)
    {
        page = std::make_unique<Page>();
        page->window.setStyleSheet(appStyle());
        auto* layout = new QHBoxLayout(&page->window);
        page->slider = new Slider(Qt::Horizontal, nullptr);
        layout->addWidget(page->slider);
        layout->addStretch();
        page->slider->setRange(minimum, maximum);
        page->slider->setSingleStep(10);
        page->slider->setValue(value);
        page->window.resize(300, 60);
        page->window.show();
        if (!QTest::qWaitForWindowExposed(&page->window))
            return nullptr;
        return page->slider;
    }

    QImage picture(QSlider* s) { return s->grab().toImage().convertToFormat(QImage::Format_RGB32); }

private slots:
    void initTestCase()
    {
        vornInitResources();
        QVERIFY(appStyle().contains("QSlider::handle:horizontal"));
    }
    void cleanup() { page.reset(); }

    void construction()
    {
        QWidget parent;
        FSlider slider(Qt::Horizontal, &parent);
        QCOMPARE(slider.orientation(), Qt::Horizontal);
        QCOMPARE(slider.parentWidget(), &parent);
        QCOMPARE(slider.tickPosition(), QSlider::NoTicks);
    }

    // The style sheet's colours: blue left of the handle, light blue right of it.
    void styledLook()
    {
        QSlider* s = shown<FSlider>(10, 800, 400);
        QVERIFY(s);
        QCOMPARE(s->height(), 10);
        const QImage image = picture(s);
        image.save(qEnvironmentVariable("VORN_TEST_HOME") + "/slider.png");
        const int mid = s->height() / 2;
        const int handle = QStyle::sliderPositionFromValue(10, 800, 400, s->width());
        QCOMPARE(image.pixelColor(handle / 2, mid), QColor("#5386d9"));
        QCOMPARE(image.pixelColor((handle + s->width()) / 2, mid), QColor("#B2DEF7"));
        QVERIFY(whitish(image.pixelColor(handle, mid)) || whitish(image.pixelColor(handle - 5, mid))
                || whitish(image.pixelColor(handle + 5, mid)));
    }

    // Against the toolkit's own slider styled alike: only the ends differ, and whiter.
    void marksAtTheEnds_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("middle") << 400;
        QTest::newRow("near the left") << 200;
        QTest::newRow("near the right") << 600;
    }
    void marksAtTheEnds()
    {
        QFETCH(int, value);
        QSlider* f = shown<FSlider>(10, 800, value);
        QVERIFY(f);
        const QImage marked = picture(f);
        QSlider* q = shown<QSlider>(10, 800, value);
        QVERIFY(q);
        const QImage bare = picture(q);
        QCOMPARE(marked.size(), bare.size());

        int left = 0, right = 0;
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x) {
                const QColor a = marked.pixelColor(x, y), b = bare.pixelColor(x, y);
                if (a == b)
                    continue;
                QVERIFY2(x < 12 || x >= bare.width() - 12, qPrintable(QString("changed at %1,%2").arg(x).arg(y)));
                QVERIFY(a.lightness() >= b.lightness());
                (x < 12 ? left : right)++;
            }
        QVERIFY(left > 0);
        QVERIFY(right > left); // "+" has more ink than "-"
    }

    // It slides as the toolkit's slider does: keys step, dragging reaches the end.
    void slides()
    {
        QSlider* s = shown<FSlider>(10, 100, 50);
        QVERIFY(s);
        QSignalSpy values(s, &QSlider::valueChanged);
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Right);
        QCOMPARE(s->value(), 60);
        QTest::keyClick(s, Qt::Key_End);
        QCOMPARE(s->value(), 100);

        s->setValue(10);
        values.clear();
        QWindow* window = page->window.windowHandle();
        const QPoint handle = s->mapTo(&page->window, QPoint(4, s->height() / 2));
        const QPoint beyond = s->mapTo(&page->window, QPoint(s->width() + 40, s->height() / 2));
        QTest::mousePress(window, Qt::LeftButton, {}, handle);
        QTest::mouseMove(window, (handle + beyond) / 2);
        QTest::mouseMove(window, beyond);
        QTest::mouseRelease(window, Qt::LeftButton, {}, beyond);
        QTRY_COMPARE(s->value(), 100);
        QCOMPARE(values.last().at(0).toInt(), 100);
    }
};

QTEST_MAIN(TestFSlider)
#include "TestFSlider.moc"
