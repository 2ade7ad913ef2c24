/*
 * Builds the history and pupil settings paths under the XDG data and config folders; an empty base
 * stays empty.
 */
#include "history/HistoryPaths.h"

#include "platform/XdgDirectories.h"

QString HistoryDatabasePath()
{
    const QString base = XdgDataHome();
    return base.isEmpty() ? QString() : base + QStringLiteral("/quorvale/history.sqlite");
}

QString PupilSettingsPath()
{
    const QString base = XdgConfigHome();
    return base.isEmpty() ? QString() : base + QStringLiteral("/quorvale/pupil.ini");
}
