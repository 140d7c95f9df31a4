#include "tests/testlib/MessageRecorder.h"

#include <QtGlobal>

#include <mutex>

namespace {

std::mutex messagesMutex;
QStringList messages;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        std::lock_guard<std::mutex> lock(messagesMutex);
        messages.append(text);
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

namespace MessageRecorder {

void install() { previousHandler = qInstallMessageHandler(recordMessage); }

QStringList take()
{
    std::lock_guard<std::mutex> lock(messagesMutex);
    QStringList taken;
    taken.swap(messages);
    return taken;
}

} // namespace MessageRecorder
