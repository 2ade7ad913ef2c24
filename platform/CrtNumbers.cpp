#include "CrtNumbers.h"
// placeholder, being written
double CrtAtof(const QString& t) { return t.trimmed().toDouble(); }
int CrtAtoi(const QByteArray& t) { return t.trimmed().toInt(); }
