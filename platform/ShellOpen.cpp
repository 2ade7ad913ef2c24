#include "ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

bool ShellOpenFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
