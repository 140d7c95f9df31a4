// The application itself on the virtual pen (`vornpen run -- vornapp`), pressed with the
// pen's own commands, seen by the X server: the page keys and a held mark key bound to
// fast page up. Real time throughout, so the number of repeats of the held key is only
// reported; its exact count is checked on the test's own time elsewhere.

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <X11/Xlib.h>

#include "device/CommandFrames.h"
#include "tests/platform/ServerInputWatcher.h"
#include "tests/testlib/EndProcess.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/VirtualPen.h"

namespace {

QString hostOnlineLine() { return QString::fromLatin1(CommandFrames::hostOnline().toHex(' ').toUpper()); }

} // namespace

class TestAppOnDesktop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageKeysPressAndRelease_data();
    void pageKeysPressAndRelease();
    void heldMarkKeyPagesUpUntilReleased();

private:
    // Key events the server delivered until one matching last arrived, as "Prior down".
    QStringList keysUntil(const QString& last);

    QProcess app;
    ServerInputWatcher watcher;
};

void TestAppOnDesktop::initTestCase()
{
    QVERIFY2(watcher.error().isEmpty(), qPrintable(watcher.error()));
    // The mark key's long press pages up fast; the application reads this at start.
    {
        QSettings settings(QStringLiteral("VornApp"), QStringLiteral("VornApp"));
        settings.setValue(QStringLiteral("MARK_KEY/Long_Press"), 3);
    }
    QVERIFY(startAppOnPen(app));
    // Up once it has opened the pen, which it greets with the host-online frame.
    QTRY_VERIFY_WITH_TIMEOUT(VirtualPen::frames().contains(hostOnlineLine()), 20000);
    watcher.take(0);
}

void TestAppOnDesktop::cleanupTestCase() { endProcess(app); }

QStringList TestAppOnDesktop::keysUntil(const QString& last)
{
    QStringList keys;
    QDeadlineTimer deadline(15000);
    while (!keys.contains(last) && !deadline.hasExpired()) {
        const ServerInputWatcher::Keymap keymap = watcher.keymap();
        for (const ServerInputWatcher::Event& event : watcher.take(1)) {
            if (event.type != ServerInputWatcher::Event::KeyDown && event.type != ServerInputWatcher::Event::KeyUp)
                continue;
            const char* name = XKeysymToString(keymap.at(event.detail, 0));
            keys << QStringLiteral("%1 %2").arg(QLatin1String(name ? name : "?"),
                                                event.type == ServerInputWatcher::Event::KeyDown ? "down" : "up");
        }
    }
    return keys;
}

void TestAppOnDesktop::pageKeysPressAndRelease_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("keysym");
    QTest::newRow("page down") << "pagedown"
                               << "Next";
    QTest::newRow("page up") << "pageup"
                             << "Prior";
}

void TestAppOnDesktop::pageKeysPressAndRelease()
{
    QFETCH(QString, button);
    QFETCH(QString, keysym);
    QString reply;
    QVERIFY2(VirtualPen::command(QStringLiteral("press ") + button, &reply), qPrintable(reply));
    QCOMPARE(keysUntil(keysym + " up"), (QStringList { keysym + " down", keysym + " up" }));
}

void TestAppOnDesktop::heldMarkKeyPagesUpUntilReleased()
{
    QString reply;
    QVERIFY2(VirtualPen::command(QStringLiteral("press mark --hold 1000"), &reply), qPrintable(reply));
    const QString down = QStringLiteral("Prior down");
    const QString up = QStringLiteral("Prior up");
    // Page Up taps while the key is held, none left down for the server to repeat, then
    // the release's key-up: one more key-up than key-downs.
    QStringList keys = keysUntil(up);
    while (!keys.isEmpty() && keys.count(up) <= keys.count(down)) {
        const QStringList more = keysUntil(up);
        if (more.isEmpty())
            break;
        keys += more;
    }
    QVERIFY(keys.count(down) >= 1);
    QCOMPARE(keys.size(), 2 * keys.count(down) + 1);
    for (int i = 0; i + 1 < keys.size(); i += 2)
        QCOMPARE(keys.mid(i, 2), (QStringList { down, up }));
    QCOMPARE(keys.last(), up);
    qInfo("held 1 s: %d Page Up taps, then its key-up", int(keys.count(down)));
}

QTEST_GUILESS_MAIN(TestAppOnDesktop)
#include "TestAppOnDesktop.moc"
