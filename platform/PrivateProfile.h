#pragma once

#include <QByteArray>
#include <QString>

// INI files with the behaviour of the Windows private-profile service:
// - section and key names match regardless of letter case; blanks around names
//   and values are ignored; a value wrapped in one matching pair of quotes
//   ('...' or "...") loses them;
// - the first of duplicated sections or keys wins;
// - a missing file, section or key yields the default;
// - values longer than 99 characters arrive cut to 99;
// - a write replaces the value where it stands, or appends the key to the end of
//   its section, or appends the section to the end of the file, keeping every
//   other line as it was. The file is replaced atomically (temporary file in the
//   same folder, then rename), so it is never left torn or empty.
// Names and values are bytes (the file is in the ANSI code page); this program
// only ever uses ASCII names and decimal values.

QByteArray GetPrivateProfileString(const QByteArray& section, const QByteArray& key,
                                   const QByteArray& defaultValue, const QString& path);

// Returns false when the file could not be written; the old file is then unchanged.
bool WritePrivateProfileString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& value, const QString& path);
