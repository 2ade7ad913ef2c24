/*
 * Shows a pupil's skills in a tree grouped by family, and under it the latest questions of the
 * selected skill. SetPupil() marks the view stale, and Fill() then reads the history at once if
 * the view is visible, else from showEvent(). Selecting a skill row passes the index stored in it
 * to ShowSkill(), which queries the history anew. The store is held by pointer and must stay alive
 * as long as the view uses it.
 */
#include "dialogs/MasteryView.h"

#include "history/HistoryStore.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kRecentShown = 10;
// Skill rows keep their SkillList() index under this role, family headings their family number
// under the next one, so the two can be told apart.
constexpr int kSkillRole = Qt::UserRole + 1;

// Light backgrounds under black words: the word says the state, the colour helps.
QColor StateColour(MasteryState state)
{
    // No default branch, so a compiler can warn when a new state has no colour here.
    switch (state) {
    case MasteryState::Unpractised:
        return QColor(235, 235, 235);
    case MasteryState::Practising:
        return QColor(255, 236, 179);
    case MasteryState::Mastered:
        return QColor(200, 235, 200);
    }
    return {};
}

QString DayText(qint64 ms)
{
    // Zero or less is shown as a dash; a positive time gives its calendar day in local time.
    return ms > 0 ? QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd"))
                  : QStringLiteral("—");
}
} // namespace

MasteryView::MasteryView(QWidget* parent) : QWidget(parent)
{
    m_skills = new QTreeWidget(this);
    m_skills->setHeaderLabels({QStringLiteral("技能"), QStringLiteral("情况"),
                               QStringLiteral("答题数"), QStringLiteral("正确率"),
                               QStringLiteral("最近练习")});
    m_skills->setRootIsDecorated(true);
    m_skills->setUniformRowHeights(true);
    m_skills->setToolTip(QStringLiteral("点一个技能，看它最近的题目"));
    for (const auto& [column, width] : {std::pair{0, 170}, {1, 70}, {2, 60}, {3, 60}})
        m_skills->setColumnWidth(column, width);
    m_caption = new QLabel(this);
    m_questions = new QTreeWidget(this);
    m_questions->setHeaderLabels({QStringLiteral("日期"), QStringLiteral("题目"),
                                  QStringLiteral("所填"), QStringLiteral("对错")});
    m_questions->setRootIsDecorated(false);
    m_questions->setColumnWidth(0, 100);
    m_questions->setColumnWidth(1, 220);
    connect(m_skills, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // item is null when no row is current, and a family heading has no skill index; both leave
        // the question list as it is.
        if (item && item->data(0, kSkillRole).isValid())
            ShowSkill(item->data(0, kSkillRole).toInt());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_skills, 3);
    layout->addWidget(m_caption);
    layout->addWidget(m_questions, 2);
}

void MasteryView::SetPupil(HistoryStore& store, const QString& pupil)
{
    m_store = &store;
    m_pupil = pupil;
    m_stale = true;
    // A hidden view stays stale, so several changes of pupil before it is shown cost one read.
    if (isVisible())
        Fill();
}

void MasteryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_stale)
        Fill();
}

void MasteryView::Fill()
{
    m_stale = false;
    m_mastery = m_store ? m_store->Mastery(m_pupil) : std::vector<SkillMastery>();
    m_skills->clear();
    m_questions->clear();
    m_caption->clear();
    const auto& skills = SkillList();
    QTreeWidgetItem* family = nullptr;
    for (const SkillMastery& row : m_mastery) {
        // row.skill has to be a valid index into SkillList().
        const SkillInfo& info = skills[static_cast<std::size_t>(row.skill)];
        // A new heading starts wherever the family differs from that of the row before, so rows of
        // one family must come together in m_mastery or its heading would appear twice.
        if (!family || family->data(0, kSkillRole + 1).toInt() != int(info.skill.family)) {
            family = new QTreeWidgetItem(m_skills, {FamilyName(info.skill.family)});
            family->setData(0, kSkillRole + 1, int(info.skill.family));
            family->setFirstColumnSpanned(true);
            family->setExpanded(true);
        }
        // Whole percent, rounded down: 2 right of 3 gives 200 / 3 = 66. With none answered the
        // division is skipped.
        const QString share = row.answered > 0
                                  ? QStringLiteral("%1%").arg(row.right * 100 / row.answered)
                                  : QStringLiteral("—");
        auto* item = new QTreeWidgetItem(family, {info.name, MasteryStateName(row.state),
                                                  QString::number(row.answered), share,
                                                  DayText(row.lastSeen)});
        item->setData(0, kSkillRole, row.skill);
        item->setBackground(1, StateColour(row.state));
        for (int column : {2, 3})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void MasteryView::ShowSkill(int skill)
{
    m_questions->clear();
    // An index outside the list leaves the question list empty and the caption as it was.
    if (!m_store || skill < 0 || static_cast<std::size_t>(skill) >= SkillList().size())
        return;
    const auto recent = m_store->RecentSkillQuestions(m_pupil, skill, kRecentShown);
    m_caption->setText(recent.empty() ? QStringLiteral("%1：还没有做过")
                                            .arg(SkillList()[static_cast<std::size_t>(skill)].name)
                                      : QStringLiteral("%1：最近%2道题")
                                            .arg(SkillList()[static_cast<std::size_t>(skill)].name)
                                            .arg(recent.size()));
    for (const SkillQuestion& q : recent)
        new QTreeWidgetItem(m_questions, {q.at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")),
                                          q.question.text, q.typed.join(QStringLiteral("，")),
                                          q.right ? QStringLiteral("对") : QStringLiteral("错")});
}
