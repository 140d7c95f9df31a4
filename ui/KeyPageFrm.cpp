#include "ui/KeyPageFrm.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "actions/ParsCustomButton.h"
#include "pairing/OwnWindowKeys.h"
#include "settings/ReadConfig.h"
#include "ui/KeyPagePrivate.h"

KeyPageFrm::KeyPageFrm(const KeyPageSpec& spec, QWidget* parent)
    : QWidget(parent)
    , d(new KeyPagePrivate(spec))
{
    d->owner = this;
    d->ownKeys = new OwnWindowKeys(this, [this](QWidget*, QEvent* event) { return takeOwnKey(event); });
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

void KeyPageFrm::setOwnKeyCapture(bool on) { d->ownKeys->setOn(on); }

bool KeyPageFrm::takeOwnKey(QEvent* event)
{
    const bool capturing = d->isCapturing();
    if (event->type() == QEvent::ShortcutOverride) {
        // A shortcut of the window must not take a key meant for the capture.
        if (capturing)
            event->accept();
        return capturing;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) {
        const QString name = ParsCustomButton::instance()->keyNameOfEvent(*key);
        if (!name.isEmpty())
            d->appendKeyName(name);
    }
    return capturing;
}

void KeyPageFrm::storeSettings() { d->storeSettings((ReadConfig::instance()->*d->spec.record)()); }

void KeyPageFrm::slotDisabledLabelState(bool on) { d->setLocked(on); }

void KeyPageFrm::slotConfirmClicked()
{
    d->captureTarget = -1;
    if (d->spec.confirmClearsKeys)
        d->capturedKeys.clear();
    emit sigConfirmClicked();
}
