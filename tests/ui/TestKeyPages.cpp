// The mark-key and erase-key pages on a real window of the home page's size, under the
// application's style sheet, wired to each other as the home page wires them: their
// lists and layout, capturing a key combination and what is stored of it, the lock
// between the two keys, storing both pages on either confirm, and loading stored keys.

#include "settings/ReadConfig.h"
#include "tests/ui/KeyPageFixture.h"
#include "tests/ui/SettingsPageFixture.h"
#include "ui/EraseKeyFrm.h"
#include "ui/HomeInterfaceFrm.h"
#include "ui/StandardKeyFrm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace keypages;

namespace {

constexpr int kMarkPage = 1;
constexpr int kErasePage = 2;
const QSize kHomePageSize(620, 450 - 97); // the main window less its title bar

ReadConfig* store() { return ReadConfig::instance(); }

// A stored key as one line: "click 5 [162,65] long 0 []".
QString keyLine(const KeyConfig& key)
{
    return QStringLiteral("click %1 [%2] long %3 [%4]")
        .arg(key.singleClick)
        .arg(key.singleInput)
        .arg(key.longPress)
        .arg(key.longInput);
}

} // namespace

class TestKeyPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsAndLayout_data();
    void listsAndLayout();
    void customKeys_data();
    void customKeys();
    void ownKeyEvents_data();
    void ownKeyEvents();
    void locks_data();
    void locks();
    void bothPagesStoredOnEitherConfirm_data();
    void bothPagesStoredOnEitherConfirm();
    void loading_data();
    void loading();

private:
    QWidget* page(int index) const;
    // "m1:TAB" clicks the mark page's single-click "TAB", "e2:自定义" the erase page's
    // long-press "自定义", "mk:Ctrl" is a key going down on the mark page, "m!" its confirm.
    void run(const QStringList& steps);

    QStackedWidget* window = nullptr;
    HomeInterfaceFrm* home = nullptr;
    StandardKeyFrm* mark = nullptr;
    EraseKeyFrm* erase = nullptr;
};

void TestKeyPages::init()
{
    store()->markKey() = KeyConfig();
    store()->eraseKey() = KeyConfig();
    home = new HomeInterfaceFrm;
    window = settingspage::showInHomeStack(home, kHomePageSize);
    mark = home->findChild<StandardKeyFrm*>();
    erase = home->findChild<EraseKeyFrm*>();
    QVERIFY(mark && erase);
}

void TestKeyPages::cleanup()
{
    delete window;
    window = nullptr;
}

QWidget* TestKeyPages::page(int index) const
{
    return index == kMarkPage ? static_cast<QWidget*>(mark) : static_cast<QWidget*>(erase);
}

void TestKeyPages::run(const QStringList& steps)
{
    for (const QString& step : steps) {
        const int index = step.startsWith(QLatin1Char('m')) ? kMarkPage : kErasePage;
        home->setCurrentPage(index);
        QWidget* shown = page(index);
        const QChar kind = step.at(1);
        if (kind == QLatin1Char('!')) {
            QTest::mouseClick(confirmButton(shown), Qt::LeftButton);
        } else if (kind == QLatin1Char('k')) {
            home->setKeyText(step.mid(3));
        } else if (kind == QLatin1Char('t')) {
            typeOnWindow(window, step.mid(3).split(QLatin1Char(',')));
        } else {
            QRadioButton* target = button(shown, step.mid(1));
            QVERIFY2(target, qPrintable(step));
            click(target);
        }
    }
}

void TestKeyPages::listsAndLayout_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("singleTexts");
    QTest::addColumn<QStringList>("longTexts");

    QTest::newRow("mark key") << kMarkPage
                              << QStringList { "超链接(默认)", "鼠标左键", "TAB", "音量+", "擦除", "自定义" }
                              << QStringList { "全屏标注(默认)", "窗口切换", "关闭窗口",
                                               "快速上翻页",     "PPT标注",  "自定义" };
    QTest::newRow("erase key") << kErasePage << QStringList { "擦除(默认)", "鼠标右键", "Enter", "音量-", "自定义" }
                               << QStringList { "窗口切换(默认)", "全屏标注", "关闭窗口",
                                                "快速下翻页",     "PPT标注",  "自定义" };
}

