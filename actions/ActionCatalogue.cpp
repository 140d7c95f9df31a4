#include "actions/ActionCatalogue.h"

QStringList markClickActionTexts()
{
    return { QStringLiteral("超链接(默认)"), QStringLiteral("鼠标左键"), QStringLiteral("TAB"),
             QStringLiteral("音量+"), QStringLiteral("擦除"), QStringLiteral("自定义") };
}

QStringList markLongPressActionTexts()
{
    return { QStringLiteral("全屏标注(默认)"), QStringLiteral("窗口切换"), QStringLiteral("关闭窗口"),
             QStringLiteral("快速上翻页"), QStringLiteral("PPT标注"), QStringLiteral("自定义") };
}

QStringList eraseClickActionTexts()
{
    return { QStringLiteral("擦除(默认)"), QStringLiteral("鼠标右键"), QStringLiteral("Enter"),
             QStringLiteral("音量-"), QStringLiteral("自定义") };
}

QStringList eraseLongPressActionTexts()
{
    return { QStringLiteral("窗口切换(默认)"), QStringLiteral("全屏标注"), QStringLiteral("关闭窗口"),
             QStringLiteral("快速下翻页"), QStringLiteral("PPT标注"), QStringLiteral("自定义") };
}
