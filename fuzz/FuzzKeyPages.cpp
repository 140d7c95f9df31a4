// The key pages as the settings and the key capture feed them: a stored key-code list
// loaded into a page's "自定义" buttons, or keys pressed on the desktop while a button
// captures. What a page stores is the list it was loaded with (once its text names
// something), or the codes of the keys captured, each once, in order; what it stores
// loads back as the same text and is stored again unchanged.
#include <cstdint>
#include <cstring>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include "actions/ActionCatalogue.h"
#include "actions/KeyCodeList.h"
#include "actions/ParsCustomButton.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/KeyCodeText.h"
#include "settings/ConfigTypes.h"
#include "settings/ReadConfig.h"
#include "ui/EraseKeyFrm.h"
#include "ui/StandardKeyFrm.h"

namespace {

struct Page
{
    KeyPageFrm* frm = nullptr;
    KeyConfig& (ReadConfig::*record)() = nullptr;
    int singleCustomId = 0;
    int longCustomId = 0;
    QButtonGroup* singleGroup = nullptr;
    QButtonGroup* longGroup = nullptr;
};

Page pages[2];
ParsCustomButton* names = nullptr;

KeyConfig& stored(const Page& page)
{
    page.frm->storeSettings();
    return (ReadConfig::instance()->*page.record)();
}

// What a page stores for a key list it was loaded with.
QString storedFor(const QString& list)
{
    return names->keyListText(list).isEmpty() ? QString() : keyCodeListText(keyCodesOf(list));
}

void checkLoaded(const Page& page, int actionId, const QString& list)
{
    page.frm->loadSingleClick(actionId, names->keyListText(list), list);
    const QString single = stored(page).singleInput;
    FUZZ_CHECK(single == storedFor(list), "click loaded with \"%s\" stored \"%s\"", qPrintable(list),
               qPrintable(single));
    page.frm->loadSingleClick(page.singleCustomId, names->keyListText(single), single);
    FUZZ_CHECK(stored(page).singleInput == single, "\"%s\" does not store back", qPrintable(single));

    page.frm->loadLongPress(actionId, names->keyListText(list), list);
    const QString longInput = stored(page).longInput;
    FUZZ_CHECK(longInput == storedFor(list), "long press loaded with \"%s\" stored \"%s\"", qPrintable(list),
               qPrintable(longInput));
}

void checkCaptured(const Page& page, bool longPress, const QVector<int>& pressed)
{
    QButtonGroup* group = longPress ? page.longGroup : page.singleGroup;
    const int customId = longPress ? page.longCustomId : page.singleCustomId;
    // Another action first: a capturing button is disabled until then.
    group->button(0)->click();
    group->button(customId)->click();
    QStringList captured;
    QVector<int> codes;
    const auto connection =
        QObject::connect(names, &ParsCustomButton::sigSysKeyBoardCodeText, page.frm, [&](const QString& name) {
            if (!captured.contains(name)) {
                captured.append(name);
                codes.append(names->keyCode(name));
            }
            page.frm->appendKeyName(name);
        });
    for (int code : pressed)
        names->slotSysKeyBoardCode(code);
    QObject::disconnect(connection);
    const KeyConfig& key = stored(page);
    const QString list = longPress ? key.longInput : key.singleInput;
    FUZZ_CHECK(key.singleClick == page.singleGroup->checkedId() && key.longPress == page.longGroup->checkedId(),
               "actions stored as %d and %d", key.singleClick, key.longPress);
    if (captured.isEmpty())
        return; // nothing named: the button still asks for keys
    FUZZ_CHECK(list == keyCodeListText(codes), "[%s] captured, \"%s\" stored",
               qPrintable(captured.join(QLatin1Char(' '))), qPrintable(list));
    FUZZ_CHECK(names->keyListText(list) == captured.join(QLatin1Char('+')), "\"%s\" loads back as \"%s\"",
               qPrintable(list), qPrintable(names->keyListText(list)));
}

Page makePage(KeyPageFrm* frm, KeyConfig& (ReadConfig::*record)(), int singleCustomId, int longCustomId)
{
    const QList<QButtonGroup*> groups = frm->findChildren<QButtonGroup*>();
    FUZZ_CHECK(groups.size() == 2, "%d button groups", int(groups.size()));
    return { frm, record, singleCustomId, longCustomId, groups.at(0), groups.at(1) };
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    silenceQtMessages();
    // The record loads and notes the program's folder once: in settings of its own.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vorn-fuzz-XXXXXX"));
    FUZZ_CHECK(home.isValid(), "no temporary directory");
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("system")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
    names = ParsCustomButton::instance();
    pages[0] = makePage(new StandardKeyFrm, &ReadConfig::markKey, int(MarkClickAction::Custom),
                        int(MarkLongPressAction::Custom));
    pages[1] = makePage(new EraseKeyFrm, &ReadConfig::eraseKey, int(EraseClickAction::Custom),
                        int(EraseLongPressAction::Custom));
    return 0;
}

// The first byte picks the page (bit 0), capture or load (bit 1) and for capture the
// long press (bit 2); the second is the action loaded with the list. The rest is the
// stored list as UTF-8 text, or the codes the keyboard hook reports, two bytes each.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const Page& page = pages[data[0] & 1];
    if (data[0] & 2) {
        QVector<int> pressed;
        for (size_t i = 2; i + 1 < size && pressed.size() < 64; i += 2) {
            quint16 code;
            std::memcpy(&code, data + i, sizeof code);
            pressed.append(code);
        }
        checkCaptured(page, (data[0] & 4) != 0, pressed);
    } else {
        const int actionId = static_cast<int8_t>(data[1]);
        checkLoaded(page, actionId, QString::fromUtf8(reinterpret_cast<const char*>(data + 2), int(size - 2)));
    }
    return 0;
}
