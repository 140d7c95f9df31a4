#include "ui/StandardKeyFrm.h"

#include "actions/ActionCatalogue.h"
#include "settings/ReadConfig.h"
#include "ui/KeyPagePrivate.h"

namespace {

KeyPageSpec markKeySpec()
{
    using Click = MarkClickAction;
    using Long = MarkLongPressAction;
    KeyPageSpec spec {
        markClickActionTexts(),
        markLongPressActionTexts(),
        int(Click::Custom),
        int(Long::Custom),
        { int(Long::FullscreenMark), int(Long::PptMark) },
        // Marking and opening hyperlinks share the key's other action: its click goes
        // back to the hyperlink.
        int(Click::Hyperlink),
        // Locked by the erase key's marking: the click erases, nothing here marks.
        int(Click::Erase),
        { int(Click::Hyperlink), int(Click::MouseLeft), int(Click::Tab), int(Click::VolumeUp), int(Click::Custom) },
        { int(Long::FullscreenMark), int(Long::PptMark) },
        int(Click::Custom),
        int(Click::Hyperlink),
        &ReadConfig::markKey,
        true,
    };
    return spec;
}

} // namespace

StandardKeyFrm::StandardKeyFrm(QWidget* parent)
    : KeyPageFrm(markKeySpec(), parent)
{ }

bool StandardKeyFrm::startsMarking(int longPressId) { return markKeySpec().markingLongIds.contains(longPressId); }
