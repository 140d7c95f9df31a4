#include "settings/SettingsFileGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVector>

#include <QMutex>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The file is walked as the toolkit's INI reader walks it: lines (a line break inside
// quotes or after a backslash does not end one; ";" outside quotes does), "key=value"
// at the first "=" outside quotes, values split at commas outside quotes into elements
// whose leading blanks are skipped, bytes read as Latin-1 with the reader's escapes. An
// element that then begins with "@Variant(" or "@DateTime(" is a form the reader
// deserialises (the second as a value of any type too, not only a date); doubling its
// "@" makes it the same text, read as text. A file that begins with a byte-order mark is
// read as UTF-8 instead, in runs between quotes, escapes and commas, and a mark at the
// start of a run is dropped: such marks are skipped here, whatever the file's start.

namespace {

const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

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

// Past the character a backslash at i - 1 escapes (a CR LF or LF CR pair counts as one).
int skipEscaped(const QByteArray& text, int i)
{
    const int n = text.size();
    if (i < n) {
        const char escaped = text[i++];
        if (i < n && ((escaped == '\n' && text[i] == '\r') || (escaped == '\r' && text[i] == '\n')))
            ++i;
    }
    return i;
}

// Past a comment line whose ";" stands at i - 1 and the space after it.
int skipComment(const QByteArray& text, int i)
{
    const int n = text.size();
    while (i < n && text[i] != '\n' && text[i] != '\r')
        ++i;
    while (i < n && isSpace(text[i]))
        ++i;
    return i;
}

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
        const bool first = i == start + 1;
        if (c == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (c == '\\') {
            i = skipEscaped(text, i);
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if ((c == '\n' || c == '\r') && first) {
            ++start;
        } else if (c == ';' && first) {
            i = skipComment(text, i);
            start = i;
        } else if ((c == '\n' || c == '\r' || c == ';') && !inQuotes) {
            --i;
            break;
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

// The character a named escape such as "\\n" stands for; 0 for any other.
char namedEscape(char e)
{
    static const char named[][2] = { { 'a', '\a' }, { 'b', '\b' },  { 'f', '\f' }, { 'n', '\n' },
                                     { 'r', '\r' }, { 't', '\t' },  { 'v', '\v' }, { '"', '"' },
                                     { '?', '?' },  { '\'', '\'' }, { '\\', '\\' } };
    for (const auto& pair : named) {
        if (e == pair[0])
            return pair[1];
    }
    return 0;
}

// Reads the escape whose backslash stands at text[i] into element; i ends past it.
void readEscape(const QByteArray& text, int& i, int to, Element& element)
{
    const int start = i++;
    if (i >= to)
        return;
    const char e = text[i++];
    if (const char named = namedEscape(e)) {
        element.add(ushort(uchar(named)), start, i);
    } else if (e == 'x') {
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
}

// Appends to hits the byte range of the "@" of every element of the value in
// text[from, to) that reads as "@Variant(..." or "@DateTime(...".
void scanValue(const QByteArray& text, int from, int to, QVector<QPair<int, int>>& hits)
{
    Element element;
    const auto finish = [&] {
        if (element.head.startsWith(QLatin1String("@Variant(")) || element.head.startsWith(QLatin1String("@DateTime(")))
            hits.append({ element.firstFrom, element.firstTo });
        element = Element();
    };
    bool inQuotes = false;
    int i = from;
    bool skipBlanks = true;
    bool runStart = true; // where the UTF-8 reader starts a run of plain bytes
    while (i < to) {
        if (skipBlanks) {
            while (i < to && isBlank(text[i]))
                ++i;
            skipBlanks = false;
            runStart = true;
            continue;
        }
        const char c = text[i];
        if (runStart && c != '"' && c != '\\' && (c != ',' || inQuotes)) {
            runStart = false;
            if (text.mid(i, 3) == kByteOrderMark && i + 3 <= to) {
                i += 3;
                continue;
            }
        }
        if (c == '"') {
            ++i;
            inQuotes = !inQuotes;
            skipBlanks = !inQuotes;
            runStart = true;
        } else if (c == ',' && !inQuotes) {
            ++i;
            finish();
            skipBlanks = true;
        } else if (c == '\\') {
            runStart = true;
            readEscape(text, i, to, element);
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
    QVector<SearchedFile> files {
        { appFile.absoluteFilePath(), true },
        { QFileInfo(appFile.absolutePath()).absolutePath() + QLatin1Char('/') + orgName, true },
    };
    QStringList systemDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!systemDirs.isEmpty())
        systemDirs.removeFirst(); // the user's folder
    for (const QString& dir : qAsConst(systemDirs))
        files.append({ dir + QLatin1Char('/') + appName, false });
    for (const QString& dir : qAsConst(systemDirs))
        files.append({ dir + QLatin1Char('/') + orgName, false });
    return files;
}

// Said once per process for each file and trouble: a log filled at every save helps nobody.
void tellOnce(const QString& message)
{
    static QMutex lock;
    static QSet<QString> told;
    const QMutexLocker guard(&lock);
    if (told.contains(message))
        return;
    told.insert(message);
    qWarning("%s", qPrintable(message));
}

// What is at a settings path, read as the toolkit would find it: never blocking on
// opening (a FIFO), never more than the limit (a device gives bytes for ever), never
// anything but a regular file.
struct FileText
{
    enum Kind { Absent, Text, NotRegular, TooLarge };
    Kind kind = Absent; // Absent: missing or unreadable, the toolkit reads nothing either
    QByteArray text;
    QDateTime modified;
};

FileText readSettingsFile(const QString& path)
{
    FileText result;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return result;
    QFile file;
    struct stat status
    { };
    if (::fstat(fd, &status) != 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.kind = FileText::NotRegular;
        return result;
    }
    result.modified = file.fileTime(QFileDevice::FileModificationTime);
    result.text = status.st_size > kMaxSettingsFileBytes ? QByteArray() : file.read(kMaxSettingsFileBytes + 1);
    result.kind = status.st_size > kMaxSettingsFileBytes || result.text.size() > kMaxSettingsFileBytes
        ? FileText::TooLarge
        : FileText::Text;
    return result;
}

// Whether a save may replace what is at path: nothing yet, or a regular file of this
// user's in a folder of this user's (replaced atomically beside it), or a link to a
// regular file of this user's (the toolkit replaces the link's target). Never a device,
// a FIFO, a folder, another user's file or a dangling link.
bool mayReplace(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    { };
    if (::lstat(name.constData(), &status) != 0) {
        if (errno != ENOENT)
            return false;
        // A new file: in a folder of this user's, or one the save makes inside such a folder.
        QString folder = QFileInfo(path).absolutePath();
        while (::stat(QFile::encodeName(folder).constData(), &status) != 0 && errno == ENOENT
               && folder != QLatin1String("/"))
            folder = QFileInfo(folder).absolutePath();
        return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
    }
    if (S_ISLNK(status.st_mode) && ::stat(name.constData(), &status) != 0)
        return false;
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

void tellNotReplaced(const QString& path)
{
    tellOnce(QStringLiteral("%1 is not a regular file of this user's; it is left as it is and settings are not saved")
                 .arg(path));
}

// Only ever a new file renamed into place: written in place, a full disk would cut the
// old file short. Unbuffered, so that a write the disk refuses fails here: buffered, it
// failed only in the commit's flush, which the toolkit does not count, and the empty new
// file replaced the old one.
bool writeFile(const QString& path, const QByteArray& text)
{
    if (!mayReplace(path))
        return false;
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && out.write(text) == text.size() && out.commit();
}

// Moves a damaged file out of the way under a dated name beside it; the name it went
// to, or empty when it cannot be moved.
QString moveAside(const QString& path)
{
    if (!mayReplace(path))
        return QString();
    const QString stem =
        path + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString aside = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        struct stat status
        { };
        if (::lstat(QFile::encodeName(aside).constData(), &status) == 0)
            continue;
        return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0 ? aside
                                                                                                        : QString();
    }
    return QString();
}

// Whether the toolkit's reader takes text without a format error (a quote left open
// swallows the rest of the file, an unclosed section). Read from a file of a new name:
// the toolkit would take a file it has read before from its cache, errors unreported.
bool parsesCleanly(const QByteArray& text)
{
    QTemporaryFile copy;
    if (!copy.open() || copy.write(text) != text.size() || !copy.flush())
        return true; // nothing to tell by: keep the file
    copy.close();
    QSettings reader(copy.fileName(), QSettings::IniFormat);
    reader.allKeys();
    return reader.status() != QSettings::FormatError;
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
// its defused text if the toolkit may still read one from the file afterwards.
std::optional<QByteArray> defuseText(const QString& path, const FileText& read, bool rewrite)
{
    const QByteArray defused = defusedSettingsText(read.text);
    if (defused == read.text
        || (rewrite && writeFile(path, defused) && differsFromRead(path, read.text.size(), read.modified)))
        return std::nullopt;
    return defused;
}

} // namespace

QByteArray defusedSettingsText(const QByteArray& text)
{
    QVector<QPair<int, int>> hits;
    int pos = text.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0; // skipped by the reader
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

QString userSettingsFile(const QString& organisation, const QString& application)
{
    const QString folder = organisation.isEmpty() ? QStringLiteral("Unknown Organization") : organisation;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + folder
        + QLatin1Char('/') + application + QStringLiteral(".conf");
}

QString userSettingsFile()
{
    const QString organisation = QCoreApplication::organizationName();
    return userSettingsFile(organisation.isEmpty() ? QCoreApplication::organizationDomain() : organisation,
                            QCoreApplication::applicationName());
}

void dropAbandonedSaveLock()
{
    // The toolkit names the lock so (QConfFileSettingsPrivate::syncConfFile); a holder that
    // lives keeps its file locked, and that file is left.
    const QString path = userSettingsFile() + QStringLiteral(".lock");
    QLockFile lock(path);
    if (QFileInfo::exists(path) && lock.removeStaleLockFile())
        qInfo("a settings save lock left by a copy that ended mid-save was removed");
}

SettingsSave prepareSettingsSave(bool mayStartAnew)
{
    SettingsSave save;
    save.path = userSettingsFile();
    if (!mayReplace(save.path)) {
        tellNotReplaced(save.path);
        return save;
    }
    const FileText read = readSettingsFile(save.path);
    if (read.kind == FileText::Absent) {
        save.allowed = true;
        return save;
    }
    const std::optional<QByteArray> hostile =
        read.kind == FileText::Text ? defuseText(save.path, read, true) : std::nullopt;
    if (hostile) {
        // The toolkit parses the whole file before it saves: that would deserialise.
        tellOnce(QStringLiteral("%1 holds a serialised value and cannot be rewritten; settings are not saved")
                     .arg(save.path));
        return save;
    }
    if (read.kind == FileText::Text && parsesCleanly(defusedSettingsText(read.text))) {
        save.allowed = true;
        return save;
    }
    // Damaged: what the reader could not parse must not go into the save, nor be lost.
    if (!mayStartAnew)
        return save;
    const QString aside = moveAside(save.path);
    if (aside.isEmpty()) {
        tellOnce(QStringLiteral("%1 is damaged and cannot be moved aside; settings are not saved").arg(save.path));
        return save;
    }
    tellOnce(QStringLiteral("%1 is damaged: kept as %2, settings saved anew").arg(save.path, aside));
    save.allowed = true;
    save.fresh = true;
    return save;
}

struct GuardedSettingsPrivate
{
    std::vector<std::unique_ptr<QTemporaryFile>> copies;
    std::vector<std::unique_ptr<QSettings>> layers; // in the order a key is looked up

    // The files a QSettings for these names reads; rewrite: defuse the user's files in
    // place first, and move a too large one aside.
    void open(const QString& userFile, bool rewrite);
};

GuardedSettings::GuardedSettings()
    : d(new GuardedSettingsPrivate)
{
    d->open(userSettingsFile(), true);
}

GuardedSettings::GuardedSettings(const QString& organisation, const QString& application)
    : d(new GuardedSettingsPrivate)
{
    d->open(userSettingsFile(organisation, application), false);
}

// Each file on its own, looked up in the toolkit's order; a key found in none takes the
// fallback as it would. A file that is not a regular one, or too large for a settings
// file, is not read.
void GuardedSettingsPrivate::open(const QString& userFile, bool rewrite)
{
    for (const SearchedFile& file : searchedFiles(userFile)) {
        const FileText read = readSettingsFile(file.path);
        if (read.kind == FileText::Absent)
            continue;
        if (read.kind == FileText::NotRegular) {
            tellOnce(QStringLiteral("%1 is not a regular file; its settings are not read").arg(file.path));
            continue;
        }
        if (read.kind == FileText::TooLarge) {
            const QString aside = rewrite && file.user ? moveAside(file.path) : QString();
            tellOnce(aside.isEmpty()
                         ? QStringLiteral("%1 is larger than a settings file can be; it is not read").arg(file.path)
                         : QStringLiteral("%1 is larger than a settings file can be: taken as damaged, kept as %2; "
                                          "the defaults are used")
                               .arg(file.path, aside));
            continue;
        }
        const std::optional<QByteArray> hostile = defuseText(file.path, read, rewrite && file.user);
        if (!hostile) {
            layers.emplace_back(new QSettings(file.path, QSettings::IniFormat));
            continue;
        }
        auto copy = std::make_unique<QTemporaryFile>();
        if (!copy->open() || copy->write(*hostile) != hostile->size() || !copy->flush()) {
            qWarning("cannot make a safe copy of %s; its settings are not read", qPrintable(file.path));
            continue;
        }
        copy->close();
        layers.emplace_back(new QSettings(copy->fileName(), QSettings::IniFormat));
        copies.push_back(std::move(copy));
    }
}

GuardedSettings::~GuardedSettings() { delete d; }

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
