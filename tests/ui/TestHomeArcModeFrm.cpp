// The half-ring picker on a real window: clicks on its marks, drags around the ring, what it
// emits per mode, the laser colour under the knob (also for damaged stored angles) and where
// it paints the knob.

#include "resources/VornResources.h"
#include "ui/HomeArcModeFrm.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <memory>

namespace {

// Events with exact (also fractional) positions, delivered to the shown widget.
void send(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos.toPoint()), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}
void press(QWidget* w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    send(w, QEvent::MouseButtonPress, pos, button, button);
}
void move(QWidget* w, QPointF pos, Qt::MouseButtons held = Qt::LeftButton)
{
    send(w, QEvent::MouseMove, pos, Qt::NoButton, held);
}
void release(QWidget* w, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    send(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

const QPoint minusMark(39, 55);
const QPoint plusMark(111, 55);

QString argbName(const QColor& c) { return "#" + QString::number(c.rgba(), 16); }

} // namespace

class TestHomeArcModeFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<HomeArcModeFrm> picker;

    HomeArcModeFrm* shown(int mode, int angle)
    {
        picker = std::make_unique<HomeArcModeFrm>();
        picker->setMode(mode);
        picker->setAngle(angle);
        picker->show();
        if (!QTest::qWaitForWindowExposed(picker.get()))
            return nullptr;
        return picker.get();
    }

private slots:
    void initTestCase() { vornInitResources(); }
    void cleanup() { picker.reset(); }

    void fixedSizeAndStart()
    {
        QWidget page;
        HomeArcModeFrm p(&page);
        QVERIFY(!p.isWindow());
        QCOMPARE(p.size(), QSize(150, 62));
        QCOMPARE(p.minimumSize(), p.maximumSize());
        QCOMPARE(p.mode(), 0);
        QCOMPARE(p.angle(), 0.0);
    }

    void colourUnderKnob_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("name");
        QTest::newRow("right end") << 180 << "#fff2043a";
        QTest::newRow("one left of it") << 179 << "#fff0043f";
        QTest::newRow("top") << 90 << "#ff33bdac";
        QTest::newRow("left end") << 0 << "#fff66453";
        QTest::newRow("above the ring") << 200 << "#fff2043a";
        QTest::newRow("left of the ring") << -5 << "#fff66055";
        QTest::newRow("table's last entry") << -6 << "#fff66055";
        QTest::newRow("past the table") << -7 << "#fff66055";
        QTest::newRow("far past the table") << -100000 << "#fff66055";
        QTest::newRow("smallest integer") << INT_MIN << "#fff66055";
        QTest::newRow("largest integer") << INT_MAX << "#fff2043a";
    }
    void colourUnderKnob()
    {
        QFETCH(int, angle);
        QFETCH(QString, name);
        HomeArcModeFrm p;
        p.setAngle(angle);
        QCOMPARE(argbName(p.currentColor()), name);
    }

    void setAngleLimits_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<double>("kept");
        QTest::newRow("179 kept") << 179 << 179.0;
        QTest::newRow("180 kept") << 180 << 180.0;
        QTest::newRow("200 lowered") << 200 << 180.0;
        QTest::newRow("0 kept") << 0 << 0.0;
        QTest::newRow("no lower limit") << -5 << -5.0;
    }
    void setAngleLimits()
    {
        QFETCH(int, given);
        QFETCH(double, kept);
        HomeArcModeFrm p;
        QSignalSpy colours(&p, &HomeArcModeFrm::sigColor);
        p.setAngle(given);
        QCOMPARE(p.angle(), kept);
        QCOMPARE(colours.count(), 0); // only the user's changes are reported
    }

    void valueText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("text");
        QTest::newRow("colour right end") << 0 << 180 << "100";
        QTest::newRow("colour left end") << 0 << 0 << "0";
        QTest::newRow("colour truncated") << 0 << 179 << "99";
        QTest::newRow("darkness below one step") << 1 << 1 << "0";
        QTest::newRow("darkness 145") << 1 << 145 << "80";
        QTest::newRow("zoom 90") << 2 << 90 << "2.0";
        QTest::newRow("zoom 180") << 2 << 180 << "3.0";
        QTest::newRow("zoom 0") << 2 << 0 << "1.0";
        QTest::newRow("zoom 100 one decimal") << 2 << 100 << "2.1";
        QTest::newRow("unknown mode as percent") << 5 << 90 << "50";
    }
    void valueText()
    {
        QFETCH(int, mode);
        QFETCH(int, angle);
        QFETCH(QString, text);
        HomeArcModeFrm p;
        p.setMode(mode);
        p.setAngle(angle);
        QCOMPARE(p.valueText(), text);
    }

    // Where a left press counts as "-" or "+": both edges of each 11 x 11 square included,
    // positions rounded to whole pixels first.
    void markBounds_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<double>("change");
        QTest::newRow("- top left corner") << QPointF(34, 50) << -4.5;
        QTest::newRow("- bottom right corner") << QPointF(44, 60) << -4.5;
        QTest::newRow("- left of it") << QPointF(33, 55) << 0.0;
        QTest::newRow("- right of it") << QPointF(45, 55) << 0.0;
        QTest::newRow("- above it") << QPointF(39, 49) << 0.0;
        QTest::newRow("- below it") << QPointF(39, 61) << 0.0;
        QTest::newRow("- rounded in") << QPointF(33.5, 49.6) << -4.5;
        QTest::newRow("- rounded out") << QPointF(44.5, 55) << 0.0;
        QTest::newRow("+ top left corner") << QPointF(106, 50) << 4.5;
        QTest::newRow("+ bottom right corner") << QPointF(116, 60) << 4.5;
        QTest::newRow("+ left of it") << QPointF(105, 55) << 0.0;
        QTest::newRow("+ right of it") << QPointF(117, 55) << 0.0;
        QTest::newRow("+ rounded in") << QPointF(116.4, 60.4) << 4.5;
        QTest::newRow("between the marks") << QPointF(75, 55) << 0.0;
    }
    void markBounds()
    {
        QFETCH(QPointF, at);
        QFETCH(double, change);
        auto* p = shown(0, 90);
        QVERIFY(p);
        QSignalSpy colours(p, &HomeArcModeFrm::sigColor);
        press(p, at);
        QCOMPARE(p->angle(), 90 + change);
        QCOMPARE(colours.count(), change == 0 ? 0 : 1);
    }

    // Presses on the marks: the step per mode, the ends, and what each mode reports; the
    // release always asks to store the truncated angle.
    void markPresses_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("presses");
        QTest::addColumn<double>("angle");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("colour + stops at 180") << 0 << 178 << "+" << 180.0 << QVariant(QColor("#F2043A"));
        QTest::newRow("colour - stops at 0") << 0 << 3 << "-" << 0.0 << QVariant(QColor("#F66453"));
        QTest::newRow("colour half step") << 0 << 90 << "+" << 94.5 << QVariant(QColor("#2CAEB8"));
        QTest::newRow("- from below 0 lifts to 0") << 0 << -5 << "-" << 0.0 << QVariant(QColor("#F66453"));
        QTest::newRow("darkness to 255") << 1 << 176 << "+" << 180.0 << QVariant(255);
        QTest::newRow("darkness to 0") << 1 << 4 << "-" << 0.0 << QVariant(0);
        QTest::newRow("darkness rounded") << 1 << 145 << "+" << 149.5 << QVariant(212);
        QTest::newRow("darkness half rounds up") << 1 << 18 << "+-" << 18.0 << QVariant(26);
        QTest::newRow("zoom step 9") << 2 << 90 << "+" << 99.0 << QVariant(float(99 / 90.0 + 1));
        QTest::newRow("zoom to 3") << 2 << 175 << "+" << 180.0 << QVariant(3.0f);
        QTest::newRow("zoom to 1") << 2 << 5 << "-" << 0.0 << QVariant(1.0f);
        QTest::newRow("colour end to end in 40") << 0 << 0 << QString(40, '+') << 180.0 << QVariant(QColor("#F2043A"));
        QTest::newRow("colour 39 not yet there") << 0 << 0 << QString(39, '+') << 175.5 << QVariant(QColor("#E80654"));
        QTest::newRow("zoom end to end in 20") << 2 << 0 << QString(20, '+') << 180.0 << QVariant(3.0f);
        QTest::newRow("zoom 19 not yet there") << 2 << 0 << QString(19, '+') << 171.0 << QVariant(2.9f);
        QTest::newRow("unknown mode moves silently") << 3 << 90 << "+" << 94.5 << QVariant();
    }
    void markPresses()
    {
        QFETCH(int, mode);
        QFETCH(int, start);
        QFETCH(QString, presses);
        QFETCH(double, angle);
        QFETCH(QVariant, value);
        auto* p = shown(mode, start);
        QVERIFY(p);
        QSignalSpy colours(p, &HomeArcModeFrm::sigColor);
        QSignalSpy alphas(p, &HomeArcModeFrm::sigAlpha);
        QSignalSpy multiples(p, &HomeArcModeFrm::sigMultiple);
        QSignalSpy writes(p, &HomeArcModeFrm::sigWriteAngle);
        for (const QChar c : presses) {
            const QPoint at = c == '+' ? plusMark : minusMark;
            press(p, at);
            release(p, at);
        }
        QCOMPARE(p->angle(), angle);
        QCOMPARE(writes.count(), presses.size());
        QCOMPARE(writes.last().at(0).toInt(), mode);
        QCOMPARE(writes.last().at(1).toInt(), int(angle));

        const int emitted = colours.count() + alphas.count() + multiples.count();
        if (!value.isValid()) {
            QCOMPARE(emitted, 0);
            return;
        }
        QCOMPARE(emitted, presses.size());
        if (mode == 0)
            QCOMPARE(colours.last().at(0).value<QColor>(), value.value<QColor>());
        else if (mode == 1)
            QCOMPARE(alphas.last().at(0).toInt(), value.toInt());
        else
            QCOMPARE(multiples.last().at(0).toFloat(), value.toFloat());
    }

    // Dragging: the angle is the direction from the bottom centre (75, 62) to the pointer.
    void drag_data()
    {
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<double>("angle");
        QTest::newRow("left on the bottom edge") << QPointF(27, 62) << 0.0;
        QTest::newRow("straight above") << QPointF(75, 14) << 90.0;
        QTest::newRow("right on the bottom edge") << QPointF(123, 62) << 180.0;
        QTest::newRow("upper left") << QPointF(27, 14) << 45.0;
        QTest::newRow("upper right") << QPointF(123, 14) << 135.0;
        QTest::newRow("far corner outside") << QPointF(-75, -88) << 45.0;
        QTest::newRow("the centre itself") << QPointF(75, 62) << 0.0;
        QTest::newRow("rounded to whole pixels") << QPointF(74.6, 13.6) << 90.0;
        QTest::newRow("just below the edge") << QPointF(30, 63) << 100.0;
        QTest::newRow("far below") << QPointF(120, 200) << 100.0;
        QTest::newRow("rounded below") << QPointF(30, 62.5) << 100.0;
    }
    void drag()
    {
        QFETCH(QPointF, to);
        QFETCH(double, angle);
        auto* p = shown(1, 100);
        QVERIFY(p);
        QSignalSpy alphas(p, &HomeArcModeFrm::sigAlpha);
        QSignalSpy writes(p, &HomeArcModeFrm::sigWriteAngle);
        press(p, QPointF(75, 20));
        QCOMPARE(p->angle(), 100.0);
        move(p, to);
        QVERIFY(std::abs(p->angle() - angle) < 1e-9);
        QCOMPARE(alphas.count(), angle == 100.0 ? 0 : 1);
        if (!alphas.isEmpty())
            QCOMPARE(alphas.last().at(0).toInt(), int(std::floor(angle * 255 / 180 + 0.5)));
        release(p, to);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.last().at(0).toInt(), 1);
        QCOMPARE(writes.last().at(1).toInt(), int(angle));
    }

    void sweepLeftToRight()
    {
        auto* p = shown(0, 0);
        QVERIFY(p);
        QSignalSpy colours(p, &HomeArcModeFrm::sigColor);
        press(p, QPointF(0, 61));
        double last = -1;
        for (int x = 0; x <= 150; x += 5) {
            move(p, QPointF(x, 61));
            QVERIFY2(p->angle() > last, qPrintable(QString("at x %1").arg(x)));
            last = p->angle();
        }
        QVERIFY(p->angle() > 178);
        move(p, QPointF(150, 62));
        QCOMPARE(p->angle(), 180.0);
        QCOMPARE(colours.last().at(0).value<QColor>(), QColor("#F2043A"));
        QCOMPARE(colours.first().at(0).value<QColor>(), QColor("#F66453"));
    }

    // Only a left press held down drags; a plain click stores the unchanged angle.
    void noDrag_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("move without a press") << 0;
        QTest::newRow("move after the release") << 1;
        QTest::newRow("right button held") << 2;
        QTest::newRow("plain click on the ring") << 3;
    }
    void noDrag()
    {
        QFETCH(int, how);
        auto* p = shown(2, 60);
        QVERIFY(p);
        QSignalSpy multiples(p, &HomeArcModeFrm::sigMultiple);
        QSignalSpy writes(p, &HomeArcModeFrm::sigWriteAngle);
        const QPointF ring(75, 14);
        switch (how) {
        case 0: move(p, ring, Qt::NoButton); break;
        case 1:
            press(p, ring);
            release(p, ring);
            move(p, QPointF(123, 62));
            break;
        case 2:
            press(p, ring, Qt::RightButton);
            move(p, QPointF(123, 62), Qt::RightButton);
            release(p, QPointF(123, 62), Qt::RightButton); // any release stores the angle
            break;
        case 3:
            press(p, ring);
            release(p, ring);
            break;
        }
        QCOMPARE(p->angle(), 60.0);
        QCOMPARE(multiples.count(), 0);
        QCOMPARE(writes.count(), how == 0 ? 0 : 1);
        if (how != 0)
            QCOMPARE(writes.last(), (QList<QVariant> { 2, 60 }));
    }

    // Through the window system: the picker inside a page gets the click on its "+" mark.
    void clickInsideAPage()
    {
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* p = new HomeArcModeFrm;
        layout->addWidget(p);
        p->setMode(2);
        p->setAngle(90);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QSignalSpy multiples(p, &HomeArcModeFrm::sigMultiple);
        QSignalSpy writes(p, &HomeArcModeFrm::sigWriteAngle);
        QTest::mouseClick(page.windowHandle(), Qt::LeftButton, {}, p->mapTo(&page, plusMark));
        QTRY_COMPARE(writes.count(), 1);
        QCOMPARE(multiples.count(), 1);
        QCOMPARE(p->angle(), 99.0);
        QCOMPARE(writes.last(), (QList<QVariant> { 2, 99 }));
    }

    // The white knob lies on the ring where the angle says, not elsewhere on it.
    void knobPainted_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPoint>("knob");
        QTest::newRow("left end") << 0 << QPoint(26, 56);
        QTest::newRow("top") << 90 << QPoint(75, 8);
        QTest::newRow("right end") << 180 << QPoint(123, 57);
    }
    void knobPainted()
    {
        QFETCH(int, angle);
        QFETCH(QPoint, knob);
        auto* p = shown(0, angle);
        QVERIFY(p);
        const QImage image = p->grab().toImage();
        const auto white = [&](QPoint at) {
            const QColor c = image.pixelColor(at);
            return c.red() > 245 && c.green() > 245 && c.blue() > 245;
        };
        QVERIFY(white(knob));
        for (const QPoint other : { QPoint(26, 56), QPoint(75, 8), QPoint(123, 57) })
            if (other != knob)
                QVERIFY2(!white(other), qPrintable(QString("%1,%2").arg(other.x()).arg(other.y())));
    }

    // The ring's colours per mode, looked at away from the knob.
    void ringPainted_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("colour") << 0;
        QTest::newRow("darkness") << 1;
        QTest::newRow("zoom") << 2;
    }
    void ringPainted()
    {
        QFETCH(int, mode);
        auto* p = shown(mode, 0);
        QVERIFY(p);
        const QImage image = p->grab().toImage();
        QImage(image).save(qEnvironmentVariable("VORN_TEST_HOME") + QString("/picker-mode%1.png").arg(mode));
        const QColor top = image.pixelColor(75, 9), right = image.pixelColor(123, 57);
        switch (mode) {
        case 0: // crimson at the right end, blue to cyan on top
            QVERIFY(right.red() > 200 && right.green() < 60);
            QVERIFY(top.blue() > 150 && top.red() < 100);
            break;
        case 1: // grey throughout, dark at the right end and lighter towards the left
            QVERIFY(std::abs(top.red() - top.blue()) <= 2 && std::abs(right.red() - right.green()) <= 2);
            QVERIFY(right.red() < 80);
            QVERIFY(top.red() > right.red());
            break;
        case 2: // light blue at the right end, darker blue on top
            QVERIFY(right.blue() > right.red() && top.blue() > top.red());
            QVERIFY(top.red() < right.red());
            break;
        }
    }
};

QTEST_MAIN(TestHomeArcModeFrm)
#include "TestHomeArcModeFrm.moc"
