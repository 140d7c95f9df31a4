#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The user manuals are one HTML text for all pen models. What differs between models is
// marked in it:
//   {{NAME}}                          replaced by the value given for NAME
//   <!--if FEATURE--> A <!--else--> B <!--endif-->
//                                     A when the model has FEATURE, else B (the else
//                                     part is optional; blocks do not nest)
struct ManualTemplateResult
{
    QString html;
    QString error; // empty on success; then html holds the expanded text
};

ManualTemplateResult expandManualTemplate(const QString& text, const QSet<QString>& features,
                                          const QHash<QString, QString>& values);
