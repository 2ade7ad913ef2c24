/*
 * Decides whether a paper may be dropped or handed in, asking the pupil only when typed answers or
 * empty boxes are at stake.
 */
#include "app/PaperQuestions.h"

#include "platform/MessageBox.h"
#include "questions/ExamSession.h"

bool MayDropPaper(const ExamSession& session)
{
    if (!session.answering() || !session.anythingTyped())
        return true;
    return AfxQuestionBox(QStringLiteral("试卷还没有交，确定要放弃已经写的答案吗？"));
}

bool MayHandIn(const ExamSession& session)
{
    const int empty = session.emptyBoxes();
    if (empty == 0)
        return true;
    return AfxQuestionBox(QStringLiteral("还有 %1 个空没有填，确定交卷吗？").arg(empty));
}
