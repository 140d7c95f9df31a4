#include "pairing/MatchingFrm.h"

#include <QHBoxLayout>
#include <QStackedWidget>

#include "pairing/MatchingBTActionFrm.h"
#include "pairing/MatchingSelectFrm.h"
#include "pairing/MatchingUSBActionFrm.h"
#include "pairing/MatchingUSBCapionFrm.h"
#include "support/SystemUtilities.h"

struct MatchingFrmPrivate
{
    MatchingSelectFrm* selectPage = nullptr;
    MatchingUSBActionFrm* usbActionPage = nullptr;
    MatchingUSBCapionFrm* usbCaptionPage = nullptr;
    MatchingBTActionFrm* btActionPage = nullptr;
    QStackedWidget* pageStack = nullptr;
    MatchingFrm* owner = nullptr;
};

MatchingFrm::MatchingFrm(QWidget* parent)
    : QWidget(parent)
    , d(new MatchingFrmPrivate)
{
    d->owner = this;
    d->selectPage = new MatchingSelectFrm;
    d->usbCaptionPage = new MatchingUSBCapionFrm;
    d->usbActionPage = new MatchingUSBActionFrm;
    d->btActionPage = new MatchingBTActionFrm;

    // The order of adding gives the page indices of Page.
    d->pageStack = new QStackedWidget;
    d->pageStack->addWidget(d->selectPage);
    d->pageStack->addWidget(d->usbCaptionPage);
    d->pageStack->addWidget(d->usbActionPage);
    d->pageStack->addWidget(d->btActionPage);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->pageStack);

    connect(d->selectPage, &MatchingSelectFrm::sigBluetoothButtonClicked, this,
            &MatchingFrm::slotBluetoothButtonClicked);
    connect(d->selectPage, &MatchingSelectFrm::sigUSBButtonClicked, this, &MatchingFrm::slotUSBButtonClicked);
    connect(d->usbCaptionPage, &MatchingUSBCapionFrm::sigRematchClicked, this, &MatchingFrm::slotRematchClicked);
    connect(d->usbActionPage, &MatchingUSBActionFrm::sigConfirmClicked, this, &MatchingFrm::slotConfirmClicked);
    connect(d->usbActionPage, &MatchingUSBActionFrm::sigConfirmClicked, this, &MatchingFrm::sigConfirmClicked);
    connect(d->btActionPage, &MatchingBTActionFrm::sigPageUpButtonClicked, this, &MatchingFrm::slotPageUpButtonClicked);
}

MatchingFrm::~MatchingFrm() { delete d; }

void MatchingFrm::setCurrentPage(int index) { d->pageStack->setCurrentIndex(index); }

int MatchingFrm::currentPage() const { return d->pageStack->currentIndex(); }

void MatchingFrm::appendKeyText(const QString& text)
{
    if (currentPage() == CodeMatchingPage)
        d->usbActionPage->appendKeyText(text);
}

void MatchingFrm::showPairingReply(int key, int state)
{
    if (currentPage() == CodeMatchingPage)
        d->usbActionPage->showPairingReply(key, state);
}

void MatchingFrm::slotBluetoothButtonClicked()
{
    // The page first: it explains what to do even where no settings tool exists.
    setCurrentPage(BluetoothPage);
    openBluetoothSettings();
}

void MatchingFrm::slotUSBButtonClicked() { setCurrentPage(UsbCaptionPage); }

void MatchingFrm::slotRematchClicked() { setCurrentPage(CodeMatchingPage); }

void MatchingFrm::slotConfirmClicked() { setCurrentPage(SelectPage); }

void MatchingFrm::slotPageUpButtonClicked() { setCurrentPage(SelectPage); }
