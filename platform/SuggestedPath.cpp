/*
 * Cleans each name part, joins what is left with dashes and puts it under the documents folder, or
 * under home when that folder is not there.
 */
#include "platform/SuggestedPath.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString FileNamePart(const QString& text)
{
    QString part;
    for (const QChar c : text) {
        if (c != u'/' && c != u'\\' && c != u'.' && c.category() != QChar::Other_Control)
            part += c;
    }
    // Trimmed last, because a dropped character can expose a blank: "a ." becomes "a".
    return part.trimmed();
}
} // namespace

QString SuggestedSavePath(const QStringList& nameParts, const QString& suffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QStringList parts;
    for (const QString& text : nameParts) {
        const QString part = FileNamePart(text);
        if (!part.isEmpty())
            parts << part;
    }
    return folder + u'/' + parts.join(u'-') + u'.' + suffix;
}
