/*
 * Loads and saves the program's integer settings through one table that ties each section and key
 * name to a default and a field. Loading picks the file to read and fills the fields from the
 * table; saving walks the same table over a copy and hands the values to SaveSettingsValues. That
 * function reads the file again before changing it, so sections outside the table are carried
 * along, and then writes the whole file to the location chosen for saving. The read and write
 * locations can differ, and the save rules depend on whether they do.
 */
#include "settings/AppSettings.h"

#include "platform/AppDirectory.h"
#include "platform/CrtNumbers.h"
#include "platform/MessageBox.h"
#include "platform/XdgDirectories.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// Reads one key as an integer (atoi rules); the default goes through the same text
// conversion as a value from the file.
int ReadInt(const CPrivateProfile& file, const AppSettings::Key& key)
{
    return CrtAtoi(file.GetString(key.section, key.name, QByteArray::number(key.defaultValue)));
}

// Key::field is a plain function pointer and cannot carry an index, so each drill kind gets its
// own function with the index compiled in.
template <std::size_t I> int& DrillKind(AppSettings& s)
{
    return s.drillKinds[I];
}

// Expands to one key per index, each with default 1: index 0 gives "t0" and index 12 gives "t12".
template <std::size_t... I> auto DrillKindKeys(std::index_sequence<I...>)
{
    return std::array<AppSettings::Key, sizeof...(I)>{
        AppSettings::Key{"TKind", 't' + QByteArray::number(int(I)), 1, &DrillKind<I>}...};
}

// A whole table from its parts, in their order.
template <std::size_t N, std::size_t M>
std::array<AppSettings::Key, N + M> Joined(const std::array<AppSettings::Key, N>& a,
                                           const std::array<AppSettings::Key, M>& b)
{
    std::array<AppSettings::Key, N + M> all{};
    std::copy(a.begin(), a.end(), all.begin());
    std::copy(b.begin(), b.end(), all.begin() + N);
    return all;
}

} // namespace

QString UserSettingsFilePath()
{
    const QString base = XdgConfigHome();
    return base.isEmpty() ? QString() : base + QStringLiteral("/quorvale/set.ini");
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
    // With nowhere to write, the program's file is still read; the empty write path makes a save
    // fail with a reason.
    if (user.isEmpty())
        return {beside, {}};
    return {QFileInfo::exists(user) ? user : beside, user};
}

// Six written rows and thirteen generated ones make the 19. The array of six must stay full: a
// missing row would still compile, but leave a null field pointer for Load and Save to call.
const std::array<AppSettings::Key, 19>& AppSettings::Keys()
{
    // Music goes before the TKind value: this order lays out the sections of a new file.
    static const std::array<Key, 19> keys =
        Joined(std::array<Key, 6>{{
                   {"PicSet", "autoset", 1, [](AppSettings& s) -> int& { return s.autoSet; }},
                   {"PicSet", "picindex", 0, [](AppSettings& s) -> int& { return s.picIndex; }},
                   {"TimeSet", "istimer", 1, [](AppSettings& s) -> int& { return s.isTimer; }},
                   {"TimeSet", "timers", 10, [](AppSettings& s) -> int& { return s.timerMinutes; }},
                   {"Music", "values", 1, [](AppSettings& s) -> int& { return s.musicOn; }},
                   {"TKind", "values", 10, [](AppSettings& s) -> int& { return s.drillRange; }},
               }},
               DrillKindKeys(std::make_index_sequence<13>()));
    return keys;
}

void AppSettings::Load()
{
    CPrivateProfile file;
    file.Load(LocateSettingsFiles().read);
    for (const Key& key : Keys())
        key.field(*this) = ReadInt(file, key);
}

bool AppSettings::Save(QString* reason) const
{
    AppSettings values = *this; // the table hands out fields to write through
    return SaveSettingsValues(
        [&values](CPrivateProfile& file) {
            // SetString stands before "&& set" so that one refused value does not keep the later
            // keys from being tried.
            bool set = true;
            for (const Key& key : Keys())
                set =
                    file.SetString(key.section, key.name, QByteArray::number(key.field(values))) &&
                    set;
            return set;
        },
        reason);
}

bool SaveSettingsValues(const std::function<bool(CPrivateProfile&)>& setValues, QString* reason)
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
    // An unreadable file that is also the target is refused, because replacing it would discard
    // its contents. When the target is another file, the save goes on from an empty profile.
    if (state == CPrivateProfile::State::Unreadable) {
        if (files.read == files.write)
            return fail(QStringLiteral("设置文件 %1 不是可以读取的普通文件（或超过 1 MB），"
                                       "没有改写它。")
                            .arg(QDir::toNativeSeparators(files.write)));
        file = CPrivateProfile(); // the user's own copy starts afresh
    }

    const bool set = setValues(file);

    // Nothing changed in the file that is read and written: it is left as it is.
    if (set && !file.modified() && files.read == files.write)
        return true;
    // Load would reject a file over the limit, so the save stops while the old file is still
    // intact.
    if (set && file.SavedSize() > CPrivateProfile::kMaxFileSize)
        return fail(QStringLiteral("设置文件 %1 保存后会超过 1 MB，程序将无法再读取它，"
                                   "所以没有保存，原有文件保持不变。请删去文件中多余的内容后再试。")
                        .arg(QDir::toNativeSeparators(files.write)));
    // The user's folder may not exist before the first save. A failure here is not checked, as the
    // write below then fails and reports it.
    if (files.write != files.read)
        QDir().mkpath(QFileInfo(files.write).path());
    // A refused value ends the save before anything is written.
    if (!set || !file.Save(files.write))
        return fail(QStringLiteral("无法写入文件 %1").arg(QDir::toNativeSeparators(files.write)));
    return true;
}

bool SaveSettingsOrTell(const AppSettings& settings)
{
    QString reason;
    if (settings.Save(&reason))
        return true;
    AfxMessageBox(
        QStringLiteral("设置未能保存到文件。\n%1\n新的设置在本次运行中仍然有效。").arg(reason));
    return false;
}
