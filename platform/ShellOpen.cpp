#include "ShellOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

bool ShellOpenFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace {
// Desktop entries and mimeapps.list files are small; anything larger is not one.
constexpr qint64 kMaxKeyFileSize = 1024 * 1024;

QString EnvFolder(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? value : fallback;
}

QStringList EnvFolders(const char* name, const QStringList& fallback)
{
    QStringList folders;
    for (const QString& part : qEnvironmentVariable(name).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(part))
            folders << part;
    }
    return folders.isEmpty() ? fallback : folders;
}

// One group of a key file: its keys in file order, without the localised variants.
using KeyGroup = QList<std::pair<QString, QString>>;

// The bytes of a small regular file; empty for anything else, so a FIFO or a device put
// in place of one never blocks.
QByteArray ReadKeyFileBytes(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxKeyFileSize)
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(kMaxKeyFileSize) : QByteArray();
}

// The groups of a desktop-entry style key file.
QHash<QString, KeyGroup> ParseKeyFile(const QByteArray& bytes)
{
    QHash<QString, KeyGroup> groups;
    QString group;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2).toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        if (!key.contains(u'['))
            groups[group].append({key.toString(), line.mid(equals + 1).trimmed().toString()});
    }
    return groups;
}

QStringList ListValue(const QString& value)
{
    return value.split(u';', Qt::SkipEmptyParts);
}

// The program an Exec line starts: its first word, quoted or not.
QString ExecProgram(const QString& exec)
{
    if (!exec.startsWith(u'"'))
        return exec.section(u' ', 0, 0, QString::SectionSkipEmpty);
    QString program;
    for (qsizetype i = 1; i < exec.size(); ++i) {
        if (exec.at(i) == u'\\' && i + 1 < exec.size())
            program += exec.at(++i);
        else if (exec.at(i) == u'"')
            return program;
        else
            program += exec.at(i);
    }
    return QString(); // unterminated quote: not a usable entry
}

bool ProgramExists(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

struct DesktopEntry
{
    QString type;
    QString exec;
    QString tryExec;
    bool hidden = false;
    QStringList mimeTypes;

    // An application that is installed and not hidden.
    bool launchable() const
    {
        return type == QLatin1String("Application") && !hidden && !exec.isEmpty() &&
               ProgramExists(tryExec.isEmpty() ? ExecProgram(exec) : tryExec);
    }
};

DesktopEntry ParseDesktopEntry(const QByteArray& bytes)
{
    DesktopEntry entry;
    for (const auto& [key, value] : ParseKeyFile(bytes).value(QStringLiteral("Desktop Entry"))) {
        if (key == QLatin1String("Type") && entry.type.isEmpty())
            entry.type = value;
        else if (key == QLatin1String("Exec") && entry.exec.isEmpty())
            entry.exec = value;
        else if (key == QLatin1String("TryExec") && entry.tryExec.isEmpty())
            entry.tryExec = value;
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
        else if (key == QLatin1String("MimeType") && entry.mimeTypes.isEmpty())
            entry.mimeTypes = ListValue(value);
    }
    return entry;
}

// Desktop file id -> path, the first folder that holds an id hiding the later ones.
QHash<QString, QString> DesktopFiles(const QStringList& applicationFolders)
{
    QHash<QString, QString> files;
    for (const QString& folder : applicationFolders) {
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString id = root.relativeFilePath(path).replace(u'/', u'-');
            if (!files.contains(id))
                files.insert(id, path);
        }
    }
    return files;
}

QStringList ApplicationFolders()
{
    QStringList folders;
    const QStringList dataFolders =
        QStringList{
            EnvFolder("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))} +
        EnvFolders("XDG_DATA_DIRS",
                   {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    for (const QString& folder : dataFolders)
        folders << folder + QStringLiteral("/applications");
    return folders;
}

// What the user and the system chose in their mimeapps.list files for the given types.
struct Associations
{
    QSet<QString> chosen;  // defaults and added associations
    QSet<QString> removed; // associations taken away
};

Associations ReadAssociations(const QSet<QString>& typeNames, const QStringList& applicationFolders)
{
    // Lists of the current desktop come before the plain one in every folder.
    QStringList listNames;
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        listNames << desktop.toLower() + QStringLiteral("-mimeapps.list");
    listNames << QStringLiteral("mimeapps.list");
    const QStringList folders =
        QStringList{EnvFolder("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"))} +
        EnvFolders("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")}) + applicationFolders;

    Associations associations;
    const auto collect = [&typeNames](const KeyGroup& group, QSet<QString>& ids) {
        for (const auto& [type, value] : group) {
            if (typeNames.contains(type)) {
                for (const QString& id : ListValue(value))
                    ids.insert(id);
            }
        }
    };
    for (const QString& folder : folders) {
        for (const QString& name : listNames) {
            const auto groups = ParseKeyFile(ReadKeyFileBytes(folder + u'/' + name));
            collect(groups.value(QStringLiteral("Default Applications")), associations.chosen);
            collect(groups.value(QStringLiteral("Added Associations")), associations.chosen);
            collect(groups.value(QStringLiteral("Removed Associations")), associations.removed);
        }
    }
    return associations;
}
} // namespace

bool DesktopCanOpen(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    if (!type.isValid() || type.isDefault())
        return false;
    QSet<QString> typeNames{type.name()};
    for (const QString& alias : type.aliases())
        typeNames.insert(alias);

    // An installed application that lists the type, or that the user or the system chose
    // for it, and whose association was not taken away.
    const QStringList applicationFolders = ApplicationFolders();
    const Associations associations = ReadAssociations(typeNames, applicationFolders);
    const QHash<QString, QString> files = DesktopFiles(applicationFolders);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (associations.removed.contains(it.key()))
            continue;
        const bool chosen = associations.chosen.contains(it.key());
        const QByteArray bytes = ReadKeyFileBytes(it.value());
        // Most entries are for other types: a look at the bytes spares parsing them.
        if (!chosen &&
            std::none_of(typeNames.cbegin(), typeNames.cend(),
                         [&bytes](const QString& t) { return bytes.contains(t.toUtf8()); }))
            continue;
        const DesktopEntry entry = ParseDesktopEntry(bytes);
        const bool listsType =
            std::any_of(entry.mimeTypes.cbegin(), entry.mimeTypes.cend(),
                        [&typeNames](const QString& t) { return typeNames.contains(t); });
        if ((chosen || listsType) && entry.launchable())
            return true;
    }
    return false;
}
