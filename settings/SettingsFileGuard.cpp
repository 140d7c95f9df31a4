#include "settings/SettingsFileGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The file is walked as the toolkit's INI reader walks it: lines (a line break inside
// quotes or after a backslash does not end one; ";" outside quotes does), "key=value"
// at the first "=" outside quotes, values split at commas outside quotes into elements
// whose leading blanks are skipped, bytes read as Latin-1 with the reader's escapes. An
// element that then begins with "@Variant(" or "@DateTime(" is a form the reader
// deserialises (the second as a value of any type too, not only a date); doubling its
// "@" makes it the same text, read as text.

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpace(char c) { return isBlank(c) || c == '\n' || c == '\r'; }
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

struct Line
{
    int start = 0;
    int end = 0;
    int equals = -1;
};

// The next line from pos on; false at the end of the text.
bool nextLine(const QByteArray& text, int& pos, Line& line)
{
    const int n = text.size();
    bool inQuotes = false;
    line.equals = -1;
    int start = pos;
    while (start < n && isSpace(text[start]))
        ++start;
    int i = start;
    while (i < n) {
        const char c = text[i++];
        if (c == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < n) {
                const char escaped = text[i++];
                if (i < n && ((escaped == '\n' && text[i] == '\r') || (escaped == '\r' && text[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < n && text[i] != '\n' && text[i] != '\r')
                    ++i;
                while (i < n && isSpace(text[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.end = i;
    return i > start;
}

// One element of a value being read: its first characters and the bytes of the first.
struct Element
{
    QString head;
    int firstFrom = -1;
    int firstTo = -1;

    void add(ushort unicode, int from, int to)
    {
        if (head.isEmpty()) {
            firstFrom = from;
            firstTo = to;
        }
        if (head.size() < 16)
            head += QChar(unicode);
    }
};

// Appends to hits the byte range of the "@" of every element of the value in
// text[from, to) that reads as "@Variant(..." or "@DateTime(...".
void scanValue(const QByteArray& text, int from, int to, QVector<QPair<int, int>>& hits)
{
    static const char named[][2] = { { 'a', '\a' }, { 'b', '\b' }, { 'f', '\f' }, { 'n', '\n' },
                                     { 'r', '\r' }, { 't', '\t' }, { 'v', '\v' }, { '"', '"' },
                                     { '?', '?' },  { '\'', '\'' }, { '\\', '\\' } };
    Element element;
    const auto finish = [&] {
        if (element.head.startsWith(QLatin1String("@Variant("))
            || element.head.startsWith(QLatin1String("@DateTime(")))
            hits.append({ element.firstFrom, element.firstTo });
        element = Element();
    };
    bool inQuotes = false;
    int i = from;
    bool skipBlanks = true;
    while (i < to) {
        if (skipBlanks) {
            while (i < to && isBlank(text[i]))
                ++i;
            skipBlanks = false;
            continue;
        }
        const char c = text[i];
        if (c == '"') {
            ++i;
            inQuotes = !inQuotes;
            skipBlanks = !inQuotes;
        } else if (c == ',' && !inQuotes) {
            ++i;
            finish();
            skipBlanks = true;
        } else if (c == '\\') {
            const int start = i++;
            if (i >= to)
                break;
            const char e = text[i++];
            bool isNamed = false;
            for (const auto& pair : named) {
                if (e == pair[0]) {
                    element.add(ushort(uchar(pair[1])), start, i);
                    isNamed = true;
                    break;
                }
            }
            if (isNamed)
                continue;
            if (e == 'x') {
                if (i < to && isHexDigit(text[i])) {
                    quint32 value = 0;
                    while (i < to && isHexDigit(text[i]))
                        value = (value << 4) + quint32(hexValue(text[i++]));
                    element.add(ushort(value & 0xFFFF), start, i);
                }
            } else if (e >= '0' && e <= '7') {
                quint32 value = quint32(e - '0');
                while (i < to && text[i] >= '0' && text[i] <= '7')
                    value = (value << 3) + quint32(text[i++] - '0');
                element.add(ushort(value & 0xFFFF), start, i);
            } else if (e == '\n' || e == '\r') {
                if (i < to && (text[i] == '\n' || text[i] == '\r') && text[i] != e)
                    ++i;
            }
            // Any other escaped character is dropped, as the reader drops it.
        } else {
            element.add(ushort(uchar(c)), i, i + 1);
            ++i;
        }
    }
    finish();
}

// A settings file where a default-constructed QSettings looks for a key, in its order.
struct SearchedFile
{
    QString path;
    bool user; // the user's own, rewritten when it must be; a system file never is
};

// The user's application and organisation files, then each system folder's application
// file and then each one's organisation file. The names are taken from the user's file,
// so they are the toolkit's own whatever the organisation and application are called.
QVector<SearchedFile> searchedFiles(const QString& userFile)
{
    const QFileInfo appFile(userFile);
    const QString organisation = appFile.dir().dirName();
    const QString appName = organisation + QLatin1Char('/') + appFile.fileName();
    const QString orgName = organisation + QStringLiteral(".conf");
    QVector<SearchedFile> files{
        {appFile.absoluteFilePath(), true},
        {QFileInfo(appFile.absolutePath()).absolutePath() + QLatin1Char('/') + orgName, true},
    };
    QStringList systemDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!systemDirs.isEmpty())
        systemDirs.removeFirst(); // the user's folder
    for (const QString& dir : qAsConst(systemDirs))
        files.append({dir + QLatin1Char('/') + appName, false});
    for (const QString& dir : qAsConst(systemDirs))
        files.append({dir + QLatin1Char('/') + orgName, false});
    return files;
}

bool writeFile(const QString& path, const QByteArray& text)
{
    QSaveFile out(path);
    out.setDirectWriteFallback(true); // a folder the user may not write to, a file they may
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit();
}

// The toolkit keeps the text of every file it has read and reads a file again only when
// its size or its time stamp (in milliseconds) has changed. A defused text can be as long
// as the hostile one ("\100" made "@@"), and a rewrite within the same clock tick keeps
// the time stamp, so a QSettings made before the rewrite (the one that names the files,
// any earlier reader) would go on reading the hostile text. Moves the rewritten file's
// time stamp on until it differs; false if it cannot be told apart.
bool differsFromRead(const QString& path, qint64 size, const QDateTime& modified)
{
    QFileInfo info(path);
    if (info.size() != size || info.lastModified() != modified)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const qint64 step : { 1LL, 1000LL, 2000LL }) { // file systems that keep milliseconds, seconds, two
        if (!file.setFileTime(modified.addMSecs(step), QFileDevice::FileModificationTime))
            return false;
        info.refresh();
        if (info.lastModified() != modified)
            return true;
    }
    return false;
}

// Rewrites the file defused if it holds a serialised value and rewrite is set. Returns
// its defused text if the toolkit may still read one from the file afterwards. A file
// that is missing or cannot be read counts as clean: the toolkit reads nothing from it.
std::optional<QByteArray> defuseFile(const QString& path, bool rewrite)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    const QByteArray text = file.readAll();
    file.close();
    const QByteArray defused = defusedSettingsText(text);
    if (defused == text
        || (rewrite && writeFile(path, defused) && differsFromRead(path, text.size(), modified)))
        return std::nullopt;
    return defused;
}

} // namespace

QByteArray defusedSettingsText(const QByteArray& text)
{
    QVector<QPair<int, int>> hits;
    int pos = 0;
    Line line;
    while (nextLine(text, pos, line)) {
        if (text[line.start] != '[' && line.equals >= 0)
            scanValue(text, line.equals + 1, line.end, hits);
    }
    if (hits.isEmpty())
        return text;
    QByteArray result;
    int copied = 0;
    for (const auto& hit : hits) {
        result += text.mid(copied, hit.first - copied);
        result += "@@";
        copied = hit.second;
    }
    result += text.mid(copied);
    return result;
}

void defuseSettingsFiles()
{
    for (const SearchedFile& file : searchedFiles(QSettings().fileName())) {
        if (file.user)
            defuseFile(file.path, true);
    }
}

struct GuardedSettingsPrivate
{
    std::vector<std::unique_ptr<QTemporaryFile>> copies;
    std::vector<std::unique_ptr<QSettings>> layers; // in the order a key is looked up

    // make gives the QSettings whose files are to be read; rewrite: defuse the user's
    // files in place first.
    void open(const std::function<std::unique_ptr<QSettings>()>& make, bool rewrite);
};

GuardedSettings::GuardedSettings()
    : d(new GuardedSettingsPrivate)
{
    d->open([] { return std::make_unique<QSettings>(); }, true);
}

GuardedSettings::GuardedSettings(const QString& organisation, const QString& application)
    : d(new GuardedSettingsPrivate)
{
    d->open([&] {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation, application);
    }, false);
}

void GuardedSettingsPrivate::open(const std::function<std::unique_ptr<QSettings>()>& make, bool rewrite)
{
    const QVector<SearchedFile> files = searchedFiles(make()->fileName());
    std::vector<std::optional<QByteArray>> hostile;
    for (const SearchedFile& file : files)
        hostile.push_back(defuseFile(file.path, rewrite && file.user));
    if (std::none_of(hostile.begin(), hostile.end(), [](const auto& text) { return text.has_value(); })) {
        layers.push_back(make());
        return;
    }
    // Each file on its own, looked up in the toolkit's order; a key found in none takes
    // the fallback as it would.
    for (int i = 0; i < files.size(); ++i) {
        if (!hostile[i]) {
            layers.emplace_back(new QSettings(files[i].path, QSettings::IniFormat));
            continue;
        }
        auto copy = std::make_unique<QTemporaryFile>();
        if (!copy->open() || copy->write(*hostile[i]) != hostile[i]->size() || !copy->flush()) {
            qWarning("cannot make a safe copy of %s; its settings are not read", qPrintable(files[i].path));
            continue;
        }
        copy->close();
        layers.emplace_back(new QSettings(copy->fileName(), QSettings::IniFormat));
        copies.push_back(std::move(copy));
    }
}

GuardedSettings::~GuardedSettings()
{
    delete d;
}

void GuardedSettings::beginGroup(const QString& group)
{
    for (const auto& layer : d->layers)
        layer->beginGroup(group);
}

void GuardedSettings::endGroup()
{
    for (const auto& layer : d->layers)
        layer->endGroup();
}

QVariant GuardedSettings::value(const QString& key, const QVariant& fallback) const
{
    for (const auto& layer : d->layers) {
        if (layer->contains(key))
            return layer->value(key);
    }
    return fallback;
}
