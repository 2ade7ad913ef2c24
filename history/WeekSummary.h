#pragma once

#include "history/HistoryStore.h"
#include "history/Mastery.h"

#include <QDateTime>
#include <QString>

#include <span>

// The line above the history's chart: this week's first hand-ins (weeks start on Monday,
// in now's time zone) against last week's, and the skills to practise, for example
// "本周 12 份，平均 86 分，比上周高 5 分；要多练：平方米→平方厘米". A blank paper has no
// score and is not counted. This week's "口算练习" are counted on their own after the
// papers ("；口算练习 3 次，平均 92 分"). The skills are those 练习中 most recently got wrong, at
// most three, the latest first.
QString WeekSummary(std::span<const ScorePoint> papers, std::span<const SkillMastery> mastery,
                    const QDateTime& now);
