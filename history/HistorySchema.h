#pragma once

#include "history/Mastery.h"

#include <QStringList>

// The history database's layout, one version after another. A database records its
// version in PRAGMA user_version; opening one brings it up to kHistorySchemaVersion by
// running the steps it has not had yet, in one transaction.
//
// 1: papers, their questions, every hand-in and what was typed in each box.
// 2: each question's own kind (a practice paper mixes kinds) and the mistake book,
//    filled from the first hand-ins already kept.
// 3: where on its paper a question was last missed, so that the misses of one hand-in
//    come back in the order the paper had them.
// 4: paper ids never reused (AUTOINCREMENT), the book indexed by pupil and its size
//    kept in book_counts.
// 5: questions indexed by kind and form (a skill's questions), and the questions whose
//    last miss left every box empty out of the book (an empty box is no mistake).
// 6: each pupil's answers summed by kind and form (skill_summary) with the latest
//    kSkillRecentKept of them (skill_recent), so mastery is read without every answer.
// 7: each pupil's choice of skills and numbers for "自选练习".
// 8: the outbox of hand-ins still to go to the school's server, and each paper's id
//    there (the same for every hand-in of the paper).
// 9: the questions and range of each "口算练习" (drills, drill_questions).
constexpr int kHistorySchemaVersion = 9;

// The latest answers skill_recent keeps of a kind and form: the mastery window even
// after the paper holding the latest of them is deleted, without counting again.
constexpr int kSkillRecentKept = kMasteryWindow + kQuestionsPerPaper;

// The statements that bring a database of version toVersion - 1 to toVersion.
QStringList HistoryMigrationStep(int toVersion);

// SQL true when the box of answers `a` holds something typed: blanks, the ideographic
// space too, are no answer.
QString AnswerTypedSql();

// "WITH answered AS (...) ": every answered question of the first hand-ins of the
// papers `condition` picks (on papers p and questions q, with bound values; empty: every
// paper), as pupil, kind, form, at, handin_id, slot and right, for a statement to follow.
QString AnsweredQuestionsSql(const QString& condition);

// The statements that fill skill_summary and skill_recent from the papers `condition`
// picks, as above. The rows they replace must be gone first.
QStringList SkillSummaryFill(const QString& condition);
