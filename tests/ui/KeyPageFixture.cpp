#include "tests/ui/KeyPageFixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <iterator>

namespace keypages {

namespace {

// A key as the platforms deliver it.
struct PlatformKey
{
    const char* name;
    unsigned long keysym;
    unsigned evdev;
    int qtKey;
};

const PlatformKey kPlatformKeys[] = {
    { "Control_L", XK_Control_L, KEY_LEFTCTRL, Qt::Key_Control },
    { "Control_R", XK_Control_R, KEY_RIGHTCTRL, Qt::Key_Control },
    { "Shift_L", XK_Shift_L, KEY_LEFTSHIFT, Qt::Key_Shift },
    { "Alt_L", XK_Alt_L, KEY_LEFTALT, Qt::Key_Alt },
    { "a", XK_a, KEY_A, Qt::Key_A },
    { "exclam", XK_exclam, KEY_1, Qt::Key_Exclam }, // Shift+1 on a US layout
    { "KP_Add", XK_KP_Add, KEY_KPPLUS, Qt::Key_Plus },
    { "KP_End", XK_KP_End, KEY_KP1, Qt::Key_End }, // the keypad's 1 without Num Lock
    { "F4", XK_F4, KEY_F4, Qt::Key_F4 },
    { "Left", XK_Left, KEY_LEFT, Qt::Key_Left },
    { "Right", XK_Right, KEY_RIGHT, Qt::Key_Right },
    { "Prior", XK_Prior, KEY_PAGEUP, Qt::Key_PageUp },
    { "Next", XK_Next, KEY_PAGEDOWN, Qt::Key_PageDown },
    { "space", XK_space, KEY_SPACE, Qt::Key_Space },
    { "Tab", XK_Tab, KEY_TAB, Qt::Key_Tab },
    { "Hyper_L", XK_Hyper_L, 0, Qt::Key_Hyper_L }, // no code: not a key of the pen
};

// The page's two groups in the order it made them: the single-click list first.
QList<QButtonGroup*> groups(QWidget* page)
{
    QList<QButtonGroup*> found;
    for (QButtonGroup* group : page->findChildren<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly))
        found << group;
    return found;
}

QString reference(int list, const QAbstractButton* button)
{
    return QStringLiteral("%1:%2").arg(list).arg(button->text());
}

QList<QAbstractButton*> inIdOrder(QButtonGroup* group)
{
    QList<QAbstractButton*> buttons = group->buttons();
    std::sort(buttons.begin(), buttons.end(),
              [group](QAbstractButton* a, QAbstractButton* b) { return group->id(a) < group->id(b); });
    return buttons;
}

} // namespace

QRadioButton* button(QWidget* page, const QString& ref)
{
    const QList<QButtonGroup*> lists = groups(page);
    const int list = ref.section(QLatin1Char(':'), 0, 0).toInt();
    const QString text = ref.section(QLatin1Char(':'), 1);
    if (lists.size() != 2 || list < 1 || list > 2)
        return nullptr;
    QButtonGroup* group = lists.at(list - 1);
    const QList<QAbstractButton*> buttons = inIdOrder(group);
    for (QAbstractButton* candidate : buttons) {
        if (candidate->text() == text)
            return qobject_cast<QRadioButton*>(candidate);
    }
    // The custom button shows captured keys instead of its name: the last of the list.
    if (text == QStringLiteral("自定义") && !buttons.isEmpty())
        return qobject_cast<QRadioButton*>(buttons.last());
    return nullptr;
}

QPushButton* confirmButton(QWidget* page) { return page->findChild<QPushButton*>(QStringLiteral("StandardKeyFrm")); }

void click(QRadioButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect indicator = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

QString checked(QWidget* page)
{
    QStringList parts;
    const QList<QButtonGroup*> lists = groups(page);
    for (int i = 0; i < lists.size(); ++i) {
        QAbstractButton* on = lists.at(i)->checkedButton();
        parts << (on ? reference(i + 1, on) : QStringLiteral("%1:-").arg(i + 1));
    }
    return parts.join(QLatin1Char(' '));
}

QStringList disabled(QWidget* page)
{
    QStringList off;
    const QList<QButtonGroup*> lists = groups(page);
    for (int i = 0; i < lists.size(); ++i) {
        for (QAbstractButton* b : inIdOrder(lists.at(i))) {
            if (!b->isEnabled())
                off << reference(i + 1, b);
        }
    }
    return off;
}

QStringList customTexts(QWidget* page)
{
    QStringList texts;
    for (QButtonGroup* group : groups(page)) {
        const QList<QAbstractButton*> buttons = inIdOrder(group);
        texts << (buttons.isEmpty() ? QString() : buttons.last()->text());
    }
    return texts;
}

QStringList eraseKeyLocked() { return { "1:鼠标右键", "1:Enter", "1:音量-", "1:自定义", "2:全屏标注", "2:PPT标注" }; }

QStringList markKeyLocked()
{
    return { "1:超链接(默认)", "1:鼠标左键", "1:TAB", "1:音量+", "1:自定义", "2:全屏标注(默认)", "2:PPT标注" };
}

void typeOnWindow(QWidget* window, const QStringList& events)
{
    for (const QString& event : events) {
        const QByteArray name = event.mid(1).toLatin1();
        const auto key = std::find_if(std::begin(kPlatformKeys), std::end(kPlatformKeys),
                                      [&](const PlatformKey& k) { return name == k.name; });
        QVERIFY2(key != std::end(kPlatformKeys), name.constData());
        const bool down = event.startsWith(QLatin1Char('+'));
        QWindowSystemInterface::handleExtendedKeyEvent(
            window->windowHandle(), down ? QEvent::KeyPress : QEvent::KeyRelease, key->qtKey, Qt::NoModifier,
            key->evdev ? key->evdev + 8 : 0, quint32(key->keysym), 0);
        QWindowSystemInterface::flushWindowSystemEvents();
    }
}

} // namespace keypages
