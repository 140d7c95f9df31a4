// The update service's reply as the update library hands it over: any bytes (the
// library writes at most its 512-byte buffer), any reported length, any result; and the
// same bytes as a reply of any size read directly. The reply kept must be the buffer's
// first bytes up to the reported length limited to the buffer, and an update may be
// offered only for a JSON object whose "retCode" is no number other than 0, whose
// "result" is an object, and whose "versionName" is newer than the running version.
#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>

#include "fuzz/FuzzCheck.h"
#include "support/UpdateCheckLibrary.h"
#include "support/UpdateCheckReply.h"

namespace {

using SetReply = void (*)(const char* bytes, int size, int length, int result);
SetReply setReply = nullptr;

// What the reply rules decide, taken from the document as the toolkit parses it.
bool offersUpdate(const QByteArray& reply, const QString& current, QString* versionName)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QJsonValue retCode = object.value(QStringLiteral("retCode"));
    if (retCode.isDouble() && retCode.toDouble() != 0)
        return false;
    const QJsonValue result = object.value(QStringLiteral("result"));
    if (!result.isObject())
        return false;
    *versionName = result.toObject().value(QStringLiteral("versionName")).toString();
    return isNewerVersion(current, *versionName);
}

void checkReply(const QByteArray& reply)
{
    const QString current = currentAppVersion();
    const UpdateOffer offer = readUpdateReply(reply, current);
    QString versionName;
    const bool expected = offersUpdate(reply, current, &versionName);
    FUZZ_CHECK(offer.newer == expected, "offer %d, expected %d for %s", offer.newer, expected,
               reply.toHex().constData());
    if (offer.newer)
        FUZZ_CHECK(offer.versionName == versionName, "offered %s, the reply names %s", qPrintable(offer.versionName),
                   qPrintable(versionName));
}

qint32 int32At(const uint8_t* data)
{
    quint32 value;
    std::memcpy(&value, data, sizeof value);
    return qint32(value);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    silenceQtMessages();
    new QCoreApplication(*argc, *argv);
    setUpdateLibraryDirectory(QStringLiteral(VORN_FUZZ_STUB_DIR));
    QLibrary stub(updateLibraryPath());
    setReply = reinterpret_cast<SetReply>(stub.resolve("vornFuzzSetReply"));
    FUZZ_CHECK(setReply, "the stand-in library %s: %s", qPrintable(updateLibraryPath()),
               qPrintable(stub.errorString()));
    return 0;
}

// Bytes 0-3: the reported length, 4-7: the result (both little-endian); the rest: the
// bytes the library writes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray whole(reinterpret_cast<const char*>(data), int(size));
    checkReply(whole);
    if (size < 8)
        return 0;

    const qint32 length = int32At(data);
    const qint32 result = int32At(data + 4);
    const QByteArray written = whole.mid(8);
    setReply(written.constData(), written.size(), length, result);

    QByteArray reply("kept");
    const int returned = postUpdateRequest(QByteArrayLiteral("apv:1.0.6.0"), reply);
    FUZZ_CHECK(returned == result, "returned %d, the library said %d", returned, int(result));

    QByteArray buffer(kUpdateReplyCapacity, '\0');
    std::memcpy(buffer.data(), written.constData(), size_t(qMin(written.size(), kUpdateReplyCapacity)));
    const int kept = qBound(0, int(length), kUpdateReplyCapacity);
    FUZZ_CHECK(reply == "kept" + buffer.left(kept), "reported %d bytes, kept %d", int(length), int(reply.size()) - 4);
    checkReply(reply.mid(4));
    return 0;
}
