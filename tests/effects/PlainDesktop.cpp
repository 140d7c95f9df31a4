#include "tests/effects/PlainDesktop.h"

#include <QColor>
#include <QTest>
#include <QWidget>

#include <memory>

QWidget* showPlainDesktop(const QRect& geometry, const QColor& colour)
{
    auto desktop = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    desktop->setStyleSheet(QStringLiteral("background:%1;").arg(colour.name()));
    desktop->setGeometry(geometry);
    desktop->show();
    return QTest::qWaitForWindowExposed(desktop.get()) ? desktop.release() : nullptr;
}
