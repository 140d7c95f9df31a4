// The magnifier with its desktop picture from a desktop portal (a stand-in on a bus of the
// test's own), as in a Wayland session: it shows once the picture has come, with the
// picture's pixels in its lens; switched off before, it never shows; and when the portal is
// missing, refuses or fails it stays off, says why once in the log and tells the user.
// Built with VORN_PORTAL_RATIO=2 it runs at a device-pixel ratio of 2 (QT_SCALE_FACTOR),
// where the picture is kept at the screens' device pixels.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "effects/DesktopCapture.h"
#include "effects/MagnifyingGlassFrm.h"
#include "effects/MagnifyingGlassFrmPrivate.h"
#include "effects/ScreenCapture.h"
#include "platform/DesktopNotices.h"
#include "platform/PortalScreenshot.h"
#include "resources/VornResources.h"
#include "tests/effects/OverlaySet.h"
#include "tests/testlib/FakeScreenshotPortal.h"
#include "tests/testlib/MessageRecorder.h"

Q_DECLARE_METATYPE(FakeScreenshotPortal::Mode)
Q_DECLARE_METATYPE(DesktopNotices::Notice)

namespace {

// The portal client's limit where a test waits for it to pass; elsewhere one far beyond
// what writing and reading the stand-in's largest picture takes, in a sanitizer's build
// beside other tests too (the portal's default of 5 s is not).
constexpr int kTimeoutMs = 500;
constexpr int kPatientMs = 60000;
#ifndef VORN_PORTAL_RATIO
#define VORN_PORTAL_RATIO 1
#endif
constexpr int kRatio = VORN_PORTAL_RATIO;

bool near(QRgb a, const QColor& b, int tolerance = 6)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

int linesWith(const QStringList& lines, const QString& part)
{
    int count = 0;
    for (const QString& line : lines)
        count += line.contains(part) ? 1 : 0;
    return count;
}

} // namespace

class TestMagnifierPortal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void showsWithThePicture_data();
    void showsWithThePicture();
    void switchedOffBeforeThePicture();
    void failures_data();
    void failures();
    void failureThatPasses();

private:
    PrivateSessionBus* bus = nullptr;
    OverlaySet* overlays = nullptr;
    PortalRun* run = nullptr;
    FakeScreenshotPortal* portal = nullptr;
};

void TestMagnifierPortal::initTestCase()
{
    MessageRecorder::install();
    vornInitResources();
    bus = new PrivateSessionBus;
    QVERIFY(bus->isRunning());
    overlays = new OverlaySet;
    QVERIFY(!DesktopCapture::instance()->isAsynchronous()); // X11 here: the portal is the test's choice
}

void TestMagnifierPortal::cleanupTestCase()
{
    delete overlays;
    delete bus;
}

void TestMagnifierPortal::init()
{
    run = new PortalRun(*bus);
    portal = run->portal;
    QVERIFY(portal->isRegistered());
    DesktopCapture::instance()->usePortal(new PortalScreenshot(run->clientBus(), kPatientMs));
    QVERIFY(DesktopCapture::instance()->isAsynchronous());
    MessageRecorder::take();
}

void TestMagnifierPortal::cleanup()
{
    overlays->switchAllOff();
    QTRY_VERIFY(overlays->magnifier->isHidden());
    delete run;
    run = nullptr;
    portal = nullptr;
}

void TestMagnifierPortal::showsWithThePicture_data()
{
    QTest::addColumn<int>("scale"); // the portal's pixels per desktop pixel
    QTest::newRow("scale 1") << 1;
    QTest::newRow("scale 2") << 2;
}

// Hidden while the picture is on its way, then shown over it: the capture has the
// portal's pixels wherever a screen shows, at the desktop's size, and so has the lens.
void TestMagnifierPortal::showsWithThePicture()
{
    QFETCH(int, scale);
    const QSize desktop = desktopExtent();
    portal->mode = FakeScreenshotPortal::Mode::Held;
    portal->colour = QColor(30, 160, 90);
    portal->size = desktop * scale;
    MagnifyingGlassFrm* magnifier = overlays->magnifier;
    magnifier->slotRunImageTool(true);
    QVERIFY(magnifier->isAwaitingCapture());
    QTRY_COMPARE(portal->calls, 1);
    QTest::qWait(100);
    QVERIFY(magnifier->isHidden());

    portal->release();
    QTRY_VERIFY_WITH_TIMEOUT(magnifier->isVisible(), kPatientMs);
    QVERIFY(!magnifier->isAwaitingCapture());
    // At the screens' device pixels, whatever the portal's scale.
    const QImage capture = magnifier->record()->screenImage.toImage();
    QCOMPARE(capture.devicePixelRatio(), qreal(kRatio));
    QCOMPARE(capture.size(), (desktop + QSize(2 * captureMargin, 2 * captureMargin)) * kRatio);
    const QPoint middle =
        (QPoint(captureMargin, captureMargin) + QPoint(desktop.width() / 2, desktop.height() / 2)) * kRatio;
    QVERIFY2(near(capture.pixel(middle), portal->colour), qPrintable(QColor(capture.pixel(middle)).name()));
    QCOMPARE(QColor(capture.pixel(QPoint(captureMargin / 2, captureMargin / 2) * kRatio)), QColor(Qt::white));
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    const QImage lens = magnifier->lensImage(centre).toImage();
    QVERIFY(!lens.isNull());
    QVERIFY2(near(lens.pixel(lens.width() / 3, lens.height() / 3), portal->colour),
             qPrintable(QColor(lens.pixel(lens.width() / 3, lens.height() / 3)).name()));
    // Logged once for each portal, at its first picture.
    QCOMPARE(linesWith(MessageRecorder::take(), QStringLiteral("captured through the desktop portal")), 1);

    magnifier->slotRunImageTool(false);
    QTRY_VERIFY(magnifier->isHidden());
}

