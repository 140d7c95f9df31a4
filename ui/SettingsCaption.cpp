#include "ui/SettingsCaption.h"

#include <QLabel>

QLabel* settingsCaption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("FLabel"));
    return label;
}
