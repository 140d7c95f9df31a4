#include "ui/UpdateCheck.h"

#include <QPointer>
#include <QWidget>

#include "support/UpdateCheckLibrary.h"
#include "support/UpdateCheckReply.h"
#include "ui/OperationTipsFrm.h"
#include "updater/UpdaterAddress.h"

namespace {

constexpr int kBothButtons = 3;
constexpr int kUpdateChosen = 0; // the prompt's left button, "更新"

} // namespace

struct UpdateCheckPrivate
{
    QPointer<QWidget> dialogParent;
    bool running = false;
};

UpdateCheck::UpdateCheck(QWidget* dialogParent)
    : QObject(dialogParent)
    , d(new UpdateCheckPrivate)
{
    d->dialogParent = dialogParent;
}

UpdateCheck::~UpdateCheck() { delete d; }

bool UpdateCheck::isRunning() const { return d->running; }

void UpdateCheck::run()
{
    if (d->running)
        return;
    d->running = true;
    // The dialog's event loop may run anything, the end of this object included.
    const QPointer<UpdateCheck> alive(this);

    const QString current = currentAppVersion();
    const QByteArray request = QStringLiteral("apv:%1").arg(current).toUtf8();
    QByteArray reply;
    // On the heap and watched: should its parent go while the dialog runs, the parent
    // takes the dialog with it.
    QPointer<OperationTipsFrm> tips = new OperationTipsFrm(d->dialogParent);

    UpdateOffer offer;
    const std::optional<int> result = postUpdateRequestAside(request, reply);
    if (!result || !tips || !alive) { // the application quitting, or the page gone meanwhile
        delete tips.data();
        if (alive)
            d->running = false;
        return;
    }
    if (*result == 0)
        offer = readUpdateReply(reply, current);

    if (offer.newer) {
        const int choice = tips->showTips(
            UpdateCheck::tr("更新提示"),
            UpdateCheck::tr("当前版本为V%1，发现最新版本V%2，建议您立即更新。").arg(current, offer.versionName),
            UpdateCheck::tr("更新"), UpdateCheck::tr("取消"), kBothButtons);
        // Escape, or a dialog destroyed under its loop, also gives 0: only the button
        // itself means "update" (the application quits for the updater).
        if (choice == kUpdateChosen && tips && tips->clickedButton() == kUpdateChosen && alive) {
            // The application quits for the updater: not for an address it would refuse.
            if (isAcceptedUpdaterArgument(offer.url))
                emit sigRunUpDateApp(offer.url);
            else
                tips->showTips(UpdateCheck::tr("温馨提示"), UpdateCheck::tr("更新地址无效，无法下载新版本。"),
                               UpdateCheck::tr("确定"), UpdateCheck::tr("取消"), kBothButtons);
        }
    } else {
        tips->showTips(UpdateCheck::tr("温馨提示"), UpdateCheck::tr("当前版本已是最新版本"), UpdateCheck::tr("确定"),
                       UpdateCheck::tr("取消"), kBothButtons);
    }

    delete tips.data();
    if (alive)
        d->running = false;
}
