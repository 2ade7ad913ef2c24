/*
 * Looks the folders up in the environment on every call, keeping nothing between calls.
 */
#include "platform/XdgDirectories.h"

#include <QDir>
#include <QFile>

namespace {
QString XdgBase(const char* variable, const QString& fallbackUnderHome)
{
    const QString base = QFile::decodeName(qgetenv(variable));
    // An unset variable decodes to an empty string, which is not absolute, so it falls through to
    // $HOME too.
    if (QDir::isAbsolutePath(base))
        return base;
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (!QDir::isAbsolutePath(home))
        return {};
    return home + fallbackUnderHome;
}
} // namespace

QString XdgConfigHome()
{
    return XdgBase("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString XdgDataHome()
{
    return XdgBase("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}
