/*
 * Moves the process-wide settings between memory and an INI file. Loading and saving both ask
 * LocateSettingsFiles for the paths on each call, so nothing about the location is remembered. A
 * save loads the file again, sets its keys in that copy and writes the copy out. The key lists in
 * LoadSettings and SaveSettings must therefore stay in step. Values are not range-checked on
 * either way.
 */
#include "AppSettings.h"

#include "AppDirectory.h"
#include "CrtNumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

AppSettingsValues AppSettings;

namespace {

QByteArray drillKindKey(std::size_t index)
{
    // Counted from zero without padding: index 0 gives t0, index 12 gives t12.
    return 't' + QByteArray::number(index);
}

} // namespace

QString UserSettingsFilePath()
{
    // Relative values are to be ignored, as the XDG base-directory rules say.
    QString base = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    // An unset variable decodes to an empty string, which is not absolute, so it falls back to
    // HOME just as a relative path does.
    if (!QDir::isAbsolutePath(base)) {
        const QString home = QFile::decodeName(qgetenv("HOME"));
        if (!QDir::isAbsolutePath(home))
            return {};
        base = home + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/quorvale/set.ini");
}

SettingsFiles LocateSettingsFiles()
{
    const QString directory = GetAppDirectory();
    if (directory.isEmpty())
        return {}; // never the root's /set.ini
    const QString beside = directory + QStringLiteral("/set.ini");
    if (AppDirectoryAcceptsNewFiles())
        return {beside, beside};
    const QString user = UserSettingsFilePath();
    if (user.isEmpty())
        return {beside, {}};
    // The two paths differ only until the user's copy exists; after that both name it.
    return {QFileInfo::exists(user) ? user : beside, user};
}

QString SettingsFilePath()
{
    return LocateSettingsFiles().write;
}

void LoadSettings()
{
    CPrivateProfile file;
    file.Load(LocateSettingsFiles().read);
    IniReadInt(file, "PicSet", "autoset", AppSettings.autoSet, 1);
    IniReadInt(file, "PicSet", "picindex", AppSettings.picIndex, 0);
    IniReadInt(file, "TimeSet", "istimer", AppSettings.isTimer, 1);
    IniReadInt(file, "TimeSet", "timers", AppSettings.timerMinutes, 10);
    IniReadInt(file, "TKind", "values", AppSettings.drillRange, 10);
    IniReadInt(file, "Music", "values", AppSettings.musicOn, 1);
    for (std::size_t i = 0; i < AppSettings.drillKinds.size(); ++i)
        IniReadInt(file, "TKind", drillKindKey(i), AppSettings.drillKinds[i], 1);
}

// Music goes before the TKind value here: this order lays out the sections of a new file.
bool SaveSettings(QString* reason)
{
    const SettingsFiles files = LocateSettingsFiles();
    const auto fail = [reason](const QString& why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    if (files.write.isEmpty())
        return fail(QStringLiteral("找不到保存设置的文件夹，设置没有保存。"));

    CPrivateProfile file;
    const CPrivateProfile::State state = file.Load(files.read);
    if (state == CPrivateProfile::State::Unreadable) {
        // With one path for both, going on would replace a file whose content was never taken in.
        // With two, the unreadable file is not the one written.
        if (files.read == files.write)
            return fail(QStringLiteral("设置文件 %1 不是可以读取的普通文件（或超过 1 MB），"
                                       "没有改写它。")
                            .arg(QDir::toNativeSeparators(files.write)));
        file = CPrivateProfile(); // the user's own copy starts afresh
    }

    bool set = true;
    const auto write = [&](const char* section, const QByteArray& key, int value) {
        // The call stands before && so that it runs even after an earlier key failed; one failure
        // keeps set false to the end.
        set = IniWriteInt(file, section, key, value) && set;
    };
    write("PicSet", "autoset", AppSettings.autoSet);
    write("PicSet", "picindex", AppSettings.picIndex);
    write("TimeSet", "istimer", AppSettings.isTimer);
    write("TimeSet", "timers", AppSettings.timerMinutes);
    write("Music", "values", AppSettings.musicOn);
    write("TKind", "values", AppSettings.drillRange);
    for (std::size_t i = 0; i < AppSettings.drillKinds.size(); ++i)
        write("TKind", drillKindKey(i), AppSettings.drillKinds[i]);

    // Nothing changed in the file that is read and written: it is left as it is.
    if (set && !file.modified() && files.read == files.write)
        return true;
    // Differing paths mean the user's copy does not exist yet: it is written even if no value
    // changed, and its folder may have to be made first.
    if (files.write != files.read)
        QDir().mkpath(QFileInfo(files.write).path());
    if (!set || !file.Save(files.write))
        return fail(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(files.write)));
    return true;
}

void IniReadInt(const CPrivateProfile& file, const QByteArray& section, const QByteArray& key,
                int& field, int defaultValue)
{
    // The default goes through the same text conversion as a value from the file.
    field = CrtAtoi(file.GetString(section, key, QByteArray::number(defaultValue)));
}

bool IniWriteInt(CPrivateProfile& file, const QByteArray& section, const QByteArray& key, int value)
{
    return file.SetString(section, key, QByteArray::number(value));
}
