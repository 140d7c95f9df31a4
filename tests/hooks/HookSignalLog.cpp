#include "HookSignalLog.h"

#include <QTest>

#include "hooks/WinHook.h"

namespace {

// Only a guard against a hang: the entries come within milliseconds.
constexpr int kWaitMs = 10000;

} // namespace

HookSignalLog::HookSignalLog(WinHook* hooks)
{
    connect(hooks, &WinHook::sigCtrl_Shift_Key, this,
            [this](int vk) { entries.append(QStringLiteral("ctrlShift %1").arg(vk)); });
    connect(hooks, &WinHook::sigKeyBoardCode, this,
            [this](int vk) { entries.append(QStringLiteral("key %1").arg(vk)); });
    connect(hooks, &WinHook::sigKeyBoardCode_33_34, this,
            [this](int vk) { entries.append(QStringLiteral("pageKey %1").arg(vk)); });
    connect(hooks, &WinHook::sigDbt_DevNodes, this, [this] { entries.append(QStringLiteral("devNodes")); });
    connect(hooks, &WinHook::sigWindowDeactivate, this, [this] { entries.append(QStringLiteral("deactivate")); });
}

bool HookSignalLog::waitFor(const QString& entry)
{
    return QTest::qWaitFor([&] { return entries.contains(entry); }, kWaitMs);
}

bool HookSignalLog::takeUntil(const QString& entry, QStringList* before)
{
    if (!waitFor(entry))
        return false;
    const int at = entries.indexOf(entry);
    *before = entries.mid(0, at);
    entries = entries.mid(at + 1);
    return true;
}