void TestKeyPages::listsAndLayout()
{
    QFETCH(int, index);
    QFETCH(QStringList, singleTexts);
    QFETCH(QStringList, longTexts);
    home->setCurrentPage(index);
    QWidget* shown = page(index);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QCOMPARE(checked(shown), QStringLiteral("1:%1 2:%2").arg(singleTexts.first(), longTexts.first()));
    QVERIFY(disabled(shown).isEmpty());

    const QList<QLabel*> captions = shown->findChildren<QLabel*>(QStringLiteral("StandardKeyFrm"));
    QCOMPARE(captions.size(), 2);
    QCOMPARE(captions.at(0)->text(), QStringLiteral("单击"));
    QCOMPARE(captions.at(1)->text(), QStringLiteral("长按"));
    QCOMPARE(confirmButton(shown)->text(), QStringLiteral("确认"));

    // Rows of three in list order, 62 pixels in from the captions, 22 between the rows.
    for (const auto& list : { qMakePair(1, singleTexts), qMakePair(2, longTexts) }) {
        QList<QRadioButton*> buttons;
        for (const QString& text : list.second)
            buttons << button(shown, QStringLiteral("%1:%2").arg(list.first).arg(text));
        QVERIFY(!buttons.contains(nullptr));
        QCOMPARE(buttons.first()->x() - captions.at(list.first - 1)->x(), 62);
        QVERIFY(buttons.first()->y() > captions.at(list.first - 1)->y());
        for (int i = 1; i < buttons.size(); ++i) {
            const QRadioButton* before = buttons.at(i - 1);
            const QRadioButton* b = buttons.at(i);
            if (i % 3 == 0) {
                QCOMPARE(b->x(), buttons.first()->x());
                QCOMPARE(b->y() - before->geometry().bottom() - 1, 22);
            } else {
                QCOMPARE(b->y(), before->y());
                QVERIFY(b->x() > before->geometry().right());
            }
        }
    }
    // The confirm button: right-aligned, 75 pixels from the page's layout edge, under the lists.
    const QPushButton* confirm = confirmButton(shown);
    QVERIFY(confirm->y() > button(shown, QStringLiteral("2:自定义"))->geometry().bottom());
    QCOMPARE(shown->width() - confirm->geometry().right() - 1 - shown->layout()->contentsMargins().right(), 75);
}

void TestKeyPages::customKeys_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("markTexts");
    QTest::addColumn<QString>("markStored");
    QTest::addColumn<QString>("eraseStored");

    const QString untouchedErase = QStringLiteral("click 0 [] long 0 []");
    QTest::newRow("Ctrl, A, Ctrl again") << QStringList { "m1:自定义", "mk:Ctrl", "mk:A", "mk:Ctrl", "m!" }
                                         << QStringList { "Ctrl+A", "自定义" } << "click 5 [162,65] long 0 []"
                                         << untouchedErase;
    QTest::newRow("numeric keypad + is kept")
        << QStringList { "m1:自定义", "mk:Ctrl", "mk:+", "m!" } << QStringList { "Ctrl++", "自定义" }
        << "click 5 [162,107] long 0 []" << untouchedErase;
    QTest::newRow("+ first, then A") << QStringList { "m2:自定义", "mk:+", "mk:A", "m!" }
                                     << QStringList { "自定义", "++A" } << "click 0 [] long 5 [107,65]"
                                     << untouchedErase;
    QTest::newRow("no key pressed stores 0")
        << QStringList { "m1:自定义", "m!" } << QStringList { "输入按键", "自定义" } << "click 5 [0] long 0 []"
        << untouchedErase;
    QTest::newRow("a name not in the table is 0")
        << QStringList { "m2:自定义", "mk:Shift", "mk:Hyper", "m!" } << QStringList { "自定义", "Shift+Hyper" }
        << "click 0 [] long 5 [160,0]" << untouchedErase;
    QTest::newRow("another action drops the keys")
        << QStringList { "m1:自定义", "mk:Ctrl", "mk:A", "m1:TAB", "m!" } << QStringList { "自定义", "自定义" }
        << "click 2 [] long 0 []" << untouchedErase;
    QTest::newRow("keys after confirming change nothing")
        << QStringList { "m1:自定义", "mk:A", "m!", "mk:B", "m!" } << QStringList { "A", "自定义" }
        << "click 5 [65] long 0 []" << untouchedErase;
    QTest::newRow("each custom button keeps its own keys")
        << QStringList { "m1:自定义", "mk:+", "m2:自定义", "mk:B", "m!" } << QStringList { "+", "B" }
        << "click 5 [107] long 5 [66]" << untouchedErase;
    QTest::newRow("keys reach the page on screen only")
        << QStringList { "m1:自定义", "e1:自定义", "ek:Atl", "ek:F4", "mk:A", "e!" } << QStringList { "A", "自定义" }
        << "click 5 [65] long 0 []"
        << "click 4 [164,115] long 0 []";
}

