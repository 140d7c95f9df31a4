// Every text of every screen fits the widget that shows it, in each language: a label's
// text within its contents, a button's within the part its style leaves for the text, a
// chooser's longest item within its field, and every such widget inside its window, at
// the fixed sizes the windows have. English is often wider than the Chinese the layout
// was made for; this finds a clipped text without looking at each screen.
// VORN_TEXTS_FIT_SHOTS=DIR keeps a picture of each screen there, to look at.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <cmath>

#include "app/VornMainFrm.h"
#include "app/VornMainFrmPrivate.h"
#include "app/VornMainTitleFrm.h"
#include "i18n/UiLanguage.h"
#include "pairing/MatchingFrm.h"
#include "platform/DesktopNotices.h"
#include "resources/VornResources.h"
#include "support/SystemUtilities.h"
#include "tests/testlib/NestedScreens.h"
#include "ui/HomeConfigFrm.h"
#include "ui/HomeInterfaceFrm.h"
#include "ui/OperationTipsFrm.h"
#include "updater/DownloadProgressFrm.h"

#ifndef VORN_TEXTS_FIT_THREE_SCREENS
#define VORN_TEXTS_FIT_THREE_SCREENS 0
#endif

Q_DECLARE_METATYPE(UiLanguage)

namespace {

QString plain(const QString& text)
{
    QString shown = text;
    shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return shown;
}

// The space a label's text takes at the label's width.
QSize labelTextSize(const QLabel* label, int width)
{
    if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap())
            document.setTextWidth(width);
        return QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    }
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return label->fontMetrics().boundingRect(QRect(0, 0, width, 100000), flags, label->text()).size();
}

QString describe(const QWidget* widget, const QString& text)
{
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text, widget->objectName());
}

// What does not fit on the window's visible widgets, one line each.
QStringList misfits(QWidget* window)
{
    QStringList found;
    const QRect inside = window->rect();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : qAsConst(widgets)) {
        if (!widget->isVisible())
            continue;
        QString text;
        QRect room;
        QSize need;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
            need = labelTextSize(label, room.width());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            text = plain(button->text());
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            need = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        } else if (qobject_cast<QRadioButton*>(widget) || qobject_cast<QCheckBox*>(widget)) {
            auto* choice = static_cast<QAbstractButton*>(widget);
            text = plain(choice->text());
            room = choice->rect();
            need = choice->sizeHint();
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(box);
            option.editable = box->isEditable();
            room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
            for (int i = 0; i < box->count(); ++i) {
                const QSize item = box->fontMetrics().size(Qt::TextSingleLine, box->itemText(i));
                if (item.width() > need.width())
                    text = box->itemText(i);
                need = need.expandedTo(item);
            }
        }
        if (text.isEmpty())
            continue;
        // Heights with two pixels to spare: the space below a last line is the font's
        // leading, not part of any letter.
        if (need.width() > room.width() || need.height() > room.height() + 2)
            found << describe(widget, text)
                    + QStringLiteral(": needs %1 x %2, has %3 x %4")
                          .arg(need.width())
                          .arg(need.height())
                          .arg(room.width())
                          .arg(room.height());
        const QRect placed(widget->mapTo(window, QPoint()), widget->size());
        if (widget != window && !inside.contains(placed))
            found << describe(widget, text) + QStringLiteral(": reaches out of its window");
    }
    return found;
}

// What does not fit once the window has taken the new texts in: a longer text may make
// the window grow, which the window system confirms in its own time.
QStringList settledMisfits(QWidget* window)
{
    QDeadlineTimer deadline(2000);
    QStringList found = misfits(window);
    while (!found.isEmpty() && !deadline.hasExpired()) {
        QTest::qWait(20);
        found = misfits(window);
    }
    return found;
}

QString appStyle() { return readTextFile(QStringLiteral(":/CSS/AppStyle.css")); }

// Shows the main window with the style sheet it takes once the application is ready.
bool showStyled(VornMainFrm& window)
{
    window.setStyleSheet(appStyle());
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

QString languageName(UiLanguage language) { return uiLanguageCode(language); }

void keepPicture(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("VORN_TEXTS_FIT_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    window->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Looks at one screen: what does not fit is added to the test's list.
#define LOOK_AT(window, screen)                                                                                        \
    do {                                                                                                               \
        const QStringList found = settledMisfits(window);                                                              \
        keepPicture(window, QStringLiteral("%1-%2").arg(languageName(language), screen));                              \
        for (const QString& misfit : found)                                                                            \
            bad.append(QStringLiteral("%1: %2").arg(screen, misfit));                                                  \
    } while (false)

#define VERIFY_ALL_FIT() QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("\n"))))

} // namespace

class TestTextsFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindow_data();
    void mainWindow();
    void confirmDialog_data();
    void confirmDialog();
    void updater_data();
    void updater();
    // Last: the notices it reports stay for the run.
    void desktopNotices_data();
    void desktopNotices();
    void cleanup();

private:
    void languages();
};

void TestTextsFit::initTestCase()
{
    // The application's look: its fonts, the main window's style sheet (set by the window).
    vornInitResources();
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/FZLTHJW.TTF"));
    QVERIFY(id >= 0);
    QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(id).value(0), -1, -1, false));
}

