#include "dialogs/ClassList.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {
// The first field of a CSV line (a comma or a tab ends it); a quoted field keeps its
// commas and reads a doubled quote as one.
QString FirstField(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('"'))) {
        qsizetype end = trimmed.size();
        for (const QChar separator : {QLatin1Char(','), QLatin1Char('\t')}) {
            const qsizetype at = trimmed.indexOf(separator);
            if (at >= 0)
                end = std::min(end, at);
        }
        return trimmed.left(end);
    }
    QString field;
    for (qsizetype i = 1; i < trimmed.size(); ++i) {
        if (trimmed[i] != QLatin1Char('"')) {
            field += trimmed[i];
        } else if (i + 1 < trimmed.size() && trimmed[i + 1] == QLatin1Char('"')) {
            field += QLatin1Char('"');
            ++i;
        } else {
            break;
        }
    }
    return field;
}
} // namespace

QString DecodeClassList(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        return QString(utf16.decode(bytes.mid(2)));
    }
    QStringDecoder utf8(QStringConverter::Utf8); // drops a leading mark
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Not UTF-8: GBK. GB18030 takes in GBK whole; ICU provides it to Qt on Debian.
        QStringDecoder gbk("GB18030");
        if (!gbk.isValid())
            gbk = QStringDecoder("GBK");
        text = gbk.isValid() ? QString(gbk.decode(bytes)) : QString::fromLocal8Bit(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1); // a mark left by an encoding whose decoder keeps it
    return text;
}

QStringList ClassListNames(const QString& text)
{
    QStringList names;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        const QString name = FirstField(line).trimmed();
        if (name.isEmpty() || (names.isEmpty() && name == QStringLiteral("姓名")))
            continue;
        names << name;
    }
    return names;
}
