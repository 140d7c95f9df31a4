#include "tests/testlib/WidgetTestMain.h"

#include <QApplication>
#include <QTest>

#include <memory>

#include "tests/testlib/NestedScreens.h"

int runWithWidgets(int argc, char** argv, QObject* (*makeTest)(), const QStringList& screens)
{
    NestedScreens desktop;
    if (!screens.isEmpty())
        desktop.startOrDie(screens);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));
    std::unique_ptr<QObject> test(makeTest());
    return QTest::qExec(test.get(), argc, argv);
}
