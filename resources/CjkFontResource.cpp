// The pages ask for their Chinese font under two resource names: ":/FZLTHJW.TTF" (the
// application font) and ":/PingFangSC.ttf" (the guided tour). Both are the same free system
// font (resources/fonts/LICENSE.md). rcc stores a file once per name, which would put the
// 5 MB font twice into every binary, so the font is embedded here once, by the assembler
// (which is also much faster than compiling it as a 25 MB array), and registered with a
// resource tree whose two entries point at the same data.
//
// The tree uses rcc's format version 1, which QtCore reads for the lifetime of Qt 5
// (resources compiled by any earlier rcc keep working), and rcc's own registration call.

#include "resources/CjkFontResource.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QResource>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <fontconfig/fontconfig.h>

#include <algorithm>

#ifndef VORN_CJK_FONT_FILE
#error "VORN_CJK_FONT_FILE must name the font file to embed (set by resources/CMakeLists.txt)"
#endif

QT_BEGIN_NAMESPACE
// Exported by QtCore; every file that rcc generates declares and calls it the same way.
bool qRegisterResourceData(int, const unsigned char*, const unsigned char*, const unsigned char*);
QT_END_NAMESPACE

// The font as one resource data block: its length as 32-bit big-endian, then its bytes.
asm(R"(
    .pushsection .rodata
    .balign 4
    .globl vorn_cjk_font_block
    .hidden vorn_cjk_font_block
    .type vorn_cjk_font_block, @object
vorn_cjk_font_block:
    .byte ((2f - 1f) >> 24) & 0xff, ((2f - 1f) >> 16) & 0xff, ((2f - 1f) >> 8) & 0xff, (2f - 1f) & 0xff
1:
    .incbin ")" VORN_CJK_FONT_FILE R"("
2:
    .size vorn_cjk_font_block, . - vorn_cjk_font_block
    .popsection
)");
extern "C" const unsigned char vorn_cjk_font_block[];

namespace {

constexpr int kResourceFormatVersion = 1;
constexpr quint16 directoryFlag = 0x02;
constexpr quint16 anyCountry = 0;
constexpr quint16 cLanguage = 1; // QLocale::C: the entry serves every locale

struct ResourceTree
{
    QByteArray entries;
    QByteArray names;
};

void appendBigEndian16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void appendBigEndian32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// A root directory holding one file per name, every file at data offset 0.
ResourceTree sharedDataTree(QStringList fileNames)
{
    // QResource finds a directory's children by binary search on their name hashes.
    std::sort(fileNames.begin(), fileNames.end(),
              [](const QString& a, const QString& b) { return qt_hash(a) < qt_hash(b); });

    ResourceTree tree;
    appendBigEndian32(tree.entries, 0); // the root's name is never read
    appendBigEndian16(tree.entries, directoryFlag);
    appendBigEndian32(tree.entries, quint32(fileNames.size()));
    appendBigEndian32(tree.entries, 1); // its children follow it, from entry 1 on
    for (const QString& name : qAsConst(fileNames)) {
        appendBigEndian32(tree.entries, quint32(tree.names.size()));
        appendBigEndian16(tree.entries, 0); // a plain, uncompressed file
        appendBigEndian16(tree.entries, anyCountry);
        appendBigEndian16(tree.entries, cLanguage);
        appendBigEndian32(tree.entries, 0); // the one data block

        appendBigEndian16(tree.names, quint16(name.size()));
        appendBigEndian32(tree.names, qt_hash(name));
        for (QChar c : name)
            appendBigEndian16(tree.names, c.unicode());
    }
    return tree;
}

// The names the CJK font is registered under, in the resources' root.
QStringList cjkFontNames() { return { QStringLiteral("FZLTHJW.TTF"), QStringLiteral("PingFangSC.ttf") }; }

} // namespace

void registerCjkFontResources()
{
    // Qt keeps pointers into the tree until the process ends: it is never freed.
    static const ResourceTree& tree = *new ResourceTree(sharedDataTree(cjkFontNames()));
    qRegisterResourceData(kResourceFormatVersion, reinterpret_cast<const unsigned char*>(tree.entries.constData()),
                          reinterpret_cast<const unsigned char*>(tree.names.constData()), vorn_cjk_font_block);
}

int addResourceFont(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(path);
    static QMutex mutex;
    static QHash<const uchar*, int> ids; // by the resource's data
    QMutexLocker lock(&mutex);
    const auto known = ids.constFind(resource.data());
    if (known != ids.constEnd())
        return *known;
    // The resource's data lives as long as the process: the font database keeps the pointer.
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), int(resource.size())));
    if (id >= 0)
        ids.insert(resource.data(), id);
    return id;
}

namespace {

// The first family fontconfig lists for the first face of the installed file the CJK font was
// embedded from (its cache answers without reading the file); empty when it lists none.
QString installedCjkFamily()
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(VORN_CJK_FONT_FILE));
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QString family;
    FcChar8* name = nullptr;
    if (fonts && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &name) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return family;
}

bool isEmbeddedCjkFont(const QString& path)
{
    return path.startsWith(QLatin1String(":/")) && cjkFontNames().contains(path.mid(2));
}

} // namespace

QString resourceFontFamily(const QString& path)
{
    if (isEmbeddedCjkFont(path)) {
        static const QString installed = installedCjkFamily();
        if (!installed.isEmpty())
            return installed;
    }
    return QFontDatabase::applicationFontFamilies(addResourceFont(path)).value(0);
}
