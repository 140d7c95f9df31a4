// Key-code lists and key names as the settings file and the key capture give them: any
// text as a key-code list, any text as a key name, any code from the keyboard hook.
// The list splits into one code per comma-separated element; its display text names
// exactly those codes; a name maps to the lowest code carrying it or to 0; the hook's
// code is named when, and only when, the table names it.
#include <cstdint>
#include <cstring>

#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <QVector>

#include "actions/KeyCodeList.h"
#include "actions/KeyNameTable.h"
#include "actions/ParsCustomButton.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/KeyCodeText.h"
#include "platform/VirtualKeyTable.h"

namespace {

QMap<int, QString> names;
ParsCustomButton* dispatcher = nullptr;
QStringList emitted;

void checkList(const QString& list)
{
    const QVector<int> codes = keyCodesOf(list);
    const int elements = list.isEmpty() ? 0 : list.count(QLatin1Char(',')) + 1;
    FUZZ_CHECK(codes.size() == elements, "%d codes from %d elements of \"%s\"", int(codes.size()), elements,
               qPrintable(list));
    const QStringList parts = list.split(QLatin1Char(','));
    for (int i = 0; i < codes.size(); ++i) {
        bool number = false;
        const int value = parts[i].toInt(&number);
        FUZZ_CHECK(codes[i] == (number ? value : 0), "element \"%s\" gave %d", qPrintable(parts[i]), codes[i]);
    }
    // The codes written back as the settings keep them read as the same codes.
    FUZZ_CHECK(keyCodesOf(keyCodeListText(codes)) == codes, "\"%s\" does not read back",
               qPrintable(keyCodeListText(codes)));

    QStringList shown;
    for (int code : codes)
        shown.append(names.value(code));
    FUZZ_CHECK(dispatcher->keyListText(list) == shown.join(QLatin1Char('+')), "\"%s\" shown as \"%s\"",
               qPrintable(list), qPrintable(dispatcher->keyListText(list)));
}

void checkName(const QString& name)
{
    const int code = dispatcher->keyCode(name);
    if (code == 0) {
        FUZZ_CHECK(names.key(name, 0) == 0, "\"%s\" is in the table but gave 0", qPrintable(name));
        return;
    }
    FUZZ_CHECK(names.value(code) == name, "\"%s\" gave %d, named \"%s\"", qPrintable(name), code,
               qPrintable(names.value(code)));
    FUZZ_CHECK(names.key(name) == code, "\"%s\" gave %d, not the lowest code %d", qPrintable(name), code,
               names.key(name));
}

void checkCapturedKey(int code)
{
    emitted.clear();
    dispatcher->slotSysKeyBoardCode(code);
    const QStringList expected = names.contains(code) ? QStringList { names.value(code) } : QStringList();
    FUZZ_CHECK(emitted == expected, "code %d named [%s]", code, qPrintable(emitted.join(QLatin1Char(' '))));
    // A captured name stored as its code is shown with the same name again.
    if (!expected.isEmpty()) {
        const QString stored = QString::number(dispatcher->keyCode(expected.first()));
        FUZZ_CHECK(dispatcher->keyListText(stored) == expected.first(), "code %d stored as %s", code,
                   qPrintable(stored));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    silenceQtMessages();
    new QCoreApplication(*argc, *argv);
    names = keyNameTable();
    dispatcher = ParsCustomButton::instance();
    QObject::connect(dispatcher, &ParsCustomButton::sigSysKeyBoardCodeText,
                     [](const QString& text) { emitted.append(text); });
    return 0;
}

// The whole input as UTF-8 text is the list and the name; each newline-separated line
// and each "+"-separated piece is a name too; the first four bytes are a key code as
// the hook reports it, the next eight a keysym as the keyboard gives it to the hook.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    checkList(text);
    checkName(text);
    for (const QString& line : text.split(QLatin1Char('\n')))
        checkName(line);
    for (const QString& piece : text.split(QLatin1Char('+')))
        checkName(piece);
    if (size >= 4) {
        qint32 code;
        std::memcpy(&code, data, sizeof code);
        checkCapturedKey(code);
    } else if (size > 0) {
        checkCapturedKey(data[0]);
    }
    if (size >= 12) {
        quint64 keysym;
        std::memcpy(&keysym, data + 4, sizeof keysym);
        const int code = VirtualKeyTable::virtualKeyFor(static_cast<unsigned long>(keysym));
        FUZZ_CHECK(code == 0 || VirtualKeyTable::keysymFor(code) != 0, "keysym %llx gave %d, which injects nothing",
                   static_cast<unsigned long long>(keysym), code);
        checkCapturedKey(code);
    }
    return 0;
}
