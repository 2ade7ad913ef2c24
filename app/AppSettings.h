#pragma once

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

// GetAppDirectory() + "/set.ini", formed afresh on every call.
QString SettingsFilePath();

// Reads all nineteen keys; missing file, section or key gives the default.
void LoadSettings();

// Writes all nineteen keys. Memory keeps the values whatever happens; on failure the
// result is false and, when asked for, reason says why in words for the user.
bool SaveSettings(QString* reason = nullptr);

// Reads one key as an integer (atoi rules) into field; default when missing.
void IniReadInt(const QString& path, const QByteArray& section, const QByteArray& key,
                int& field, int defaultValue);

// False when the file could not be written; it is then left as it was.
bool IniWriteInt(const QString& path, const QByteArray& section, const QByteArray& key,
                 int value);
