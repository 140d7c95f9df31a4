// ReadConfigProbe [saveTutorials]...: the first access to the settings store, the given
// saves, then the values a fresh start has, one "name=value" a line.
#include "settings/ReadConfig.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VornApp"));
    QCoreApplication::setApplicationName(QStringLiteral("VornApp"));

    ReadConfig* config = ReadConfig::instance();
    const QStringList steps = app.arguments().mid(1);
    for (const QString& step : steps) {
        if (step == QLatin1String("saveTutorials")) {
            config->saveTutorials();
        } else {
            QTextStream(stderr) << "unknown step " << step << '\n';
            return 2;
        }
    }
    QTextStream out(stdout);
    out << "tutorialCount=" << config->tutorialCount() << '\n'
        << "lightType=" << config->lightType() << '\n'
        << "penModel=" << config->penModel() << '\n'
        << "penConnected=" << int(config->penConnected()) << '\n'
        << "colorName=" << config->digitalLaser().colorName << '\n';
    return 0;
}
