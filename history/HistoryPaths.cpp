#include "history/HistoryPaths.h"

#include <QDir>
#include <QFile>

namespace {
// The XDG base-directory rule: a relative value is ignored, as if it were unset.
QString XdgBase(const char* variable, const QString& fallbackUnderHome)
{
    const QString base = QFile::decodeName(qgetenv(variable));
    if (QDir::isAbsolutePath(base))
        return base;
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (!QDir::isAbsolutePath(home))
        return {};
    return home + fallbackUnderHome;
}
} // namespace

QString HistoryDatabasePath()
{
    const QString base = XdgBase("XDG_DATA_HOME", QStringLiteral("/.local/share"));
    return base.isEmpty() ? QString() : base + QStringLiteral("/quorvale/history.sqlite");
}

QString PupilSettingsPath()
{
    const QString base = XdgBase("XDG_CONFIG_HOME", QStringLiteral("/.config"));
    return base.isEmpty() ? QString() : base + QStringLiteral("/quorvale/pupil.ini");
}
