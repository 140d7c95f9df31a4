// The version comparison on any three texts (the input cut at its first two newlines).
// It must be a strict weak order, as the update check relies on: never newer than
// itself, never both ways, transitive, with "neither is newer" transitive too; and a
// version followed by one more part is newer than the version itself.
#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QString>

#include "fuzz/FuzzCheck.h"
#include "support/UpdateCheckReply.h"

namespace {

bool same(const QString& a, const QString& b) { return !isNewerVersion(a, b) && !isNewerVersion(b, a); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> pieces = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\n');
    QString v[3];
    for (int i = 0; i < 3 && i < pieces.size(); ++i)
        v[i] = QString::fromUtf8(pieces[i]);

    for (const QString& a : v) {
        FUZZ_CHECK(!isNewerVersion(a, a), "\"%s\" is newer than itself", qPrintable(a));
        const QString longer = a + QStringLiteral(".1");
        FUZZ_CHECK(isNewerVersion(a, longer), "\"%s\" is not newer than \"%s\"", qPrintable(longer), qPrintable(a));
        for (const QString& b : v)
            FUZZ_CHECK(!(isNewerVersion(a, b) && isNewerVersion(b, a)), "\"%s\" and \"%s\" are newer than each other",
                       qPrintable(a), qPrintable(b));
    }
    for (int i = 0; i < 3; ++i) {
        const QString& a = v[i];
        const QString& b = v[(i + 1) % 3];
        const QString& c = v[(i + 2) % 3];
        if (isNewerVersion(a, b) && isNewerVersion(b, c))
            FUZZ_CHECK(isNewerVersion(a, c), "\"%s\" < \"%s\" < \"%s\" but not \"%s\" < \"%s\"", qPrintable(a),
                       qPrintable(b), qPrintable(c), qPrintable(a), qPrintable(c));
        if (same(a, b) && same(b, c))
            FUZZ_CHECK(same(a, c), "\"%s\" ~ \"%s\" ~ \"%s\" but not \"%s\" ~ \"%s\"", qPrintable(a), qPrintable(b),
                       qPrintable(c), qPrintable(a), qPrintable(c));
    }
    return 0;
}
