#pragma once

#include "platform/PrivateProfile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>

// The settings that survive from one run to the next, kept in set.ini beside the
// program. The application owns one set and hands it to whoever needs it; the fields
// start at their defaults. The values are the file's integers as they stand: several
// readers compare a flag with 1 exactly, so a hand-edited 2 keeps its meaning.
struct AppSettings
{
    int autoSet = 1;  // 1: each paper gets a random background; else picIndex is fixed
    int picIndex = 0; // -1: no picture; 0..9: background/N.jpg
    int isTimer = 1;  // non-zero: each paper starts the answer-time countdown
    int timerMinutes = 10;
    int musicOn = 1;     // 1: background music plays
    int drillRange = 10; // drill-card settings: read and written back only
    std::array<int, 13> drillKinds{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    // One key of set.ini: where it lives, its default, and the field that holds it.
    struct Key
    {
        QByteArray section;
        QByteArray name;
        int defaultValue;
        int& (*field)(AppSettings&);
    };
    // All nineteen keys, in the order a save lays out a new file.
    static const std::array<Key, 19>& Keys();

    // Reads all nineteen keys from one reading of the file; a missing or unreadable
    // file, section or key gives the default.
    void Load();

    // Writes all nineteen keys in one replacement of the file: it holds either all the
    // old values or all the new ones. The values stand whatever happens; on failure the
    // result is false and, when asked for, reason says why in words for the user.
    bool Save(QString* reason = nullptr) const;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// One replacement of the settings file, with the values setValues writes into it (false
// when a value cannot be written): the rules of AppSettings::Save for any section.
bool SaveSettingsValues(const std::function<bool(CPrivateProfile&)>& setValues,
                        QString* reason = nullptr);

// Saves the whole settings file. When that fails the user is told once, and why; the
// values in memory stand for this run either way.
bool SaveSettingsOrTell(const AppSettings& settings);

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
