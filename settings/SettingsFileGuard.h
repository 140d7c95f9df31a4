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
// spells (its "@" doubled); everything else is left byte for byte as it was.
QByteArray defusedSettingsText(const QByteArray& text);

// Applies defusedSettingsText to the user's settings files that a default-constructed
// QSettings reads (the application's and the organisation's), rewriting a file only
// when something had to change. A file that cannot be rewritten is left as it is.
void defuseSettingsFiles();

// Reads what a default-constructed QSettings reads, never deserialising a value: the
// user's files are defused first (defuseSettingsFiles), and a file that still holds a
// serialised value (read-only, in a read-only folder, on a full disk, or a system file,
// which is never rewritten) is read from a defused copy in a private temporary file.
// If no such copy can be made, that file's keys read as missing. The second form reads
// what QSettings(NativeFormat, UserScope, organisation, application) reads and rewrites
// nothing: it is for readers other than the settings store, such as the update library.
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
