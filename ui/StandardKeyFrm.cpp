#include "ui/StandardKeyFrm.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "actions/ActionCatalogue.h"
#include "settings/ReadConfig.h"
#include "ui/KeyPagePrivate.h"

namespace {

const KeyPageSpec& markKeySpec()
{
    using Click = MarkClickAction;
    using Long = MarkLongPressAction;
    static const KeyPageSpec spec {
        markClickActionTexts(),
        markLongPressActionTexts(),
        int(Click::Custom),
        int(Long::Custom),
        { int(Long::FullscreenMark), int(Long::PptMark) },
        // Locked by the erase key's marking: the click erases, nothing here marks.
        int(Click::Erase),
        { int(Click::Hyperlink), int(Click::MouseLeft), int(Click::Tab), int(Click::VolumeUp), int(Click::Custom) },
        { int(Long::FullscreenMark), int(Long::PptMark) },
        int(Click::Custom),
        int(Click::Hyperlink),
    };
    return spec;
}

} // namespace

struct StandardKeyFrmPrivate : KeyPagePrivate
{
    StandardKeyFrmPrivate()
        : KeyPagePrivate(markKeySpec())
    {
    }

    StandardKeyFrm* owner = nullptr;
};

StandardKeyFrm::StandardKeyFrm(QWidget* parent)
    : QWidget(parent)
    , d(new StandardKeyFrmPrivate)
{
    d->owner = this;
    d->build(this);
    connect(d->singleGroup, &QButtonGroup::idClicked, this, &StandardKeyFrm::singleClickChosen);
    connect(d->longGroup, &QButtonGroup::idClicked, this, &StandardKeyFrm::longPressChosen);
    connect(d->confirmButton, &QPushButton::clicked, this, &StandardKeyFrm::slotConfirmClicked);
}

StandardKeyFrm::~StandardKeyFrm()
{
    delete d;
}

void StandardKeyFrm::singleClickChosen(int id)
{
    d->chooseSingleClick(id);
}

void StandardKeyFrm::longPressChosen(int id)
{
    const bool marking = d->chooseLongPress(id);
    // The mark key cannot mark and open hyperlinks with the other action at once: its
    // click goes back to the hyperlink.
    if (marking) {
        d->singleButtons.at(int(MarkClickAction::Hyperlink))->setChecked(true);
        d->chooseSingleClick(int(MarkClickAction::Hyperlink));
    }
    emit sigDisabledLabelState(marking);
}

void StandardKeyFrm::loadSingleClick(int actionId, const QString& keyText, const QString& keyCodes)
{
    d->loadSingleClick(actionId, keyText, keyCodes);
}

void StandardKeyFrm::loadLongPress(int actionId, const QString& keyText, const QString& keyCodes)
{
    if (d->checkLoadedLongPress(actionId))
        longPressChosen(actionId);
    d->showLoadedLongPressText(keyText, keyCodes);
}

void StandardKeyFrm::appendKeyName(const QString& name)
{
    d->appendKeyName(name);
}

bool StandardKeyFrm::startsMarking(int longPressId)
{
    return markKeySpec().markingLongIds.contains(longPressId);
}

void StandardKeyFrm::storeSettings()
{
    d->storeSettings(ReadConfig::instance()->markKey());
}

void StandardKeyFrm::slotDisabledLabelState(bool on)
{
    d->setLocked(on);
}

void StandardKeyFrm::slotConfirmClicked()
{
    d->captureTarget = -1;
    d->capturedKeys.clear();
    emit sigConfirmClicked();
}
