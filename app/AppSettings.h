#pragma once

#include "PrivateProfile.h"

#include <QByteArray>
#include <QString>

#include <array>

// The settings that survive from one run to the next, kept in set.ini beside the
// program. One process-wide set; the fields start at their defaults.
struct AppSettingsValues
{
    int autoSet = 1;      // 1: each paper gets a random background; else picIndex is fixed
    int picIndex = 0;     // -1: no picture; 0..9: background/N.jpg
    int isTimer = 1;      // non-zero: each paper starts the answer-time countdown
    int timerMinutes = 10;
    int musicOn = 1;      // 1: background music plays
    int drillRange = 10;  // drill-card settings: read and written back only
    std::array<int, 13> drillKinds{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

extern AppSettingsValues AppSettings;

// Which set.ini is read and which one a save writes. Both are the one beside the
// program while its folder takes new files. An install the user cannot write (under
// /usr or /opt, a read-only share) keeps the user's own copy in
// $XDG_CONFIG_HOME/quorvale/ (else ~/.config/quorvale/): that one is written, and read
// once it exists; until then the one beside the program serves as everyone's default.
// Both are empty when the program's folder cannot be named: defaults, and no save.
struct SettingsFiles
{
    QString read;
    QString write;
};
SettingsFiles LocateSettingsFiles();

// The user's own copy: $XDG_CONFIG_HOME/quorvale/set.ini, else ~/.config/quorvale/set.ini.
QString UserSettingsFilePath();

// The file a save writes, formed afresh on every call.
QString SettingsFilePath();

// Reads all nineteen keys from one reading of the file; a missing or unreadable
// file, section or key gives the default.
void LoadSettings();

// Writes all nineteen keys in one replacement of the file: it holds either all the
// old values or all the new ones. Memory keeps the values whatever happens; on failure
// the result is false and, when asked for, reason says why in words for the user.
bool SaveSettings(QString* reason = nullptr);

// Reads one key as an integer (atoi rules) into field; default when missing.
void IniReadInt(const CPrivateProfile& file, const QByteArray& section, const QByteArray& key,
                int& field, int defaultValue);

// Sets one key to the integer's decimal text in memory; CPrivateProfile::Save writes it.
bool IniWriteInt(CPrivateProfile& file, const QByteArray& section, const QByteArray& key,
                 int value);