void TestKeyPages::customKeys()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, markTexts);
    QFETCH(QString, markStored);
    QFETCH(QString, eraseStored);

    run(steps);
    QCOMPARE(customTexts(mark), markTexts);
    QCOMPARE(keyLine(store()->markKey()), markStored);
    QCOMPARE(keyLine(store()->eraseKey()), eraseStored);
}

void TestKeyPages::ownKeyEvents_data()
{
    QTest::addColumn<bool>("ownCapture");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("checkedAfter");
    QTest::addColumn<QStringList>("markTexts");
    QTest::addColumn<QString>("markStored");

    // The codes the keyboard hook's path stores for the same keys (customKeys above, and
    // TestKeyMappingOnPen on a real X server).
    QTest::newRow("Ctrl, A, Ctrl again") << true
                                         << QStringList { "m1:自定义",
                                                          "mt:+Control_L,+a,-a,-Control_L,+Control_L,-Control_L", "m!" }
                                         << "1:Ctrl+A 2:全屏标注(默认)" << QStringList { "Ctrl+A", "自定义" }
                                         << "click 5 [162,65] long 0 []";
    QTest::newRow("Ctrl and the numeric keypad's +")
        << true << QStringList { "m2:自定义", "mt:+Control_R,+KP_Add,-KP_Add,-Control_R", "m!" }
        << "1:超链接(默认) 2:Ctrl++" << QStringList { "自定义", "Ctrl++" } << "click 0 [] long 5 [162,107]";
    // The keysym names no key of the pen: the key's place does, as the hook reads it.
    QTest::newRow("Shift+1") << true << QStringList { "m1:自定义", "mt:+Shift_L,+exclam,-exclam,-Shift_L", "m!" }
                             << "1:Shift+1 2:全屏标注(默认)" << QStringList { "Shift+1", "自定义" }
                             << "click 5 [160,49] long 0 []";
    QTest::newRow("the keypad's 1 without Num Lock")
        << true << QStringList { "m1:自定义", "mt:+KP_End,-KP_End", "m!" } << "1:1 2:全屏标注(默认)"
        << QStringList { "1", "自定义" } << "click 5 [49] long 0 []";
    QTest::newRow("a key without a code is left out")
        << true << QStringList { "m1:自定义", "mt:+Hyper_L,-Hyper_L,+F4,-F4", "m!" } << "1:F4 2:全屏标注(默认)"
        << QStringList { "F4", "自定义" } << "click 5 [115] long 0 []";
    // The focus goes to the long press's checked button as the clicked "自定义" is
    // disabled: its keys (an arrow checks the next button, Tab moves on, Space clicks) go to
    // the capture alone.
    QTest::newRow("the buttons' own keys are captured")
        << true << QStringList { "m2:快速上翻页", "m1:自定义", "mt:+Right,-Right,+Tab,-Tab,+space,-space", "m!" }
        << "1:方向键(右)+TAB+空格 2:快速上翻页" << QStringList { "方向键(右)+TAB+空格", "自定义" }
        << "click 5 [39,9,32] long 3 []";
    QTest::newRow("not capturing, the keys work the buttons")
        << true << QStringList { "m1:TAB", "mt:+Left,-Left", "m!" } << "1:鼠标左键 2:全屏标注(默认)"
        << QStringList { "自定义", "自定义" } << "click 1 [] long 0 []";
    // Where the keyboard hook names the keys (X11), the page does not name them twice.
    QTest::newRow("the hook's session") << false << QStringList { "m1:自定义", "mt:+Control_L,+a,-a,-Control_L" }
                                        << "1:输入按键 2:全屏标注(默认)" << QStringList { "输入按键", "自定义" }
                                        << "click 0 [] long 0 []";
}

