#include "Question.h"
#include "CrtRandom.h"
// placeholder, being written
QString PaperTitle(ExamType) { return QStringLiteral("货币单位换算评测题"); }
int FormCount(ExamType) { return 5; }
Question BuildQuestion(ExamType, int, int n) { Question q; q.text = QString::number(n) + QStringLiteral("元=?角"); q.answer[0] = n * 10; return q; }
Question DrawQuestion(ExamType t) { const int f = CrtRand() % FormCount(t); return BuildQuestion(t, f, CrtRand()); }
int RandomBetween(int high, int low) { return low + CrtRand() % (high - low + 1); }
