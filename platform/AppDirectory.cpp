#include "AppDirectory.h"

#include <QCoreApplication>

namespace {
QString& overriddenDirectory()
{
    static QString directory;
    return directory;
}
} // namespace

QString GetAppDirectory()
{
    if (!overriddenDirectory().isEmpty())
        return overriddenDirectory();
    QString directory = QCoreApplication::applicationDirPath();
    while (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    return directory;
}

void OverrideAppDirectory(const QString& directory)
{
    QString cleaned = directory;
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    overriddenDirectory() = cleaned;
}