void TestKeyPages::ownKeyEvents()
{
    QFETCH(bool, ownCapture);
    QFETCH(QStringList, steps);
    QFETCH(QString, checkedAfter);
    QFETCH(QStringList, markTexts);
    QFETCH(QString, markStored);

    mark->setOwnKeyCapture(ownCapture);
    erase->setOwnKeyCapture(ownCapture);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    run(steps);
    QCOMPARE(checked(mark), checkedAfter);
    QCOMPARE(customTexts(mark), markTexts);
    QCOMPARE(keyLine(store()->markKey()), markStored);
}

void TestKeyPages::locks_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("markChecked");
    QTest::addColumn<QStringList>("markDisabled");
    QTest::addColumn<QString>("eraseChecked");
    QTest::addColumn<QStringList>("eraseDisabled");

    const QStringList eraseLocked = keypages::eraseKeyLocked();
    const QStringList markLocked = keypages::markKeyLocked();

    QTest::newRow("mark key PPT标注 locks the erase key")
        << QStringList { "e1:Enter", "m1:TAB", "m2:PPT标注" } << "1:超链接(默认) 2:PPT标注" << QStringList {}
        << "1:擦除(默认) 2:窗口切换(默认)" << eraseLocked;
    QTest::newRow("mark key 全屏标注 after 窗口切换")
        << QStringList { "m2:窗口切换", "m1:音量+", "m2:全屏标注(默认)" } << "1:超链接(默认) 2:全屏标注(默认)"
        << QStringList {} << "1:擦除(默认) 2:窗口切换(默认)" << eraseLocked;
    QTest::newRow("mark key back to a plain long press unlocks")
        << QStringList { "m2:PPT标注", "m2:关闭窗口" } << "1:超链接(默认) 2:关闭窗口" << QStringList {}
        << "1:擦除(默认) 2:窗口切换(默认)" << QStringList {};
    QTest::newRow("mark key custom long press unlocks")
        << QStringList { "m2:PPT标注", "m2:自定义" } << "1:超链接(默认) 2:输入按键" << QStringList { "2:输入按键" }
        << "1:擦除(默认) 2:窗口切换(默认)" << QStringList {};
    QTest::newRow("erase key 全屏标注 locks the mark key")
        << QStringList { "m1:TAB", "e2:全屏标注" } << "1:擦除 2:全屏标注(默认)" << markLocked
        << "1:擦除(默认) 2:全屏标注" << QStringList {};
    QTest::newRow("erase key 窗口切换 again unlocks on 超链接")
        << QStringList { "m1:TAB", "e2:PPT标注", "e2:窗口切换(默认)" } << "1:超链接(默认) 2:全屏标注(默认)"
        << QStringList {} << "1:擦除(默认) 2:窗口切换(默认)" << QStringList {};
    QTest::newRow("locked buttons ignore clicks")
        << QStringList { "e2:全屏标注", "m1:TAB", "m2:PPT标注" } << "1:擦除 2:全屏标注(默认)" << markLocked
        << "1:擦除(默认) 2:全屏标注" << QStringList {};
    QTest::newRow("unlock while capturing moves the click to 超链接")
        << QStringList { "m1:自定义", "e2:关闭窗口" } << "1:超链接(默认) 2:全屏标注(默认)" << QStringList {}
        << "1:擦除(默认) 2:关闭窗口" << QStringList {};
    QTest::newRow("clicking 擦除 on a locked mark key keeps the lock")
        << QStringList { "e2:全屏标注", "m1:擦除", "m1:自定义" } << "1:擦除 2:全屏标注(默认)" << markLocked
        << "1:擦除(默认) 2:全屏标注" << QStringList {};
    QTest::newRow("the lock still comes off after clicking 擦除")
        << QStringList { "e2:全屏标注", "m1:擦除", "e2:快速下翻页" } << "1:超链接(默认) 2:全屏标注(默认)"
        << QStringList {} << "1:擦除(默认) 2:快速下翻页" << QStringList {};
    QTest::newRow("clicking 擦除(默认) on a locked erase key keeps its custom locked")
        << QStringList { "m2:PPT标注", "e1:擦除(默认)", "e1:自定义" } << "1:超链接(默认) 2:PPT标注" << QStringList {}
        << "1:擦除(默认) 2:窗口切换(默认)" << eraseLocked;
}

