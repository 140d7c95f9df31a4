#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

struct GuardedSettingsPrivate;

// A value of the settings file that reads as "@Variant(...)" (or "@DateTime(...)", read
// the same way) is deserialised by the toolkit from binary data of any type and size
// when its group is first read: one such line can make the read throw (a list "of 2^31
// elements") and end the program at every start. The store never writes such a value
// (a text starting with "@" is saved as "@@").
// defusedSettingsText returns text with every such value turned into the plain text it
// spells (its "@" doubled); everything else is left byte for byte as it was. It reads
// the text as the toolkit's reader does, a byte-order mark that the reader drops included.
QByteArray defusedSettingsText(const QByteArray& text);

// A settings file is far smaller; a larger one is damaged, and is never read whole.
constexpr qint64 kMaxSettingsFileBytes = 1 << 20;

// The user's file a QSettings for these names reads first and writes; the second form
// for the application's names. Worked out without a QSettings, which would read it.
QString userSettingsFile(const QString& organisation, const QString& application);
QString userSettingsFile();

// Gets the user's settings file ready for a save into it, and says whether to save.
// A save is refused (each trouble logged once) where it would replace what is not a
// regular file of the user's (a device, a FIFO, another user's file, through a link
// included), or where the file holds a serialised value that cannot be rewritten. A
// file the toolkit cannot parse, or too large, is moved aside under a dated name first:
// fresh says the save starts a new file and must write every value. A save that cannot
// write every value (mayStartAnew false) is refused instead, the file left for the next.
struct SettingsSave
{
    QString path;
    bool allowed = false;
    bool fresh = false;
};
SettingsSave prepareSettingsSave(bool mayStartAnew);

// Every save takes the toolkit's lock file beside the user's settings file. A copy killed
// between making that file and writing its owner into it leaves it empty, and an empty
// lock holds every save, the first at start-up included, until it is 30 s old. Called
// with the single-instance lock held, when no other copy can be saving: a lock file no
// living process holds goes.
void dropAbandonedSaveLock();

// Reads what a default-constructed QSettings reads, never deserialising a value: the
// user's files are defused first, never written in place, and a file that still holds a
// serialised value (read-only, in a read-only folder, on a full disk, or a system file,
// which is never rewritten) is read from a defused copy in a private temporary file. If
// no such copy can be made, that file's keys read as missing. Only regular files are
// read, none larger than kMaxSettingsFileBytes (the user's own is then moved aside as
// damaged). The second form reads what QSettings(NativeFormat, UserScope, organisation,
// application) reads and rewrites nothing: it is for readers other than the settings
// store, such as the update library.
class GuardedSettings
{
public:
    GuardedSettings();
    GuardedSettings(const QString& organisation, const QString& application);
    ~GuardedSettings();
    GuardedSettings(const GuardedSettings&) = delete;
    GuardedSettings& operator=(const GuardedSettings&) = delete;

    void beginGroup(const QString& group);
    void endGroup();
    QVariant value(const QString& key, const QVariant& fallback) const;

private:
    GuardedSettingsPrivate* d;
};
