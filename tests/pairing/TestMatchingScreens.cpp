// The pairing pages as drawn inside the main window on this test's screen: every text,
// picture and button inside its page, none on top of another, no text cut off; and a
// screenshot of each page, of the window and of the whole screen, into
// $VORN_SCREENSHOT_DIR/<width>x<height>/.

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "pairing/MatchingFrm.h"
#include "tests/pairing/PairingWindow.h"
#include "tests/testlib/AppTestMain.h"
#include "tests/testlib/VirtualPen.h"

using namespace PairingWindow;

namespace {

const char* const kPageNames[] = { "select", "usb-caption", "code", "bluetooth" };

// The widgets the user sees on the page: its labels, buttons and the text box.
QList<QWidget*> visibleParts(QWidget* page)
{
    QList<QWidget*> parts;
    for (QWidget* child : page->findChildren<QWidget*>()) {
        const bool part =
            qobject_cast<QLabel*>(child) || qobject_cast<QPushButton*>(child) || qobject_cast<QTextEdit*>(child);
        if (part && child->isVisible())
            parts << child;
    }
    return parts;
}

QRect rectIn(QWidget* widget, QWidget* ancestor) { return QRect(widget->mapTo(ancestor, QPoint()), widget->size()); }

QString describe(QWidget* widget)
{
    const auto* label = qobject_cast<QLabel*>(widget);
    const auto* button = qobject_cast<QPushButton*>(widget);
    const QString text = label ? label->text().left(12) : button ? button->text() : QString();
    return widget->objectName() + QLatin1Char(' ') + text;
}

QString screenshotDir()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return qEnvironmentVariable("VORN_SCREENSHOT_DIR")
        + QStringLiteral("/%1x%2").arg(screen.width()).arg(screen.height());
}

} // namespace

class TestMatchingScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pageLayout_data();
    void pageLayout();
    void screenshots_data();
    void screenshots();
};

void TestMatchingScreens::initTestCase()
{
    QVERIFY(mainFrm());
    QVERIFY(waitForReceiverOpen());
    QVERIFY(!qEnvironmentVariableIsEmpty("VORN_SCREENSHOT_DIR"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(showOnPage(MatchingFrm::SelectPage));
    mainFrm()->move(screen.center() - QPoint(mainFrm()->width() / 2, mainFrm()->height() / 2));
    QTRY_VERIFY(mainFrm()->frameGeometry().intersects(screen));
}

void TestMatchingScreens::pageLayout_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("parts"); // labels, buttons and text boxes the page shows
    QTest::newRow("selection") << 0 << 5;
    QTest::newRow("receiver prompt") << 1 << 2;
    QTest::newRow("code matching") << 2 << 5;
    QTest::newRow("Bluetooth") << 3 << 3;
}

void TestMatchingScreens::pageLayout()
{
    QFETCH(int, page);
    QFETCH(int, parts);
    QVERIFY(showOnPage(page));
    QWidget* shown = PairingWindow::page(page);
    QCOMPARE(mainFrm()->size(), QSize(620, 450));
    QVERIFY(rectIn(shown, mainFrm()).bottomRight().x() < 620);

    const QList<QWidget*> seen = visibleParts(shown);
    QCOMPARE(seen.size(), parts);
    const QRect pageRect = shown->rect();
    for (int i = 0; i < seen.size(); ++i) {
        QWidget* part = seen[i];
        const QRect rect = rectIn(part, shown);
        QVERIFY2(pageRect.contains(rect), qPrintable(describe(part)));
        // A text label narrower than its text cuts the text off.
        const auto* label = qobject_cast<QLabel*>(part);
        if (label && !label->text().isEmpty()) {
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(describe(part)));
            QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(describe(part)));
        }
        for (int j = i + 1; j < seen.size(); ++j)
            QVERIFY2(!rect.intersects(rectIn(seen[j], shown)),
                     qPrintable(describe(part) + QStringLiteral(" / ") + describe(seen[j])));
    }
    for (QLabel* picture : shown->findChildren<QLabel*>()) {
        if (picture->objectName() == QLatin1String("MatchingSelectBTLabel")
            || picture->objectName() == QLatin1String("MatchingSelectUSBLabel"))
            QCOMPARE(picture->size(), QSize(172, 133));
        if (picture->objectName() == QLatin1String("MatchingBTPNGLabel"))
            QCOMPARE(picture->size(), QSize(114, 174));
    }
    if (auto* box = shown->findChild<QTextEdit*>(QStringLiteral("MatchingTextEdit")))
        QCOMPARE(box->contentsRect().size(), QSize(263, 136)); // inside its 1 px border
}

void TestMatchingScreens::screenshots_data()
{
    QTest::addColumn<int>("page");
    for (int page = 0; page < 4; ++page)
        QTest::newRow(kPageNames[page]) << page;
}

void TestMatchingScreens::screenshots()
{
    QFETCH(int, page);
    QVERIFY(showOnPage(page));
    if (page == MatchingFrm::CodeMatchingPage) {
        // As the user sees it after pairing: a key name and both page keys.
        keyTextEdit()->clear();
        keyTextEdit()->append(QStringLiteral("PgUp"));
        QVERIFY(VirtualPen::command(QStringLiteral("send BA A4 C2 00 00 01 00")));
        QTRY_COMPARE(keyTextEdit()->toPlainText(), QStringLiteral("PgUp\nPgDn"));
    }
    QTest::qWait(50); // a repaint after the page change reaches the X server
    QVERIFY(QDir().mkpath(screenshotDir()));
    const QString name = screenshotDir() + QStringLiteral("/pairing-") + QLatin1String(kPageNames[page]);
    QVERIFY(mainFrm()->grab().save(name + QStringLiteral(".png")));
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    QCOMPARE(screen.size(), QGuiApplication::primaryScreen()->size());
    QVERIFY(screen.save(name + QStringLiteral("-screen.png")));
}

int main(int argc, char** argv)
{
    return runWithApplication(
        argc, argv, [] { return static_cast<QObject*>(new TestMatchingScreens); }, addApplicationPluginPath);
}

#include "TestMatchingScreens.moc"