void TestKeyPages::locks()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, markChecked);
    QFETCH(QStringList, markDisabled);
    QFETCH(QString, eraseChecked);
    QFETCH(QStringList, eraseDisabled);

    run(steps);
    QCOMPARE(checked(mark), markChecked);
    QCOMPARE(disabled(mark), markDisabled);
    QCOMPARE(checked(erase), eraseChecked);
    QCOMPARE(disabled(erase), eraseDisabled);
}

void TestKeyPages::bothPagesStoredOnEitherConfirm_data()
{
    QTest::addColumn<QString>("confirm");
    QTest::newRow("confirming the mark key") << "m!";
    QTest::newRow("confirming the erase key") << "e!";
}

void TestKeyPages::bothPagesStoredOnEitherConfirm()
{
    QFETCH(QString, confirm);
    QSignalSpy confirmed(home, &HomeInterfaceFrm::sigCustomizationFrmConfirmClicked);
    QSignalSpy pages(home, &HomeInterfaceFrm::sigStackCurrentChanged);

    run({ "e1:Enter", "e2:自定义", "ek:Atl", "ek:F4", "m2:关闭窗口", "m1:自定义", "mk:Ctrl", "mk:+", confirm });
    QCOMPARE(keyLine(store()->markKey()), QStringLiteral("click 5 [162,107] long 2 []"));
    QCOMPARE(keyLine(store()->eraseKey()), QStringLiteral("click 2 [] long 5 [164,115]"));
    QCOMPARE(home->currentPage(), 0);
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(pages.last().at(0).toInt(), 0);
}

