#include "Question.h"
// placeholder, being written
QString DecimalText(double v) { return QString::number(v); }
