#pragma once

#include <QDialog>

#include <set>
#include <utility>
#include <vector>

class QSpinBox;
class QTreeWidget;

// "打印错题": which skills of the book to print (each with its number of questions, all
// ticked at first) and how many pages of them, twenty questions to a page.
class BookPrintDialog final : public QDialog
{
    Q_OBJECT

public:
    // skills: index in SkillList() and questions in the book, as BookSkillCounts gives.
    BookPrintDialog(const std::vector<std::pair<int, int>>& skills, QWidget* parent = nullptr);

    std::set<int> chosenSkills() const;
    int pages() const;

    QTreeWidget* skillList() const { return m_skills; }
    QSpinBox* pageBox() const { return m_pages; }

private:
    void UpdatePages();

    QTreeWidget* m_skills = nullptr;
    QSpinBox* m_pages = nullptr;
};