void TestKeyPages::loading_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("single"); // id, text, codes
    QTest::addColumn<QStringList>("longPress");
    QTest::addColumn<QString>("checkedAfter");
    QTest::addColumn<QStringList>("disabledAfter");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("lockSignals");
    QTest::addColumn<QString>("otherChecked");

    QTest::newRow("custom click with its keys")
        << kMarkPage << QStringList { "5", "Ctrl+A", "162,65" } << QStringList { "1", "", "" } << "1:Ctrl+A 2:窗口切换"
        << QStringList { "1:Ctrl+A" } << "click 5 [162,65] long 1 []" << 0 << "1:擦除(默认) 2:窗口切换(默认)";
    QTest::newRow("numeric keypad + survives a reload")
        << kMarkPage << QStringList { "5", "Ctrl++", "162,107" } << QStringList { "3", "", "" }
        << "1:Ctrl++ 2:快速上翻页" << QStringList { "1:Ctrl++" } << "click 5 [162,107] long 3 []" << 0
        << "1:擦除(默认) 2:窗口切换(默认)";
    QTest::newRow("a code without a name survives a reload")
        << kErasePage << QStringList { "4", "Ctrl+", "162,250" } << QStringList { "0", "", "" }
        << "1:Ctrl+ 2:窗口切换(默认)" << QStringList { "1:Ctrl+" } << "click 4 [162,250] long 0 []" << 0
        << "1:超链接(默认) 2:全屏标注(默认)";
    QTest::newRow("a text given without codes is read by name")
        << kMarkPage << QStringList { "1", "Ctrl+A", "" } << QStringList { "1", "", "" } << "1:鼠标左键 2:窗口切换"
        << QStringList {} << "click 1 [162,65] long 1 []" << 0 << "1:擦除(默认) 2:窗口切换(默认)";
    QTest::newRow("codes that do not make the text are not taken")
        << kMarkPage << QStringList { "5", "Ctrl+A", "65" } << QStringList { "1", "", "" } << "1:Ctrl+A 2:窗口切换"
        << QStringList { "1:Ctrl+A" } << "click 5 [162,65] long 1 []" << 0 << "1:擦除(默认) 2:窗口切换(默认)";
    QTest::newRow("custom with no keys") << kMarkPage << QStringList { "5", "", "" } << QStringList { "1", "", "" }
                                         << "1:自定义 2:窗口切换" << QStringList { "1:自定义" }
                                         << "click 5 [] long 1 []" << 0 << "1:擦除(默认) 2:窗口切换(默认)";
    QTest::newRow("ids outside the lists check nothing")
        << kMarkPage << QStringList { "9", "", "" } << QStringList { "-1", "", "" } << "1:超链接(默认) 2:全屏标注(默认)"
        << QStringList {} << "click 0 [] long 0 []" << 0 << "1:擦除(默认) 2:窗口切换(默认)";
    QTest::newRow("custom long press") << kErasePage << QStringList { "1", "", "" }
                                       << QStringList { "5", "Atl+F4", "164,115" } << "1:鼠标右键 2:Atl+F4"
                                       << QStringList { "2:Atl+F4" } << "click 1 [] long 5 [164,115]" << 0
                                       << "1:超链接(默认) 2:全屏标注(默认)";
    QTest::newRow("mark key PPT标注 clicks itself")
        << kMarkPage << QStringList { "2", "", "" } << QStringList { "4", "", "" } << "1:超链接(默认) 2:PPT标注"
        << QStringList {} << "click 0 [] long 4 []" << 1 << "1:擦除(默认) 2:窗口切换(默认)";
    QTest::newRow("erase key PPT标注 locks the mark key")
        << kErasePage << QStringList { "1", "", "" } << QStringList { "4", "", "" } << "1:鼠标右键 2:PPT标注"
        << QStringList {} << "click 1 [] long 4 []" << 1 << "1:擦除 2:全屏标注(默认)";
    QTest::newRow("mark key 全屏标注 does not click itself")
        << kMarkPage << QStringList { "2", "", "" } << QStringList { "0", "", "" } << "1:TAB 2:全屏标注(默认)"
        << QStringList {} << "click 2 [] long 0 []" << 0 << "1:擦除(默认) 2:窗口切换(默认)";
}

void TestKeyPages::loading()
{
    QFETCH(int, index);
    QFETCH(QStringList, single);
    QFETCH(QStringList, longPress);
    QFETCH(QString, checkedAfter);
    QFETCH(QStringList, disabledAfter);
    QFETCH(QString, stored);
    QFETCH(int, lockSignals);
    QFETCH(QString, otherChecked);

    KeyPageFrm* loaded = index == kMarkPage ? static_cast<KeyPageFrm*>(mark) : erase;
    QWidget* other = page(index == kMarkPage ? kErasePage : kMarkPage);
    QSignalSpy locks(loaded, &KeyPageFrm::sigDisabledLabelState);
    loaded->loadSingleClick(single.at(0).toInt(), single.at(1), single.at(2));
    loaded->loadLongPress(longPress.at(0).toInt(), longPress.at(1), longPress.at(2));
    loaded->storeSettings();
    QCOMPARE(checked(loaded), checkedAfter);
    QCOMPARE(disabled(loaded), disabledAfter);
    QCOMPARE(keyLine(index == kMarkPage ? store()->markKey() : store()->eraseKey()), stored);
    QCOMPARE(locks.count(), lockSignals);
    for (const QList<QVariant>& signal : qAsConst(locks))
        QCOMPARE(signal.at(0).toBool(), true);
    QCOMPARE(checked(other), otherChecked);
}

QTEST_MAIN(TestKeyPages)
#include "TestKeyPages.moc"
