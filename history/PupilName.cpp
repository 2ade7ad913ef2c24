/*
 * Keeps the pupil's name in an ini file and falls back to the system account's name when none is
 * stored. Reading and writing both trim the name, so one of blanks counts as none.
 */
#include "history/PupilName.h"

#include "history/HistoryPaths.h"
#include "platform/RegularFile.h"

#include <QFileInfo>

#include <QSettings>

#include <pwd.h>
#include <unistd.h>

namespace {
const QString kNameKey = QStringLiteral("pupil/name");
}

QString ComputerUserName()
{
    // Looks up the effective user; $USER serves only when there is no entry or its name is empty.
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr) {
        const QString name = QString::fromLocal8Bit(entry->pw_name);
        if (!name.isEmpty())
            return name;
    }
    return QString::fromLocal8Bit(qgetenv("USER"));
}

QString StoredPupilName()
{
    const QString path = PupilSettingsPath();
    // Only a regular file is read: a pipe in its place would hold the program up.
    if (!IsRegularFile(path))
        return {};
    return QSettings(path, QSettings::IniFormat).value(kNameKey).toString().trimmed();
}

void StorePupilName(const QString& name)
{
    const QString path = PupilSettingsPath();
    // A path where nothing exists yet passes, so the first store can create the file.
    if (path.isEmpty() || (QFileInfo::exists(path) && !IsRegularFile(path)))
        return;
    QSettings settings(path, QSettings::IniFormat);
    if (name.trimmed().isEmpty())
        settings.remove(kNameKey);
    else
        settings.setValue(kNameKey, name.trimmed());
    settings.sync();
}

QString CurrentPupil()
{
    const QString stored = StoredPupilName();
    return stored.isEmpty() ? ComputerUserName() : stored;
}
