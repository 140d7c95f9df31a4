// The key-name vocabulary: the table, names of codes the keyboard reports, the way back
// from a name to a code, and key-code lists in both directions.

#include <QSignalSpy>
#include <QTest>

#include "actions/KeyCodeList.h"
#include "actions/KeyNameTable.h"
#include "actions/ParsCustomButton.h"

class TestKeyNames : public QObject
{
    Q_OBJECT

private slots:
    void tableHoldsTheVocabulary_data();
    void tableHoldsTheVocabulary();
    void everyNameLeadsBackToItsLowestCode();
    void keyCodeOfNames_data();
    void keyCodeOfNames();
    void keyListTexts_data();
    void keyListTexts();
    void keyCodeLists_data();
    void keyCodeLists();
    void reportedKeysAreNamed_data();
    void reportedKeysAreNamed();
};

void TestKeyNames::tableHoldsTheVocabulary_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name"); // null: no name
    // The ends of each range, and their neighbours outside it.
    QTest::newRow("47") << 47 << QString();
    QTest::newRow("48 main-row 0") << 48 << "0";
    QTest::newRow("57 main-row 9") << 57 << "9";
    QTest::newRow("58") << 58 << QString();
    QTest::newRow("64") << 64 << QString();
    QTest::newRow("65 A") << 65 << "A";
    QTest::newRow("90 Z") << 90 << "Z";
    QTest::newRow("96 keypad 0") << 96 << "0";
    QTest::newRow("105 keypad 9") << 105 << "9";
    QTest::newRow("112 F1") << 112 << "F1";
    QTest::newRow("121 F10") << 121 << "F10";
    QTest::newRow("123 F12") << 123 << "F12";
    QTest::newRow("124 F13") << 124 << QString();
    // Generic modifiers, the keypad separator and punctuation have no name.
    QTest::newRow("16 Shift") << 16 << QString();
    QTest::newRow("17 Ctrl") << 17 << QString();
    QTest::newRow("18 Alt") << 18 << QString();
    QTest::newRow("108 separator") << 108 << QString();
    QTest::newRow("186 semicolon") << 186 << QString();
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("-1") << -1 << QString();
    // Shared and non-Latin names.
    QTest::newRow("161 right Shift") << 161 << "Shift";
    QTest::newRow("163 right Ctrl") << 163 << "Ctrl";
    QTest::newRow("165 right Alt") << 165 << "Atl";
    QTest::newRow("92 right WIN") << 92 << "WIN";
    QTest::newRow("32 space") << 32 << "空格";
    QTest::newRow("37 left") << 37 << "方向键(左)";
    QTest::newRow("40 down") << 40 << "方向键(下)";
    QTest::newRow("93 menu") << 93 << "菜单";
    QTest::newRow("9 Tab") << 9 << "TAB";
    QTest::newRow("144 NumLock") << 144 << "NmLk";
}

void TestKeyNames::tableHoldsTheVocabulary()
{
    QFETCH(int, code);
    QFETCH(QString, name);
    const QMap<int, QString> table = keyNameTable();
    QCOMPARE(table.size(), 91);
    QCOMPARE(table.contains(code), !name.isNull());
    QCOMPARE(table.value(code), name.isNull() ? QString() : name);
}

void TestKeyNames::everyNameLeadsBackToItsLowestCode()
{
    ParsCustomButton* dispatcher = ParsCustomButton::instance();
    const QMap<int, QString> table = keyNameTable();
    for (auto entry = table.constBegin(); entry != table.constEnd(); ++entry) {
        const int code = dispatcher->keyCode(entry.value());
        QVERIFY2(code <= entry.key() && table.value(code) == entry.value(), qPrintable(entry.value()));
        QCOMPARE(dispatcher->keyListText(QString::number(entry.key())), entry.value());
    }
}

void TestKeyNames::keyCodeOfNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("Shift") << "Shift" << 160;
    QTest::newRow("Ctrl") << "Ctrl" << 162;
    QTest::newRow("Atl") << "Atl" << 164;
    QTest::newRow("WIN") << "WIN" << 91;
    QTest::newRow("digit: main row") << "1" << 49;
    QTest::newRow("F12") << "F12" << 123;
    QTest::newRow("space") << "空格" << 32;
    QTest::newRow("case matters") << "ctrl" << 0;
    QTest::newRow("no Alt, only Atl") << "Alt" << 0;
    QTest::newRow("padded") << " A" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestKeyNames::keyCodeOfNames()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(ParsCustomButton::instance()->keyCode(name), code);
}

void TestKeyNames::keyListTexts_data()
{
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("text");
    QTest::newRow("Ctrl+A") << "162,65"
                            << "Ctrl+A";
    QTest::newRow("three keys") << "163,160,112"
                                << "Ctrl+Shift+F1";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("nameless code") << "162,17"
                                   << "Ctrl+";
    QTest::newRow("not a number") << "x,65"
                                  << "+A";
    QTest::newRow("trailing comma") << "65,"
                                    << "A+";
    QTest::newRow("only a comma") << ","
                                  << "+";
}

void TestKeyNames::keyListTexts()
{
    QFETCH(QString, codes);
    QFETCH(QString, text);
    QCOMPARE(ParsCustomButton::instance()->keyListText(codes), text);
}

void TestKeyNames::keyCodeLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QVector<int>>("codes");
    QTest::newRow("empty") << "" << QVector<int>();
    QTest::newRow("one") << "65" << QVector<int> { 65 };
    QTest::newRow("in order") << "162,160,65" << QVector<int> { 162, 160, 65 };
    QTest::newRow("not a number is 0") << "162,A,65" << QVector<int> { 162, 0, 65 };
    QTest::newRow("empty element is 0") << "65,,66" << QVector<int> { 65, 0, 66 };
    QTest::newRow("spaces tolerated") << " 65 , 66" << QVector<int> { 65, 66 };
    QTest::newRow("too large is 0") << "99999999999" << QVector<int> { 0 };
    QTest::newRow("negative kept") << "-5" << QVector<int> { -5 };
}

void TestKeyNames::keyCodeLists()
{
    QFETCH(QString, list);
    QFETCH(QVector<int>, codes);
    QCOMPARE(keyCodesOf(list), codes);
}

void TestKeyNames::reportedKeysAreNamed_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("17 generic Ctrl: nothing") << 17 << QStringList();
    QTest::newRow("163 right Ctrl") << 163 << QStringList { "Ctrl" };
    QTest::newRow("51 digit 3") << 51 << QStringList { "3" };
    QTest::newRow("0: nothing") << 0 << QStringList();
    QTest::newRow("300: nothing") << 300 << QStringList();
}

void TestKeyNames::reportedKeysAreNamed()
{
    QFETCH(int, code);
    QFETCH(QStringList, texts);
    ParsCustomButton* dispatcher = ParsCustomButton::instance();
    QSignalSpy named(dispatcher, &ParsCustomButton::sigSysKeyBoardCodeText);
    dispatcher->slotSysKeyBoardCode(code);
    QStringList seen;
    for (const QList<QVariant>& args : named)
        seen.append(args.at(0).toString());
    QCOMPARE(seen, texts);
    // What the key dialogs store for a reported right Ctrl is the left one's code.
    if (code == 163)
        QCOMPARE(dispatcher->keyCode(seen.first()), 162);
}

QTEST_GUILESS_MAIN(TestKeyNames)
#include "TestKeyNames.moc"
