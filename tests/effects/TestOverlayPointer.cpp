// Where the laser's dot goes when the pointer is known only from the overlay's own events,
// as on Wayland: the events the platform hands the overlay (enter, move) place it, the
// toolkit's idea of the pointer elsewhere does not; before any event since the overlay last
// showed there is no dot. Where
// the X server tells the pointer (the default here), the dot goes there as before.
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include "effects/DigitallaserFrm.h"
#include "effects/DigitallaserFrmPrivate.h"
#include "effects/OverlaySize.h"
#include "settings/ReadConfig.h"
#include "tests/testlib/WidgetTestMain.h"

namespace {

const QRgb kGreen = qRgb(0, 0xc0, 0);

// The dot's centre lies 5 pixels right of and below the pointer (its picture's margin).
bool dotAt(QWidget* overlay, const QPoint& pointer)
{
    const QImage picture = overlay->grab().toImage();
    const QRgb seen = picture.pixel(pointer + QPoint(5, 5));
    return qAbs(qGreen(seen) - qGreen(kGreen)) <= 3 && qRed(seen) <= 3 && qBlue(seen) <= 3;
}

} // namespace

class TestOverlayPointer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void ownEventsPlaceTheDot();
    void elsewhereTheToolkitsPointer();

private:
    DigitallaserFrm* laser = nullptr;
};

void TestOverlayPointer::initTestCase()
{
    LaserConfig& settings = ReadConfig::instance()->digitalLaser();
    settings.size = 40;
    settings.cursor = false;
    settings.colorName = QStringLiteral("#ff00c000");
    laser = new DigitallaserFrm;
    sizeToPrimary(laser, QGuiApplication::primaryScreen()->geometry().size());
    laser->resizeView();
}

void TestOverlayPointer::cleanup()
{
    laser->slotRunImageTool(false);
    QVERIFY(laser->isHidden());
}

void TestOverlayPointer::ownEventsPlaceTheDot()
{
    LightTypeBase::setPointerFromOwnEvents(true);
    QCursor::setPos(900, 700);
    laser->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(laser));
    // Nothing told yet: no dot, wherever the toolkit believes the pointer is.
    QVERIFY(!laser->record()->picture.isShowing());

    QWindow* window = laser->windowHandle();
    QWindowSystemInterface::handleEnterEvent(window, QPointF(200, 150), QPointF(200, 150));
    QWindowSystemInterface::flushWindowSystemEvents();
    QVERIFY(laser->record()->picture.isShowing());
    QVERIFY(dotAt(laser, QPoint(200, 150)));

    QWindowSystemInterface::handleMouseEvent(window, QPointF(400, 300), QPointF(400, 300), Qt::NoButton, Qt::NoButton,
                                             QEvent::MouseMove);
    QWindowSystemInterface::flushWindowSystemEvents();
    QVERIFY(dotAt(laser, QPoint(400, 300)));
    QVERIFY(!dotAt(laser, QPoint(200, 150)));

    // A size step redraws the dot where the overlay last saw the pointer.
    QCursor::setPos(900, 700);
    laser->adjustAperture(1);
    QVERIFY(dotAt(laser, QPoint(400, 300)));
    QVERIFY(!dotAt(laser, QPoint(900, 700)));

    // Shown again, it waits for the pointer anew: while the overlay was away the pointer
    // moved unseen.
    laser->slotRunImageTool(false);
    laser->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(laser));
    QVERIFY(!laser->record()->picture.isShowing());
    // The compositor tells of the pointer on the surface it has mapped by an enter first.
    QWindowSystemInterface::handleEnterEvent(window, QPointF(700, 100), QPointF(700, 100));
    QWindowSystemInterface::flushWindowSystemEvents();
    QVERIFY(dotAt(laser, QPoint(700, 100)));
}

void TestOverlayPointer::elsewhereTheToolkitsPointer()
{
    LightTypeBase::setPointerFromOwnEvents(false);
    QCursor::setPos(600, 500);
    laser->slotRunImageTool(true);
    QVERIFY(QTest::qWaitForWindowExposed(laser));
    QVERIFY(dotAt(laser, QPoint(600, 500)));
}

int main(int argc, char** argv)
{
    return runWithWidgets(argc, argv, [] { return static_cast<QObject*>(new TestOverlayPointer); });
}

#include "TestOverlayPointer.moc"
