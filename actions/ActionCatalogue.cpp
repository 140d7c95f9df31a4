#include "actions/ActionCatalogue.h"

#include <QCoreApplication>

QStringList markClickActionTexts()
{
    return { QCoreApplication::translate("ActionCatalogue", "超链接(默认)"),
             QCoreApplication::translate("ActionCatalogue", "鼠标左键"),
             QStringLiteral("TAB"),
             QCoreApplication::translate("ActionCatalogue", "音量+"),
             QCoreApplication::translate("ActionCatalogue", "擦除"),
             QCoreApplication::translate("ActionCatalogue", "自定义") };
}

QStringList markLongPressActionTexts()
{
    return { QCoreApplication::translate("ActionCatalogue", "全屏标注(默认)"),
             QCoreApplication::translate("ActionCatalogue", "窗口切换"),
             QCoreApplication::translate("ActionCatalogue", "关闭窗口"),
             QCoreApplication::translate("ActionCatalogue", "快速上翻页"),
             QCoreApplication::translate("ActionCatalogue", "PPT标注"),
             QCoreApplication::translate("ActionCatalogue", "自定义") };
}

QStringList eraseClickActionTexts()
{
    return { QCoreApplication::translate("ActionCatalogue", "擦除(默认)"),
             QCoreApplication::translate("ActionCatalogue", "鼠标右键"), QStringLiteral("Enter"),
             QCoreApplication::translate("ActionCatalogue", "音量-"),
             QCoreApplication::translate("ActionCatalogue", "自定义") };
}

QStringList eraseLongPressActionTexts()
{
    return { QCoreApplication::translate("ActionCatalogue", "窗口切换(默认)"),
             QCoreApplication::translate("ActionCatalogue", "全屏标注"),
             QCoreApplication::translate("ActionCatalogue", "关闭窗口"),
             QCoreApplication::translate("ActionCatalogue", "快速下翻页"),
             QCoreApplication::translate("ActionCatalogue", "PPT标注"),
             QCoreApplication::translate("ActionCatalogue", "自定义") };
}
