#include "platform/VirtualKeyTable.h"

#include <QtTest>

#include <X11/Xlib.h>

#include <limits>

namespace {

// Keysyms by their X names, looked up in Xlib's own list, so the expectations below do
// not share the table's constants.
unsigned long keysym(const char* name) { return XStringToKeysym(name); }

struct Expected
{
    int code;
    QByteArray name;
};

// The desktop keys of every code the pen's settings can hold, written out anew.
QVector<Expected> expectedTable()
{
    QVector<Expected> rows {
        { 8, "BackSpace" },
        { 9, "Tab" },
        { 13, "Return" },
        { 16, "Shift_L" },
        { 17, "Control_L" },
        { 18, "Alt_L" },
        { 19, "Pause" },
        { 20, "Caps_Lock" },
        { 27, "Escape" },
        { 32, "space" },
        { 33, "Prior" },
        { 34, "Next" },
        { 35, "End" },
        { 36, "Home" },
        { 37, "Left" },
        { 38, "Up" },
        { 39, "Right" },
        { 40, "Down" },
        { 45, "Insert" },
        { 46, "Delete" },
        { 91, "Super_L" },
        { 92, "Super_R" },
        { 93, "Menu" },
        { 106, "KP_Multiply" },
        { 107, "KP_Add" },
        { 108, "KP_Separator" },
        { 109, "KP_Subtract" },
        { 110, "KP_Decimal" },
        { 111, "KP_Divide" },
        { 144, "Num_Lock" },
        { 145, "Scroll_Lock" },
        { 160, "Shift_L" },
        { 161, "Shift_R" },
        { 162, "Control_L" },
        { 163, "Control_R" },
        { 164, "Alt_L" },
        { 165, "Alt_R" },
        { 173, "XF86AudioMute" },
        { 174, "XF86AudioLowerVolume" },
        { 175, "XF86AudioRaiseVolume" },
    };
    for (int i = 0; i < 10; ++i) {
        rows.append({ 48 + i, QByteArray::number(i) });
        rows.append({ 96 + i, "KP_" + QByteArray::number(i) });
    }
    for (int i = 0; i < 26; ++i)
        rows.append({ 65 + i, QByteArray(1, char('a' + i)) });
    for (int i = 1; i <= 12; ++i)
        rows.append({ 111 + i, "F" + QByteArray::number(i) });
    return rows;
}

} // namespace

class TestVirtualKeyTable : public QObject
{
    Q_OBJECT

private slots:
    void codeToKeysym_data();
    void codeToKeysym();
    void tableHoldsExactlyTheseCodes();
    void codesWithoutKey_data();
    void codesWithoutKey();
    void keysymToCode_data();
    void keysymToCode();
    void everyKeysymFindsItsCodeBack();
    void heldBy_data();
    void heldBy();
};

void TestVirtualKeyTable::codeToKeysym_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("name");
    for (const Expected& row : expectedTable())
        QTest::addRow("%d %s", row.code, row.name.constData()) << row.code << row.name;
}

void TestVirtualKeyTable::codeToKeysym()
{
    QFETCH(int, code);
    QFETCH(QByteArray, name);
    QVERIFY(keysym(name) != NoSymbol);
    QCOMPARE(VirtualKeyTable::keysymFor(code), keysym(name));
}

void TestVirtualKeyTable::tableHoldsExactlyTheseCodes()
{
    QSet<int> expected;
    for (const Expected& row : expectedTable())
        expected << row.code;
    QSet<int> listed;
    int previous = 0;
    for (auto entry = VirtualKeyTable::begin(); entry != VirtualKeyTable::end(); ++entry) {
        QVERIFY2(entry->virtualKey > previous, "ascending, each code once");
        previous = entry->virtualKey;
        listed << entry->virtualKey;
        QCOMPARE(VirtualKeyTable::keysymFor(entry->virtualKey), entry->keysym);
    }
    QCOMPARE(listed, expected);
}

void TestVirtualKeyTable::codesWithoutKey_data()
{
    QTest::addColumn<int>("code");
    for (int code : { 0,
                      1,
                      7,
                      10,
                      12,
                      14,
                      15,
                      21,
                      47,
                      58,
                      64,
                      94,
                      95,
                      124,
                      143,
                      146,
                      159,
                      166,
                      172,
                      176,
                      186,
                      255,
                      256,
                      256 + 65,
                      -1,
                      -65,
                      std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max() })
        QTest::addRow("%d", code) << code;
}