void TestTextsFit::cleanup() { applyUiLanguage(UiLanguage::Chinese); }

void TestTextsFit::languages()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::newRow("Chinese") << UiLanguage::Chinese;
    QTest::newRow("English") << UiLanguage::English;
}

void TestTextsFit::mainWindow_data() { languages(); }

// Each page of the main window: the pairing steps, the settings of each effect for each
// model, the two key pages, and the title of each model.
void TestTextsFit::mainWindow()
{
    QFETCH(UiLanguage, language);
    QVERIFY(applyUiLanguage(language));
    QStringList bad;
    VornMainFrm window;
    VornMainFrmPrivate* d = window.record();
    QVERIFY(showStyled(window));

    auto* pairingPages = d->matchingFrm->findChild<QStackedWidget*>();
    QVERIFY(pairingPages);
    for (int page = 0; page < pairingPages->count(); ++page) {
        d->matchingFrm->setCurrentPage(page);
        LOOK_AT(&window, QStringLiteral("pairing-%1").arg(page));
    }

    d->mainStack->setCurrentWidget(d->homeInterfaceFrm);
    auto* settings = d->homeInterfaceFrm->findChild<HomeConfigFrm*>();
    auto* homePages = d->homeInterfaceFrm->findChild<QStackedWidget*>();
    QVERIFY(settings && homePages);
    for (int model = 1; model <= 4; ++model) {
        settings->setModel(model);
        d->titleFrm->setTitleText(VornMainTitleFrm::modelTitleText(model));
        for (int effect = 0; effect < 3; ++effect) {
            settings->showLightType(effect);
            LOOK_AT(&window, QStringLiteral("settings-%1-%2").arg(model).arg(effect));
        }
    }
    for (int page = 1; page < homePages->count(); ++page) {
        homePages->setCurrentIndex(page);
        LOOK_AT(&window, QStringLiteral("keys-%1").arg(page));
    }
    VERIFY_ALL_FIT();
}

void TestTextsFit::confirmDialog_data() { languages(); }

// The confirm dialog with the update check's texts, the longest it shows.
void TestTextsFit::confirmDialog()
{
    QFETCH(UiLanguage, language);
    QVERIFY(applyUiLanguage(language));
    QStringList bad;
    const auto tr = [](const char* text) { return QCoreApplication::translate("UpdateCheck", text); };
    const struct
    {
        const char* name;
        QString title, text, left, right;
    } prompts[] = {
        { "update-prompt", tr("更新提示"),
          tr("当前版本为V%1，发现最新版本V%2，建议您立即更新。")
              .arg(QStringLiteral("1.0.6.0"), QStringLiteral("10.20.30.40")),
          tr("更新"), tr("取消") },
        { "update-newest", tr("温馨提示"), tr("当前版本已是最新版本"), tr("确定"), tr("取消") },
        { "update-refused", tr("温馨提示"), tr("更新地址无效，无法下载新版本。"), tr("确定"), tr("取消") },
    };
    for (const auto& prompt : prompts) {
        OperationTipsFrm dialog;
        dialog.setStyleSheet(appStyle()); // the main window's, which it opens over
        // The dialog is modal: looked at from inside its own event loop, then closed.
        QTimer::singleShot(0, &dialog, [&] {
            if (QTest::qWaitForWindowExposed(&dialog))
                LOOK_AT(&dialog, QString::fromLatin1(prompt.name));
            else
                bad.append(QStringLiteral("%1: not shown").arg(QString::fromLatin1(prompt.name)));
            dialog.reject();
        });
        dialog.showTips(prompt.title, prompt.text, prompt.left, prompt.right, 3);
    }
    VERIFY_ALL_FIT();
}

void TestTextsFit::updater_data() { languages(); }

// The updater's window while it downloads, when it saved the file and when it failed.
void TestTextsFit::updater()
{
    QFETCH(UiLanguage, language);
    QVERIFY(applyUiLanguage(language));
    QStringList bad;
    DownloadProgressFrm window(QUrl(QStringLiteral("https://127.0.0.1:9/VornApp-10.20.30.40.deb")), QDir::tempPath());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LOOK_AT(&window, QStringLiteral("updater-downloading"));
    QVERIFY(QMetaObject::invokeMethod(&window, "slotFinished",
                                      Q_ARG(QString, QDir::tempPath() + QStringLiteral("/VornApp-10.20.30.40.deb"))));
    LOOK_AT(&window, QStringLiteral("updater-saved"));
    QVERIFY(QMetaObject::invokeMethod(&window, "slotFailed", Q_ARG(QString, QStringLiteral("refused"))));
    LOOK_AT(&window, QStringLiteral("updater-failed"));
    VERIFY_ALL_FIT();
}

