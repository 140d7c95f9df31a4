#include "ui/EraseKeyFrm.h"

#include <QButtonGroup>
#include <QPushButton>

#include "actions/ActionCatalogue.h"
#include "settings/ReadConfig.h"
#include "ui/KeyPagePrivate.h"

namespace {

const KeyPageSpec& eraseKeySpec()
{
    using Click = EraseClickAction;
    using Long = EraseLongPressAction;
    static const KeyPageSpec spec {
        eraseClickActionTexts(),
        eraseLongPressActionTexts(),
        int(Click::Custom),
        int(Long::Custom),
        { int(Long::FullscreenMark), int(Long::PptMark) },
        // Locked by the mark key's marking: the click erases, nothing here marks.
        int(Click::Erase),
        { int(Click::MouseRight), int(Click::Enter), int(Click::VolumeDown), int(Click::Custom) },
        { int(Long::FullscreenMark), int(Long::PptMark) },
        int(Click::MouseRight),
        -1,
    };
    return spec;
}

} // namespace

struct EraseKeyFrmPrivate : KeyPagePrivate
{
    EraseKeyFrmPrivate()
        : KeyPagePrivate(eraseKeySpec())
    {
    }

    EraseKeyFrm* owner = nullptr;
};

EraseKeyFrm::EraseKeyFrm(QWidget* parent)
    : QWidget(parent)
    , d(new EraseKeyFrmPrivate)
{
    d->owner = this;
    d->build(this);
    connect(d->singleGroup, &QButtonGroup::idClicked, this, &EraseKeyFrm::singleClickChosen);
    connect(d->longGroup, &QButtonGroup::idClicked, this, &EraseKeyFrm::longPressChosen);
    connect(d->confirmButton, &QPushButton::clicked, this, &EraseKeyFrm::slotConfirmClicked);
}

EraseKeyFrm::~EraseKeyFrm()
{
    delete d;
}

void EraseKeyFrm::singleClickChosen(int id)
{
    d->chooseSingleClick(id);
}

void EraseKeyFrm::longPressChosen(int id)
{
    emit sigDisabledLabelState(d->chooseLongPress(id));
}

void EraseKeyFrm::loadSingleClick(int actionId, const QString& keyText, const QString& keyCodes)
{
    d->loadSingleClick(actionId, keyText, keyCodes);
}

void EraseKeyFrm::loadLongPress(int actionId, const QString& keyText, const QString& keyCodes)
{
    if (d->checkLoadedLongPress(actionId))
        longPressChosen(actionId);
    d->showLoadedLongPressText(keyText, keyCodes);
}

void EraseKeyFrm::appendKeyName(const QString& name)
{
    d->appendKeyName(name);
}

bool EraseKeyFrm::startsMarking(int longPressId)
{
    return eraseKeySpec().markingLongIds.contains(longPressId);
}

void EraseKeyFrm::storeSettings()
{
    d->storeSettings(ReadConfig::instance()->eraseKey());
}

void EraseKeyFrm::slotDisabledLabelState(bool on)
{
    d->setLocked(on);
}

void EraseKeyFrm::slotConfirmClicked()
{
    d->captureTarget = -1;
    emit sigConfirmClicked();
}
