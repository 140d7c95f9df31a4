#include "tests/testlib/MessageRecorder.h"

#include <QtGlobal>

#include <QPair>
#include <QVector>

#include <mutex>

namespace {

std::mutex messagesMutex;
QVector<QPair<QtMsgType, QString>> messages;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    {
        std::lock_guard<std::mutex> lock(messagesMutex);
        messages.append({ type, text });
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

namespace MessageRecorder {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] { previousHandler = qInstallMessageHandler(recordMessage); });
}

namespace {

QStringList takeOf(bool anyType, QtMsgType type)
{
    std::lock_guard<std::mutex> lock(messagesMutex);
    QStringList taken;
    for (const auto& message : qAsConst(messages))
        if (anyType || message.first == type)
            taken.append(message.second);
    messages.clear();
    return taken;
}

} // namespace

QStringList take() { return takeOf(true, QtDebugMsg); }

QStringList take(QtMsgType type) { return takeOf(false, type); }

} // namespace MessageRecorder
