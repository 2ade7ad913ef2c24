#include "AppSettings.h"

#include "AppDirectory.h"
#include "CrtNumbers.h"
#include "PrivateProfile.h"

AppSettingsValues AppSettings;

namespace {

QByteArray drillKindKey(std::size_t index)
{
    return 't' + QByteArray::number(index);
}

} // namespace

QString SettingsFilePath()
{
    return GetAppDirectory() + QStringLiteral("/set.ini");
}

void LoadSettings()
{
    const QString path = SettingsFilePath();
    IniReadInt(path, "PicSet", "autoset", AppSettings.autoSet, 1);
    IniReadInt(path, "PicSet", "picindex", AppSettings.picIndex, 0);
    IniReadInt(path, "TimeSet", "istimer", AppSettings.isTimer, 1);
    IniReadInt(path, "TimeSet", "timers", AppSettings.timerMinutes, 10);
    IniReadInt(path, "TKind", "values", AppSettings.drillRange, 10);
    IniReadInt(path, "Music", "values", AppSettings.musicOn, 1);
    for (std::size_t i = 0; i < AppSettings.drillKinds.size(); ++i)
        IniReadInt(path, "TKind", drillKindKey(i), AppSettings.drillKinds[i], 1);
}

// Music goes before the TKind value here: this order lays out the sections of a new file.
bool SaveSettings(QString* reason)
{
    const QString path = SettingsFilePath();
    bool saved = true;
    const auto write = [&](const char* section, const QByteArray& key, int value) {
        saved = IniWriteInt(path, section, key, value) && saved;
    };
    write("PicSet", "autoset", AppSettings.autoSet);
    write("PicSet", "picindex", AppSettings.picIndex);
    write("TimeSet", "istimer", AppSettings.isTimer);
    write("TimeSet", "timers", AppSettings.timerMinutes);
    write("Music", "values", AppSettings.musicOn);
    write("TKind", "values", AppSettings.drillRange);
    for (std::size_t i = 0; i < AppSettings.drillKinds.size(); ++i)
        write("TKind", drillKindKey(i), AppSettings.drillKinds[i]);
    if (!saved && reason != nullptr)
        *reason = QStringLiteral("无法写入文件 %1").arg(path);
    return saved;
}

void IniReadInt(const QString& path, const QByteArray& section, const QByteArray& key, int& field,
                int defaultValue)
{
    // The default goes through the same text conversion as a value from the file.
    const QByteArray text =
        GetPrivateProfileString(section, key, QByteArray::number(defaultValue), path);
    field = CrtAtoi(text);
}

bool IniWriteInt(const QString& path, const QByteArray& section, const QByteArray& key, int value)
{
    return WritePrivateProfileString(section, key, QByteArray::number(value), path);
}
