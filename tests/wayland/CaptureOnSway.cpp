// The desktop's picture in a real Wayland session (headless sway, run by with-sway.sh): the
// session chooses the desktop portal, and the picture it brings shows another client's
// window in that window's colour. With VORN_CAPTURE_SESSION=xwayland the toolkit runs on
// sway's XWayland (as Qt 5 does on GNOME): the portal serves there too, and the effects count
// on the compositor rather than on a picture from the X server, which shows no native window. Run with
// VORN_CAPTURE_EXPECT=failure where the session's portal is missing or never answers: the capture then fails in its
// time limit, with the user's notice, and the program goes on.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSignalSpy>
#include <QTest>

#include "effects/DesktopCapture.h"
#include "effects/ScreenCapture.h"
#include "platform/CompositorWatch.h"
#include "platform/DesktopNotices.h"
#include "platform/DesktopSession.h"
#include "platform/PortalScreenshot.h"

namespace {

const QColor kWindowColour(190, 40, 150);

class SolidWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), kWindowColour); }
};

bool near(QRgb a, const QColor& b)
{
    return qAbs(qRed(a) - b.red()) <= 4 && qAbs(qGreen(a) - b.green()) <= 4 && qAbs(qBlue(a) - b.blue()) <= 4;
}

} // namespace

class TestCaptureOnSway : public QObject
{
    Q_OBJECT

private slots:
    void capture();
};

void TestCaptureOnSway::capture()
{
    const bool xwayland = qgetenv("VORN_CAPTURE_SESSION") == "xwayland";
    QCOMPARE(DesktopSession::current(), xwayland ? DesktopSession::Kind::XWayland : DesktopSession::Kind::Wayland);
    QVERIFY(CompositorWatch::instance()->isRunning());
    DesktopCapture* capture = DesktopCapture::instance();
    QVERIFY(capture->isAsynchronous());
    SolidWindow window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(500); // the compositor has drawn the window's frame by then

    QSignalSpy captured(capture, &DesktopCapture::sigCaptured);
    QSignalSpy failed(capture, &DesktopCapture::sigFailed);
    capture->request();
    const bool expectFailure = qgetenv("VORN_CAPTURE_EXPECT") == "failure";
    // Well beyond the portal client's own limit: whatever the portal does, an answer by then.
    QTRY_VERIFY_WITH_TIMEOUT(captured.count() + failed.count() == 1, PortalScreenshot::kDefaultTimeoutMs + 3000);
    if (expectFailure) {
        QCOMPARE(failed.count(), 1);
        QTRY_VERIFY(!DesktopNotices::instance()->notices().isEmpty());
        qInfo("the capture failed as it should, with the notice: %s",
              qPrintable(DesktopNotices::text(DesktopNotices::instance()->notices().constLast())));
        return;
    }
    QCOMPARE(captured.count(), 1);
    const QImage desktop = captured.takeFirst().at(0).value<QPixmap>().toImage();
    QCOMPARE(desktop.size(), desktopExtent() + QSize(2 * captureMargin, 2 * captureMargin));
    // sway tiles the one window over the whole output: its colour fills the picture's middle.
    const QPoint middle(captureMargin + desktopExtent().width() / 2, captureMargin + desktopExtent().height() / 2);
    QVERIFY2(near(desktop.pixel(middle), kWindowColour), qPrintable(QColor(desktop.pixel(middle)).name()));
    desktop.save(QStringLiteral("capture.png"));
}

QTEST_MAIN(TestCaptureOnSway)
#include "CaptureOnSway.moc"