void TestTextsFit::desktopNotices_data() { languages(); }

// What cannot work on the desktop, every notice at once under the pages of the main window:
// the texts in the language, each whole, the window grown by them and the pages kept whole.
void TestTextsFit::desktopNotices()
{
    QFETCH(UiLanguage, language);
    QVERIFY(applyUiLanguage(language));
    using Notice = DesktopNotices::Notice;
    const QList<Notice> all = { Notice::XWaylandInput, Notice::UinputMissing,   Notice::UinputDenied,
                                Notice::UinputRefused, Notice::CaptureNoPortal, Notice::CaptureRefused,
                                Notice::CaptureFailed, Notice::HotkeysMissing };
    for (Notice notice : all)
        DesktopNotices::instance()->report(notice);
    qputenv("XDG_CURRENT_DESKTOP", "sway");
    QStringList bad;
    VornMainFrm window;
    VornMainFrmPrivate* d = window.record();
    QVERIFY(showStyled(window));
    QTRY_VERIFY(d->noticeLabel->isVisible());
    const QString shown = d->noticeLabel->text();
    const bool english = language == UiLanguage::English;
    // Two of them spelt out: what the user reads, with the fix to type.
    QVERIFY2(shown.contains(english ? QStringLiteral("The pen's keys and clicks cannot be sent: this system has no "
                                                     "/dev/uinput. Fix: run sudo modprobe uinput.")
                                    : QStringLiteral("笔的按键和点击无法发送：系统没有 /dev/uinput。解决：运行 sudo "
                                                     "modprobe uinput。")),
             qPrintable(shown));
    QVERIFY2(shown.contains(english ? QStringLiteral("no desktop portal offers screenshots. Fix: install "
                                                     "xdg-desktop-portal and xdg-desktop-portal-wlr.")
                                    : QStringLiteral("没有桌面门户提供截图。解决：安装 xdg-desktop-portal 和 "
                                                     "xdg-desktop-portal-wlr。")),
             qPrintable(shown));
    // On a desktop whose portal has no global shortcuts to install (sway), no fix.
    QVERIFY2(shown.endsWith(english
                                ? QStringLiteral("The hotkeys Ctrl+Shift+1..4 are not available on this desktop (its "
                                                 "desktop portal has no global shortcuts); the pen's double "
                                                 "click still cycles the effects.")
                                : QStringLiteral("此桌面不能使用快捷键 Ctrl+Shift+1..4（桌面门户没有全局快捷键）；"
                                                 "笔的双击仍可切换效果。")),
             qPrintable(shown));
    // Where the desktop's portal has them (KDE Plasma), the package that brings them.
    QVERIFY2(DesktopNotices::text(Notice::HotkeysMissing, QStringLiteral("KDE"))
                 .endsWith(english ? QStringLiteral("effects. Fix: install xdg-desktop-portal-kde (KDE Plasma 5.27 or "
                                                    "later).")
                                   : QStringLiteral("效果。解决：安装 xdg-desktop-portal-kde（KDE Plasma 5.27 "
                                                    "或更新版本）。")),
             qPrintable(DesktopNotices::text(Notice::HotkeysMissing, QStringLiteral("KDE"))));
    QCOMPARE(shown.split(QLatin1Char('\n')).size(), all.size());
    for (Notice notice : all)
        QVERIFY(shown.contains(DesktopNotices::text(notice)));
    QVERIFY(window.height() > 450);
    QCOMPARE(window.height(), 450 + d->noticeLabel->height());
    // No more room than the texts take: the height is the one their font and padding need.
    QTRY_COMPARE(d->noticeLabel->height(), d->noticeLabel->heightForWidth(d->noticeLabel->width()));
    QCOMPARE(d->mainStack->size(), QSize(620, 450 - d->titleFrm->height()));
    LOOK_AT(&window, QStringLiteral("notices"));
    VERIFY_ALL_FIT();
}

int main(int argc, char** argv)
{
    // Built a second time for a desktop of three screens, where the settings page has the
    // presentation screen's chooser too.
    NestedScreens nested;
    if (VORN_TEXTS_FIT_THREE_SCREENS)
        nested.startOrDie(NestedScreens::threeScreens());
    int result = 0;
    {
        QApplication app(argc, argv);
        TestTextsFit test;
        result = QTest::qExec(&test, argc, argv);
    }
    return result;
}

#include "TestTextsFit.moc"
