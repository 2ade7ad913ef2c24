#pragma once

#include "history/Mastery.h"

#include <QWidget>

#include <vector>

class HistoryStore;
class QLabel;
class QTreeWidget;

// "掌握情况": every skill of every family with its state in words and colour, how many
// answered, the share right and the day last seen; a click lists that skill's latest
// questions below. Read from the history when first shown, not before.
class MasteryView final : public QWidget
{
    Q_OBJECT

public:
    explicit MasteryView(QWidget* parent = nullptr);

    // The pupil whose skills to show; read now when on screen, else when next shown.
    void SetPupil(HistoryStore& store, const QString& pupil);
    // Shows the skill's latest questions (its index in SkillList()).
    void ShowSkill(int skill);

    QTreeWidget* skillTree() const { return m_skills; }
    QTreeWidget* questionList() const { return m_questions; }
    const std::vector<SkillMastery>& mastery() const { return m_mastery; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();

    HistoryStore* m_store = nullptr;
    QString m_pupil;
    bool m_stale = true;
    std::vector<SkillMastery> m_mastery;
    QTreeWidget* m_skills = nullptr;
    QLabel* m_caption = nullptr;
    QTreeWidget* m_questions = nullptr;
};
