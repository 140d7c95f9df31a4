// The confirm dialog: its parts and their names, the layout, which button shows in which
// mode and which result each way of ending it gives; and its look under the application's
// style sheet (pictures of the update prompt and the notice are kept in the test's home).
#include "resources/VornResources.h"
#include "ui/OperationTipsFrm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

enum Ending { ClickLeft, ClickRight, PressEscape };

struct Parts
{
    QPushButton* left = nullptr;
    QPushButton* right = nullptr;
    QLabel* title = nullptr;
    QLabel* text = nullptr;
    QFrame* panel = nullptr;
};

Parts partsOf(const OperationTipsFrm& dialog)
{
    return { dialog.findChild<QPushButton*>(QStringLiteral("OperationTipsLeftButton")),
             dialog.findChild<QPushButton*>(QStringLiteral("OperationTipsRightButton")),
             dialog.findChild<QLabel*>(QStringLiteral("OperationTipsTitleLabel")),
             dialog.findChild<QLabel*>(QStringLiteral("OperationTipsTooltipLabel")),
             dialog.findChild<QFrame*>(QStringLiteral("MakeOperationTipsFrm")) };
}

// Runs showTips; while the dialog is up, look() sees it and then it is ended as told.
int showAndEnd(OperationTipsFrm& dialog, int mode, Ending ending, const std::function<void()>& look = {},
               const QString& title = QStringLiteral("更新提示"), const QString& text = QStringLiteral("正文"))
{
    QTimer::singleShot(0, &dialog, [&dialog, ending, look] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (look)
            look();
        const Parts parts = partsOf(dialog);
        switch (ending) {
        case ClickLeft: QTest::mouseClick(parts.left, Qt::LeftButton); break;
        case ClickRight: QTest::mouseClick(parts.right, Qt::LeftButton); break;
        case PressEscape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        }
    });
    return dialog.showTips(title, text, QStringLiteral("更新"), QStringLiteral("取消"), mode);
}

QString styleSheet()
{
    QFile file(QStringLiteral(":/CSS/AppStyle.css"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestOperationTipsFrm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parts();
    void layout_data();
    void layout();
    void modes_data();
    void modes();
    void results_data();
    void results();
    void textsAreNotMarkup();
    void look_data();
    void look();

private:
    QWidget mainWindow; // carries the style sheet, as the main window does
};

void TestOperationTipsFrm::initTestCase()
{
    vornInitResources();
    const int font = QFontDatabase::addApplicationFont(QStringLiteral(":/FZLTHJW.TTF"));
    QVERIFY(font >= 0);
    QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).value(0)));
    const QString css = styleSheet();
    QVERIFY(css.contains(QLatin1String("MakeOperationTipsFrm")));
    mainWindow.setStyleSheet(css);
    mainWindow.setGeometry(100, 100, 900, 600);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
}

void TestOperationTipsFrm::parts()
{
    OperationTipsFrm dialog(&mainWindow);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.parentWidget(), &mainWindow);
    QVERIFY(dialog.isWindow());
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(dialog.minimumSize(), QSize(350, 171));
    QCOMPARE(dialog.maximumSize(), QSize(350, 171));

    const Parts p = partsOf(dialog);
    QVERIFY(p.left && p.right && p.title && p.text && p.panel);
    QCOMPARE(p.left->text(), QStringLiteral("确定"));
    QCOMPARE(p.right->text(), QStringLiteral("取消"));
    QCOMPARE(p.title->text(), QStringLiteral("温馨提示"));
    QCOMPARE(p.text->text(), QString());
    for (QPushButton* button : { p.left, p.right }) {
        QCOMPARE(button->minimumHeight(), 52);
        QCOMPARE(button->maximumHeight(), 52);
    }
    QVERIFY(p.text->wordWrap());
    QCOMPARE(p.text->alignment(), Qt::AlignCenter);
    // No signals of its own: the buttons end the dialog directly.
    QCOMPARE(dialog.metaObject()->methodCount(), QDialog::staticMetaObject.methodCount());
}

void TestOperationTipsFrm::layout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("left"); // empty: hidden
    QTest::addColumn<QRect>("right");

    QTest::newRow("both") << 3 << QRect(0, 119, 175, 52) << QRect(175, 119, 175, 52);
    QTest::newRow("left alone") << 1 << QRect(0, 119, 350, 52) << QRect();
    QTest::newRow("right alone") << 2 << QRect() << QRect(0, 119, 350, 52);
}

void TestOperationTipsFrm::layout()
{
    QFETCH(int, mode);
    QFETCH(QRect, left);
    QFETCH(QRect, right);
    OperationTipsFrm dialog(&mainWindow);
    const Parts p = partsOf(dialog);
    QRect seenLeft, seenRight, title, text;
    QRect panel;
    showAndEnd(
        dialog, mode, PressEscape,
        [&] {
            panel = p.panel->geometry();
            seenLeft = p.left->isVisible() ? p.left->geometry() : QRect();
            seenRight = p.right->isVisible() ? p.right->geometry() : QRect();
            title = p.title->geometry();
            text = p.text->geometry();
        },
        QStringLiteral("更新提示"), QStringLiteral("当前版本为V1.0.6.0，发现最新版本V1.0.7.0，建议您立即更新。"));

    QCOMPARE(panel, QRect(0, 0, 350, 171));
    QCOMPARE(seenLeft, left);
    QCOMPARE(seenRight, right);
    QCOMPARE(title.top(), 22);
    QVERIFY(qAbs(title.center().x() - 175) <= 1);
    QCOMPARE(text.top(), title.bottom() + 1 + 5);
    QVERIFY(text.bottom() < 119);
}

