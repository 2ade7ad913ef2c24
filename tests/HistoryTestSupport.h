#pragma once

// Hand-ins made up for the history's tests: papers from a fixed seed, answers right
// or wrong by question, times given (never read from the clock).

#include "history/HistoryStore.h"
#include "platform/CrtRandom.h"

#include <QDateTime>

#include <set>

// A paper of the kind, the same for the same seed.
inline Paper SeededPaper(ExamType type, unsigned seed)
{
    CrtRandom random(seed);
    return DealPaper(type, random);
}

// Day d of a fixed month, at h o'clock, UTC.
inline QDateTime Day(int d, int h = 10)
{
    return QDateTime(QDate(2024, 3, d), QTime(h, 0), Qt::UTC);
}

// A hand-in of the paper with the questions of `wrong` answered wrongly (a value one
// too large in each box) and every other question right.
inline HandIn MadeHandIn(const Paper& paper, const std::set<int>& wrong, const QDateTime& when,
                         int number = 1, const QString& pupil = QStringLiteral("小明"))
{
    HandIn h;
    h.pupil = pupil;
    h.when = when;
    h.paper = paper;
    h.typed = RightAnswers(paper);
    for (int slot : wrong) {
        const Question& q = paper.questions[std::size_t(slot)];
        for (int k = 0; k < q.boxCount; ++k)
            h.typed[std::size_t(slot)][std::size_t(k)] = DecimalText(q.answer[std::size_t(k)] + 1);
    }
    h.marking = MarkPaper(paper, h.typed);
    h.secondsUsed = 95;
    h.handInNumber = number;
    h.afterCorrections = number > 1;
    return h;
}

// Every question of a paper.
inline std::set<int> EveryQuestion()
{
    std::set<int> all;
    for (int i = 0; i < kQuestionsPerPaper; ++i)
        all.insert(i);
    return all;
}

// The hand-in with every question but those of `answered` left empty, so the skills of
// a test's papers are not mastered by the questions it does not watch.
inline HandIn AnsweredOnly(HandIn h, const std::set<int>& answered)
{
    for (int slot = 0; slot < kQuestionsPerPaper; ++slot)
        if (answered.count(slot) == 0)
            h.typed[std::size_t(slot)].fill(QStringLiteral(""));
    h.marking = MarkPaper(h.paper, h.typed);
    return h;
}

// Every question of the paper of one skill's first form, numbers from the seed.
inline Paper OneSkillPaper(int skill, unsigned seed)
{
    const auto [type, form] = SkillList()[std::size_t(skill)].forms.front();
    Paper paper;
    paper.type = type;
    CrtRandom random(seed);
    for (Question& q : paper.questions)
        q = BuildQuestion(type, form, random.Next());
    return paper;
}

// A "口算练习" of count questions "n + 1 =" with a division with remainder last, those of
// `wrong` answered one too large (its remainder for the division), those of `empty` left
// empty, every other one right.
inline DrillHandIn MadeDrillHandIn(int count, const std::set<int>& wrong,
                                   const std::set<int>& empty, const QDateTime& when,
                                   const QString& pupil = QStringLiteral("小明"))
{
    DrillHandIn h;
    h.pupil = pupil;
    h.when = when;
    h.range = 20;
    int right = 0;
    for (int i = 0; i < count; ++i) {
        DrillAnswer a;
        const bool division = i == count - 1;
        a.kind = division ? 9 : 0;
        a.question = division ? QStringLiteral("17 ÷ 5 =") : QStringLiteral("%1 + 1 =").arg(i);
        a.answer = division ? 3 : i + 1;
        if (division)
            a.remainder = 2;
        const bool isWrong = wrong.count(i) > 0, isEmpty = empty.count(i) > 0;
        a.typed = isEmpty ? QStringLiteral("") : QString::number(a.answer);
        a.answerRight = !isEmpty;
        if (division) {
            a.typedRemainder = isEmpty   ? QStringLiteral("")
                               : isWrong ? QStringLiteral("3")
                                         : QStringLiteral("2");
            a.remainderRight = !isEmpty && !isWrong;
        } else if (isWrong) {
            a.typed = QString::number(a.answer + 1);
            a.answerRight = false;
        }
        right += a.right() ? 1 : 0;
        h.answers.push_back(a);
    }
    h.score = (200 * right + count) / (2 * count);
    h.secondsUsed = 75;
    h.timeLimitOn = true;
    h.timeLimitMinutes = 5;
    return h;
}

// Every kind the history names: the five papers, the three practice papers and the
// "口算练习".
constexpr int kKindsNamed = kExamTypeCount + 4;

// One paper of every kind the history names, kind k handed in on day 1 + k with its
// first question wrong; false when one cannot be written.
inline bool RecordEveryKind(HistoryStore& store)
{
    qint64 id = 0;
    if (!store.RecordDrill(MadeDrillHandIn(20, {0}, {}, Day(1 + kDrillKind)), &id))
        return false;
    for (int kind = 0; kind < kExamTypeCount + 3; ++kind) {
        Paper paper = SeededPaper(static_cast<ExamType>(kind % kExamTypeCount), kind + 1);
        if (kind == kPracticeKind)
            paper.customTitle = PracticePaperTitle();
        else if (kind == kAdaptiveKind)
            paper.customTitle = AdaptivePaperTitle();
        else if (kind == kChosenKind)
            paper.customTitle = ChosenPaperTitle();
        if (!store.Record(MadeHandIn(paper, {0}, Day(1 + kind)), &id))
            return false;
    }
    return true;
}
