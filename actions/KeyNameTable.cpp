#include "actions/KeyNameTable.h"

#include <QCoreApplication>

QMap<int, QString> keyNameTable()
{
    QMap<int, QString> names;
    for (int digit = 0; digit <= 9; ++digit) {
        names.insert(48 + digit, QString::number(digit)); // main row
        names.insert(96 + digit, QString::number(digit)); // numeric keypad
    }
    for (int letter = 0; letter < 26; ++letter)
        names.insert(65 + letter, QString(QChar('A' + letter)));
    for (int n = 0; n < 12; ++n)
        names.insert(112 + n, QStringLiteral("F%1").arg(n + 1));

    const struct
    {
        int code;
        const char* text;
    } single[] = {
        { 8, "Backspace" },
        { 9, "TAB" },
        { 13, "Enter" },
        { 19, "PauseBreak" },
        { 20, "CapsLock" },
        { 27, "ESC" },
        { 32, QT_TRANSLATE_NOOP("KeyNameTable", "空格") },
        { 33, "PgUp" },
        { 34, "PgDn" },
        { 35, "End" },
        { 36, "Home" },
        { 37, QT_TRANSLATE_NOOP("KeyNameTable", "方向键(左)") },
        { 38, QT_TRANSLATE_NOOP("KeyNameTable", "方向键(上)") },
        { 39, QT_TRANSLATE_NOOP("KeyNameTable", "方向键(右)") },
        { 40, QT_TRANSLATE_NOOP("KeyNameTable", "方向键(下)") },
        { 45, "Insert" },
        { 46, "Delete" },
        { 91, "WIN" },
        { 92, "WIN" },
        { 93, QT_TRANSLATE_NOOP("KeyNameTable", "菜单") },
        { 106, "*" },
        { 107, "+" },
        { 109, "-" },
        { 110, "." },
        { 111, "/" },
        { 144, "NmLk" },
        { 145, "ScrollLock" },
        { 160, "Shift" },
        { 161, "Shift" },
        { 162, "Ctrl" },
        { 163, "Ctrl" },
        { 164, "Atl" },
        { 165, "Atl" }, // the name the key dialogs have always shown for Alt
    };
    for (const auto& entry : single)
        names.insert(entry.code, QCoreApplication::translate("KeyNameTable", entry.text));
    return names;
}