void TestOperationTipsFrm::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");

    QTest::newRow("0: none") << 0 << false << false;
    QTest::newRow("1: left") << 1 << true << false;
    QTest::newRow("2: right") << 2 << false << true;
    QTest::newRow("3: both") << 3 << true << true;
    QTest::newRow("-1: both") << -1 << true << true;
    QTest::newRow("42: both") << 42 << true << true;
}

void TestOperationTipsFrm::modes()
{
    QFETCH(int, mode);
    QFETCH(bool, left);
    QFETCH(bool, right);
    OperationTipsFrm dialog(&mainWindow);
    const Parts p = partsOf(dialog);
    // The same dialog shown twice: a mode leaves nothing behind for the next.
    for (int shown : { 0, 3, mode }) {
        bool seenLeft = true, seenRight = true;
        showAndEnd(dialog, shown, PressEscape, [&] {
            seenLeft = p.left->isVisible();
            seenRight = p.right->isVisible();
        });
        if (shown == mode) {
            QCOMPARE(seenLeft, left);
            QCOMPARE(seenRight, right);
        }
    }
}

void TestOperationTipsFrm::results_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("clicked");

    QTest::newRow("更新 (left)") << 3 << int(ClickLeft) << 0 << 0;
    QTest::newRow("取消 (right)") << 3 << int(ClickRight) << 1 << 1;
    QTest::newRow("Escape") << 3 << int(PressEscape) << 0 << -1;
    QTest::newRow("Escape without buttons") << 0 << int(PressEscape) << 0 << -1;
    QTest::newRow("left alone") << 1 << int(ClickLeft) << 0 << 0;
    QTest::newRow("right alone") << 2 << int(ClickRight) << 1 << 1;
}

void TestOperationTipsFrm::results()
{
    QFETCH(int, mode);
    QFETCH(int, ending);
    QFETCH(int, result);
    QFETCH(int, clicked);
    OperationTipsFrm dialog(&mainWindow);
    bool modal = false;
    QCOMPARE(showAndEnd(dialog, mode, Ending(ending), [&] { modal = QApplication::activeModalWidget() == &dialog; }),
             result);
    QVERIFY(modal);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.clickedButton(), clicked);
}

void TestOperationTipsFrm::textsAreNotMarkup()
{
    // The update prompt shows a version the service names: shown as sent, never as markup.
    OperationTipsFrm dialog(&mainWindow);
    const Parts p = partsOf(dialog);
    const QString text = QStringLiteral("发现最新版本V1.0.7.<b>0</b><img src=\"/etc/x.png\">");
    int plainWidth = 0;
    showAndEnd(
        dialog, 3, ClickRight, [&] { plainWidth = p.text->fontMetrics().horizontalAdvance(text); },
        QStringLiteral("<i>更新提示</i>"), text);
    QCOMPARE(p.title->text(), QStringLiteral("<i>更新提示</i>"));
    QCOMPARE(p.text->text(), text);
    QCOMPARE(p.title->textFormat(), Qt::PlainText);
    QCOMPARE(p.text->textFormat(), Qt::PlainText);
    QVERIFY(plainWidth > 0);
}

void TestOperationTipsFrm::look_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("leftText");

    QTest::newRow("update prompt") << "update-prompt.png" << QStringLiteral("更新提示")
                                   << QStringLiteral("当前版本为V1.0.6.0，发现最新版本V1.0.7.0，建议您立即更新。")
                                   << QStringLiteral("更新");
    QTest::newRow("notice") << "update-notice.png" << QStringLiteral("温馨提示")
                            << QStringLiteral("当前版本已是最新版本") << QStringLiteral("确定");
}

void TestOperationTipsFrm::look()
{
    QFETCH(QString, picture);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, leftText);
    OperationTipsFrm dialog(&mainWindow);
    const Parts p = partsOf(dialog);
    QImage shot;
    QFont titleFont;
    QColor buttonText;
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        shot = dialog.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        titleFont = p.title->font();
        buttonText = p.left->palette().color(QPalette::ButtonText);
        QTest::mouseClick(p.right, Qt::LeftButton);
    });
    dialog.showTips(title, text, leftText, QStringLiteral("取消"), 3);

    // Kept first, so that a picture that fails below can be looked at.
    const QString folder = QDir(qEnvironmentVariable("VORN_TEST_HOME")).filePath(QStringLiteral("screenshots"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(shot.save(QDir(folder).filePath(picture)));

    QCOMPARE(shot.size(), QSize(350, 171));
    QCOMPARE(shot.pixelColor(0, 0).alpha(), 0); // the rounded corner lets the desktop through
    QCOMPARE(shot.pixelColor(349, 170).alpha(), 0);
    QCOMPARE(shot.pixelColor(20, 105), QColor(231, 231, 231));  // the panel, below the text
    QCOMPARE(shot.pixelColor(60, 119), QColor(167, 165, 163));  // the line above the buttons
    QCOMPARE(shot.pixelColor(174, 140), QColor(167, 165, 163)); // and between them
    QCOMPARE(titleFont.pixelSize(), 22);
    QVERIFY(titleFont.bold());
    QCOMPARE(buttonText, QColor(21, 62, 212));
}

QTEST_MAIN(TestOperationTipsFrm)
#include "TestOperationTipsFrm.moc"
