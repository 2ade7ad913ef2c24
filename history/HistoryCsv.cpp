/*
 * Turns history records into cell texts and whole CSV files. ScoresCsv and BookCsv each gather a
 * heading and one list of strings per record, in the order given. CsvFile then joins them through
 * CsvLine, so quoting is decided in one place, once a cell's text is final.
 */
#include "history/HistoryCsv.h"

namespace {
// The line ending follows the last line too; the byte order mark goes once, before the encoded
// bytes.
QByteArray CsvFile(const QList<QStringList>& lines)
{
    QString text;
    for (const QStringList& fields : lines)
        text += CsvLine(fields) + QStringLiteral("\r\n");
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
} // namespace

QString DateText(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString DurationText(qint64 seconds)
{
    // Minutes are not carried into hours and seconds are not padded: 3665 gives 61分5秒.
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60);
}

QString RightValuesText(const Question& question)
{
    QStringList values;
    for (int k = 0; k < question.boxCount; ++k)
        values << DecimalText(question.answer[static_cast<std::size_t>(k)]);
    return values.join(QStringLiteral(", "));
}

QString CsvLine(const QStringList& fields)
{
    QStringList quoted;
    for (QString field : fields) {
        if (field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
            field.contains(u'\r')) {
            // Inner quotes are doubled before the outer ones go on, or those would be doubled as
            // well: 5"x becomes "5""x".
            field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            field = u'"' + field + u'"';
        }
        quoted << field;
    }
    return quoted.join(u',');
}

QByteArray ScoresCsv(const std::vector<PaperRow>& rows)
{
    QList<QStringList> lines{{QStringLiteral("日期"), QStringLiteral("试卷"),
                              QStringLiteral("首次成绩"), QStringLiteral("订正后成绩"),
                              QStringLiteral("用时（秒）")}};
    // A paper without corrections gets an empty cell, which keeps the time in its own column.
    for (const PaperRow& row : rows)
        lines << QStringList{DateText(row.firstAt), PaperKindName(row.kind),
                             QString::number(row.firstScore),
                             row.correctedScore ? QString::number(*row.correctedScore) : QString(),
                             QString::number(row.secondsUsed)};
    return CsvFile(lines);
}

QByteArray BookCsv(const std::vector<BookEntry>& book)
{
    QList<QStringList> lines{{QStringLiteral("题目"), QStringLiteral("正确答案"),
                              QStringLiteral("试卷"), QStringLiteral("最近做错"),
                              QStringLiteral("练对次数")}};
    for (const BookEntry& entry : book)
        lines << QStringList{entry.question.text, RightValuesText(entry.question),
                             PaperKindName(KindOf(entry.question.type).storageKey),
                             DateText(entry.missedAt), QString::number(entry.rightCount)};
    return CsvFile(lines);
}