// Put away before the picture came: it never shows, and the portal's request is closed.
void TestMagnifierPortal::switchedOffBeforeThePicture()
{
    portal->mode = FakeScreenshotPortal::Mode::Held;
    MagnifyingGlassFrm* magnifier = overlays->magnifier;
    magnifier->slotRunImageTool(true);
    QTRY_COMPARE(portal->calls, 1);
    magnifier->slotRunImageTool(false);
    QVERIFY(!magnifier->isAwaitingCapture());
    QTRY_COMPARE(portal->closed.size(), 1);
    portal->release();
    QTest::qWait(300);
    QVERIFY(magnifier->isHidden());

    // The next switch-on asks again, and shows.
    portal->mode = FakeScreenshotPortal::Mode::Picture;
    magnifier->slotRunImageTool(true);
    QTRY_VERIFY_WITH_TIMEOUT(magnifier->isVisible(), kPatientMs);
    QCOMPARE(portal->calls, 2);
}

void TestMagnifierPortal::failures_data()
{
    using Mode = FakeScreenshotPortal::Mode;
    using Notice = DesktopNotices::Notice;
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("portalThere");
    QTest::addColumn<Notice>("notice");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("calls"); // what two switch-ons ask of the portal
    QTest::newRow("no portal") << Mode::Picture << false << Notice::CaptureNoPortal
                               << QStringLiteral("no desktop portal offers screenshots") << 0;
    QTest::newRow("refused") << Mode::Cancelled << true << Notice::CaptureRefused
                             << QStringLiteral("refused the screenshot") << 1;
    QTest::newRow("bad file") << Mode::NotAPicture << true << Notice::CaptureFailed
                              << QStringLiteral("file cannot be read") << 2;
    QTest::newRow("no answer") << Mode::Silent << true << Notice::CaptureFailed
                               << QStringLiteral("did not answer in time") << 2;
}

// Without a picture the magnifier stays off; the log says why once, however often it is
// tried, and the user's notice is there.
void TestMagnifierPortal::failures()
{
    QFETCH(FakeScreenshotPortal::Mode, mode);
    QFETCH(bool, portalThere);
    QFETCH(DesktopNotices::Notice, notice);
    QFETCH(QString, logged);
    QFETCH(int, calls);
    portal->mode = mode;
    PrivateSessionBus empty;
    QVERIFY(empty.isRunning());
    DesktopCapture::instance()->usePortal(
        portalThere ? new PortalScreenshot(run->clientBus(), kTimeoutMs)
                    : new PortalScreenshot(empty.connect(QStringLiteral("alone")), kTimeoutMs));
    MagnifyingGlassFrm* magnifier = overlays->magnifier;
    for (int attempt = 0; attempt < 2; ++attempt) {
        magnifier->slotRunImageTool(true);
        QTRY_VERIFY_WITH_TIMEOUT(!magnifier->isAwaitingCapture(), kTimeoutMs * 4);
        QTest::qWait(50);
        QVERIFY(magnifier->isHidden());
    }
    QCOMPARE(portal->calls, calls);
    QCOMPARE(linesWith(MessageRecorder::take(), logged), 1);
    QTRY_VERIFY(DesktopNotices::instance()->notices().contains(notice));
    // The next test installs a client of its own.
    QDBusConnection::disconnectFromBus(QStringLiteral("alone"));
}

// A portal that did not answer once and then does: the magnifier shows, and the notice goes.
void TestMagnifierPortal::failureThatPasses()
{
    DesktopCapture::instance()->usePortal(new PortalScreenshot(run->clientBus(), kTimeoutMs));
    portal->mode = FakeScreenshotPortal::Mode::Silent;
    MagnifyingGlassFrm* magnifier = overlays->magnifier;
    magnifier->slotRunImageTool(true);
    QTRY_VERIFY_WITH_TIMEOUT(!magnifier->isAwaitingCapture(), kTimeoutMs * 4);
    QTRY_VERIFY(DesktopNotices::instance()->notices().contains(DesktopNotices::Notice::CaptureFailed));
    portal->mode = FakeScreenshotPortal::Mode::Picture;
    magnifier->slotRunImageTool(true);
    QTRY_VERIFY_WITH_TIMEOUT(magnifier->isVisible(), kPatientMs);
    QVERIFY(!DesktopNotices::instance()->notices().contains(DesktopNotices::Notice::CaptureFailed));
}

int main(int argc, char** argv)
{
    if (kRatio != 1)
        qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));
    QApplication app(argc, argv);
    TestMagnifierPortal test;
    return QTest::qExec(&test, argc, argv);
}
#include "TestMagnifierPortal.moc"