void TestVirtualKeyTable::codesWithoutKey()
{
    QFETCH(int, code);
    QCOMPARE(VirtualKeyTable::keysymFor(code), 0ul);
    QVERIFY(!VirtualKeyTable::isHeldBy(code, keysym("a")));
    QVERIFY(!VirtualKeyTable::isHeldBy(code, 0));
}

void TestVirtualKeyTable::keysymToCode_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("code");
    // Modifiers report their side, as a keyboard hook sees them.
    QTest::newRow("left Shift") << QByteArray("Shift_L") << 160;
    QTest::newRow("right Shift") << QByteArray("Shift_R") << 161;
    QTest::newRow("left Ctrl") << QByteArray("Control_L") << 162;
    QTest::newRow("right Ctrl") << QByteArray("Control_R") << 163;
    QTest::newRow("left Alt") << QByteArray("Alt_L") << 164;
    QTest::newRow("right Alt") << QByteArray("Alt_R") << 165;
    // Both cases of a letter are its one key.
    QTest::newRow("a") << QByteArray("a") << 65;
    QTest::newRow("A") << QByteArray("A") << 65;
    QTest::newRow("Z") << QByteArray("Z") << 90;
    QTest::newRow("digit") << QByteArray("1") << 49;
    QTest::newRow("keypad digit") << QByteArray("KP_1") << 97;
    QTest::newRow("Page Down") << QByteArray("Next") << 34;
    QTest::newRow("volume up") << QByteArray("XF86AudioRaiseVolume") << 175;
    // Keys the table does not list.
    QTest::newRow("keypad Insert") << QByteArray("KP_Insert") << 0;
    QTest::newRow("keypad Enter") << QByteArray("KP_Enter") << 0;
    QTest::newRow("Level 3 shift") << QByteArray("ISO_Level3_Shift") << 0;
    QTest::newRow("shifted digit") << QByteArray("exclam") << 0;
    QTest::newRow("accented letter") << QByteArray("eacute") << 0;
    QTest::newRow("accented capital") << QByteArray("Eacute") << 0;
    QTest::newRow("F13") << QByteArray("F13") << 0;
    QTest::newRow("no symbol") << QByteArray() << 0;
}

void TestVirtualKeyTable::keysymToCode()
{
    QFETCH(QByteArray, name);
    QFETCH(int, code);
    const unsigned long sym = name.isEmpty() ? 0ul : keysym(name);
    QVERIFY(name.isEmpty() || sym != NoSymbol);
    QCOMPARE(VirtualKeyTable::virtualKeyFor(sym), code);
}

void TestVirtualKeyTable::everyKeysymFindsItsCodeBack()
{
    const QMap<int, int> generic { { 16, 160 }, { 17, 162 }, { 18, 164 } };
    for (auto entry = VirtualKeyTable::begin(); entry != VirtualKeyTable::end(); ++entry) {
        const int back = VirtualKeyTable::virtualKeyFor(entry->keysym);
        QCOMPARE(back, generic.value(entry->virtualKey, entry->virtualKey));
    }
}

void TestVirtualKeyTable::heldBy_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<bool>("down");
    QTest::newRow("Shift by left") << 16 << QByteArray("Shift_L") << true;
    QTest::newRow("Shift by right") << 16 << QByteArray("Shift_R") << true;
    QTest::newRow("Ctrl by left") << 17 << QByteArray("Control_L") << true;
    QTest::newRow("Ctrl by right") << 17 << QByteArray("Control_R") << true;
    QTest::newRow("Alt by right") << 18 << QByteArray("Alt_R") << true;
    QTest::newRow("left Ctrl by left") << 162 << QByteArray("Control_L") << true;
    QTest::newRow("left Ctrl not by right") << 162 << QByteArray("Control_R") << false;
    QTest::newRow("right Shift not by left") << 161 << QByteArray("Shift_L") << false;
    QTest::newRow("Ctrl not by Shift") << 17 << QByteArray("Shift_L") << false;
    QTest::newRow("Shift not by Shift Lock") << 16 << QByteArray("Shift_Lock") << false;
    QTest::newRow("letter by itself") << 65 << QByteArray("a") << true;
    QTest::newRow("letter not by another") << 65 << QByteArray("b") << false;
    QTest::newRow("nothing held") << 17 << QByteArray() << false;
}

void TestVirtualKeyTable::heldBy()
{
    QFETCH(int, code);
    QFETCH(QByteArray, held);
    QFETCH(bool, down);
    QCOMPARE(VirtualKeyTable::isHeldBy(code, held.isEmpty() ? 0ul : keysym(held)), down);
}

QTEST_APPLESS_MAIN(TestVirtualKeyTable)
#include "TestVirtualKeyTable.moc"
