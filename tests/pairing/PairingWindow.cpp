#include "tests/pairing/PairingWindow.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include "app/Registry.h"
#include "app/VornMainFrm.h"
#include "app/VornMainFrmPrivate.h"
#include "pairing/MatchingFrm.h"
#include "tests/testlib/VirtualPen.h"

namespace PairingWindow {

MatchingFrm* matchingFrm() { return mainFrm()->record()->matchingFrm; }

QWidget* page(int index) { return matchingFrm()->findChild<QStackedWidget*>()->widget(index); }

QPushButton* buttonOnCurrentPage(const QString& text)
{
    for (QPushButton* button : page(matchingFrm()->currentPage())->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QTextEdit* keyTextEdit() { return matchingFrm()->findChild<QTextEdit*>(QStringLiteral("MatchingTextEdit")); }

bool showOnPage(int index)
{
    matchingFrm()->setCurrentPage(index);
    mainFrm()->record()->mainStack->setCurrentIndex(0);
    mainFrm()->show();
    mainFrm()->raise();
    mainFrm()->activateWindow();
    return QTest::qWaitForWindowExposed(mainFrm()) && matchingFrm()->currentPage() == index;
}

bool waitForReceiverOpen()
{
    return QTest::qWaitFor(
        [] {
            for (const QString& line : VirtualPen::status()) {
                if (line.startsWith(QLatin1String("receiver plugged")) && !line.endsWith(QLatin1String(" open 0")))
                    return true;
            }
            return false;
        },
        10000);
}

} // namespace PairingWindow
