#include "ui/EraseKeyFrm.h"

#include "actions/ActionCatalogue.h"
#include "settings/ReadConfig.h"
#include "ui/KeyPagePrivate.h"

namespace {

KeyPageSpec eraseKeySpec()
{
    using Click = EraseClickAction;
    using Long = EraseLongPressAction;
    KeyPageSpec spec {
        eraseClickActionTexts(),
        eraseLongPressActionTexts(),
        int(Click::Custom),
        int(Long::Custom),
        { int(Long::FullscreenMark), int(Long::PptMark) },
        -1, // marking leaves the click as it is
        // Locked by the mark key's marking: the click erases, nothing here marks.
        int(Click::Erase),
        { int(Click::MouseRight), int(Click::Enter), int(Click::VolumeDown), int(Click::Custom) },
        { int(Long::FullscreenMark), int(Long::PptMark) },
        int(Click::MouseRight),
        -1,
        &ReadConfig::eraseKey,
        false,
    };
    return spec;
}

} // namespace

EraseKeyFrm::EraseKeyFrm(QWidget* parent)
    : KeyPageFrm(eraseKeySpec(), parent)
{ }

bool EraseKeyFrm::startsMarking(int longPressId) { return eraseKeySpec().markingLongIds.contains(longPressId); }
