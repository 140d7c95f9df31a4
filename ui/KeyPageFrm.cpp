#include "ui/KeyPageFrm.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "settings/ReadConfig.h"
#include "ui/KeyPagePrivate.h"

KeyPageFrm::KeyPageFrm(const KeyPageSpec& spec, QWidget* parent)
    : QWidget(parent)
    , d(new KeyPagePrivate(spec))
{
    d->owner = this;
    d->build(this);
    connect(d->singleGroup, &QButtonGroup::idClicked, this, &KeyPageFrm::singleClickChosen);
    connect(d->longGroup, &QButtonGroup::idClicked, this, &KeyPageFrm::longPressChosen);
    connect(d->confirmButton, &QPushButton::clicked, this, &KeyPageFrm::slotConfirmClicked);
}

KeyPageFrm::~KeyPageFrm() { delete d; }

void KeyPageFrm::singleClickChosen(int id) { d->chooseSingleClick(id); }

void KeyPageFrm::longPressChosen(int id)
{
    const bool marking = d->chooseLongPress(id);
    const int clickOnMarking = d->spec.singleClickOnMarking;
    if (marking && clickOnMarking >= 0) {
        d->singleButtons.at(clickOnMarking)->setChecked(true);
        d->chooseSingleClick(clickOnMarking);
    }
    emit sigDisabledLabelState(marking);
}

void KeyPageFrm::loadSingleClick(int actionId, const QString& keyText, const QString& keyCodes)
{
    d->loadSingleClick(actionId, keyText, keyCodes);
}

void KeyPageFrm::loadLongPress(int actionId, const QString& keyText, const QString& keyCodes)
{
    if (d->checkLoadedLongPress(actionId))
        longPressChosen(actionId);
    d->showLoadedLongPressText(keyText, keyCodes);
}

void KeyPageFrm::appendKeyName(const QString& name) { d->appendKeyName(name); }

void KeyPageFrm::storeSettings() { d->storeSettings((ReadConfig::instance()->*d->spec.record)()); }

void KeyPageFrm::slotDisabledLabelState(bool on) { d->setLocked(on); }

void KeyPageFrm::slotConfirmClicked()
{
    d->captureTarget = -1;
    if (d->spec.confirmClearsKeys)
        d->capturedKeys.clear();
    emit sigConfirmClicked();
}
