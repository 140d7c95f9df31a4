#pragma once

#include <QByteArray>
#include <QString>

// A value of the settings file that reads as "@Variant(...)" is deserialised by the
// toolkit from binary data of any type and size when its group is first read: one such
// line can make the read throw (a list "of 2^31 elements") and end the program at every
// start. The store never writes such a value (a text starting with "@" is saved as "@@").
// defusedSettingsText returns text with every such value turned into the plain text it
// spells (its "@" doubled); everything else is left byte for byte as it was.
QByteArray defusedSettingsText(const QByteArray& text);

// Applies defusedSettingsText to the user's settings files that a default-constructed
// QSettings reads (the application's and the organisation's), rewriting a file only
// when something had to change.
void defuseSettingsFiles();
