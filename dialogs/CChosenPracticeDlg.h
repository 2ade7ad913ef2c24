#pragma once

#include "history/ChosenPaper.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// "自选练习": which skills (grouped by family, a family's box ticking all of it), whole
// numbers only or decimals too, and the largest number; three ready levels fill it in
// one click. "出题" stays off while nothing is ticked, and the dialog stays open, saying
// why, while the choice cannot make twenty different questions.
class CChosenPracticeDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit CChosenPracticeDlg(const ChosenPractice& initial, QWidget* parent = nullptr);

    ChosenPractice choice() const;
    void SetChoice(const ChosenPractice& choice);

    QTreeWidget* skillTree() const { return m_skills; }
    QTreeWidgetItem* familyItem(UnitFamily family) const;
    QTreeWidgetItem* skillItem(int skill) const;
    QPushButton* levelButton(ChosenLevel level) const;
    QRadioButton* wholeOnlyButton() const { return m_wholeOnly; }
    QRadioButton* decimalsButton() const { return m_decimals; }
    QComboBox* largestBox() const { return m_largest; }
    QPushButton* dealButton() const { return m_deal; }
    QLabel* hintLabel() const { return m_hint; }
    QLabel* levelLabel() const { return m_levelNote; }

    void accept() override;

private:
    void UpdateHint();

    QTreeWidget* m_skills = nullptr;
    std::array<QPushButton*, kChosenLevelCount> m_levels{};
    QRadioButton* m_wholeOnly = nullptr;
    QRadioButton* m_decimals = nullptr;
    QComboBox* m_largest = nullptr;
    QPushButton* m_deal = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_levelNote = nullptr; // the ready level the ticks are, or that they are one's own
    std::array<ChosenPractice, kChosenLevelCount> m_levelChoices;
};
