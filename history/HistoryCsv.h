#pragma once

#include "history/HistoryStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The history as text: the cells the history window shows and the CSV files it exports
// (UTF-8 with a BOM, so a spreadsheet reads the Chinese; lines end in CR LF).

// "2024-03-01 18:00", local time.
QString DateText(const QDateTime& when);
// "3分20秒".
QString DurationText(qint64 seconds);
// A question's right values, "3, 50".
QString RightValuesText(const Question& question);
// A CSV line: fields quoted where they hold a comma, a quote or a line break.
QString CsvLine(const QStringList& fields);

// The table of papers; the time used in seconds, a number a spreadsheet can add up.
QByteArray ScoresCsv(const std::vector<PaperRow>& rows);
// The mistake book in its order.
QByteArray BookCsv(const std::vector<BookEntry>& book);
