#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A teacher's class list: one name a line, or a spreadsheet's CSV whose first column
// holds the names.

// The text of a class list file. UTF-16 with its byte-order mark; else UTF-8 (with or
// without its mark) when the bytes are valid UTF-8; else GBK, as a Chinese Windows
// spreadsheet saves it (read through GB18030, of which GBK is a part).
QString DecodeClassList(const QByteArray& bytes);

// The names, in order: each line's first field (a CSV's first column, quoted or not),
// trimmed; blank lines and a heading "姓名" left out.
QStringList ClassListNames(const QString& text);
