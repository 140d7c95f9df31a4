#include "app/VornApp.h"

#include <QLocale>
#include <QMetaMethod>

#include "app/Registry.h"
#include "app/VornAppPrivate.h"
#include "app/VornMainFrm.h"
#include "i18n/UiLanguage.h"
#include "platform/InputInjector.h"
#include "settings/ReadConfig.h"

VornApp::VornApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Before the first window: every text is translated when its widget is made.
    const UiLanguage language = chooseUiLanguage(languageFlagValue(arguments()), ReadConfig::instance()->language(),
                                                 QLocale::system().uiLanguages());
    if (!applyUiLanguage(language))
        qWarning("the English translation is missing from the resources: the texts stay Chinese");
    qputenv(kUiLanguageVariable, uiLanguageCode(currentUiLanguage()).toLatin1());
    InputInjector::startSessionBackend();
    // Registered before it is filled: what start-up creates may already reach the objects
    // created before it.
    auto* record = new VornAppPrivate;
    keepRegistryRecord(record);
    record->initialize(this);
    d = record;
    // isReady is set by now: the main window's last start-up steps run at once, inside
    // this constructor.
    invokeWhenReady(d->mainFrm, "onReady()", Qt::AutoConnection);
}

VornApp::~VornApp()
{
    // The registered objects live until the process ends, and so does the record: the
    // worker threads are not joined and may still reach an object through it (a command
    // thread sending its last frame) after the application object has gone.
}

void VornApp::invokeWhenReady(QObject* target, const char* member, Qt::ConnectionType type)
{
    if (!target || !member)
        return;
    const QByteArray signature = QMetaObject::normalizedSignature(member);
    const QMetaObject* meta = target->metaObject();
    const int index = meta->indexOfMethod(signature.constData());
    if (index < 0) {
        qDebug("invokeWhenReady: %s has no method %s", meta->className(), signature.constData());
        return;
    }
    const QMetaMethod method = meta->method(index);
    if (d && d->isReady) {
        method.invoke(target, type);
        return;
    }
    connect(this, QMetaMethod::fromSignal(&VornApp::ready), target, method, type);
}
