#include "pairing/MatchingFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Stands in for a page that comes later.
QWidget* placeholderPage(const QString& text)
{
    auto* page = new QLabel(text);
    page->setObjectName(QStringLiteral("MatchingFrm"));
    page->setAlignment(Qt::AlignCenter);
    return page;
}

} // namespace

struct MatchingFrmPrivate
{
    QWidget* selectPage = nullptr;
    QWidget* usbActionPage = nullptr;
    QWidget* usbCaptionPage = nullptr;
    QWidget* btActionPage = nullptr;
    QStackedWidget* pageStack = nullptr;
    QTextEdit* keyTextEdit = nullptr; // on the code-matching page
    MatchingFrm* owner = nullptr;
};

MatchingFrm::MatchingFrm(QWidget* parent)
    : QWidget(parent)
    , d(new MatchingFrmPrivate)
{
    d->owner = this;
    d->selectPage = placeholderPage(QStringLiteral("Pairing: choose receiver or Bluetooth (not yet built)"));
    d->usbCaptionPage = placeholderPage(QStringLiteral("Pairing: plug in the receiver (not yet built)"));
    d->btActionPage = placeholderPage(QStringLiteral("Pairing: Bluetooth (not yet built)"));

    d->usbActionPage = new QWidget;
    d->usbActionPage->setObjectName(QStringLiteral("MatchingFrm"));
    d->keyTextEdit = new QTextEdit(d->usbActionPage);
    d->keyTextEdit->setObjectName(QStringLiteral("MatchingTextEdit"));
    auto* codeMatchingLayout = new QHBoxLayout(d->usbActionPage);
    codeMatchingLayout->addSpacing(40);
    codeMatchingLayout->addWidget(d->keyTextEdit);
    codeMatchingLayout->addWidget(new QLabel(QStringLiteral("Code matching (not yet built)")));

    d->pageStack = new QStackedWidget;
    d->pageStack->addWidget(d->selectPage);
    d->pageStack->addWidget(d->usbCaptionPage);
    d->pageStack->addWidget(d->usbActionPage);
    d->pageStack->addWidget(d->btActionPage);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->pageStack);
}

MatchingFrm::~MatchingFrm()
{
    delete d;
}

void MatchingFrm::setCurrentPage(int index)
{
    d->pageStack->setCurrentIndex(index);
}

int MatchingFrm::currentPage() const
{
    return d->pageStack->currentIndex();
}

void MatchingFrm::appendKeyText(QString text)
{
    if (currentPage() == CodeMatchingPage)
        d->keyTextEdit->append(text);
}

void MatchingFrm::showPairingReply(int key, int state)
{
    if (currentPage() == CodeMatchingPage && state != 0)
        d->keyTextEdit->append(key != 0 ? QStringLiteral("PgUp") : QStringLiteral("PgDn"));
}
