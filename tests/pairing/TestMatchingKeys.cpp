// The code-matching page's key box where no keyboard hook sees the desktop (native
// Wayland): the keys typed into the page's own window, named as the hook names them, each
// a line of the box, whichever of the page's widgets has the focus; where the hook names
// them (X11) the page adds nothing of its own.

#include "pairing/MatchingUSBActionFrm.h"
#include "tests/ui/KeyPageFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

class TestMatchingKeys : public QObject
{
    Q_OBJECT

private slots:
    void ownKeyEvents_data();
    void ownKeyEvents();
};

void TestMatchingKeys::ownKeyEvents_data()
{
    QTest::addColumn<bool>("ownCapture");
    QTest::addColumn<QString>("focus"); // "box", "button" or "" for none
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("shown");

    const QStringList pageKeys { "+Next", "-Next", "+Prior", "-Prior" };
    QTest::newRow("the pen's page keys, the box focused") << true << "box" << pageKeys << "PgDn\nPgUp";
    QTest::newRow("the pen's page keys, a button focused") << true << "button" << pageKeys << "PgDn\nPgUp";
    QTest::newRow("the pen's page keys, nothing focused") << true << "" << pageKeys << "PgDn\nPgUp";
    // As the hook reports them: each key that goes down, modifiers too.
    QTest::newRow("Ctrl, A") << true << "button" << QStringList { "+Control_L", "+a", "-a", "-Control_L" } << "Ctrl\nA";
    QTest::newRow("a key without a code is left out")
        << true << "button" << QStringList { "+Hyper_L", "-Hyper_L", "+F4", "-F4" } << "F4";
    QTest::newRow("the hook's session") << false << "button" << pageKeys << "";
}

void TestMatchingKeys::ownKeyEvents()
{
    QFETCH(bool, ownCapture);
    QFETCH(QString, focus);
    QFETCH(QStringList, typed);
    QFETCH(QString, shown);

    MatchingUSBActionFrm page;
    page.setOwnKeyCapture(ownCapture);
    page.resize(620, 353);
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    auto* box = page.findChild<QTextEdit*>(QStringLiteral("MatchingTextEdit"));
    QVERIFY(box);
    if (focus == QLatin1String("box"))
        box->setFocus();
    else if (focus == QLatin1String("button"))
        page.findChild<QPushButton*>()->setFocus();
    else if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    QTRY_COMPARE(QApplication::focusWidget() == box, focus == QLatin1String("box"));
    keypages::typeOnWindow(&page, typed);
    QCOMPARE(box->toPlainText(), shown);
}

QTEST_MAIN(TestMatchingKeys)

#include "TestMatchingKeys.moc"
