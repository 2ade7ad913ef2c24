/*
 * Offers the skills of the mistake book as ticked rows and asks how many pages to print. Each row
 * carries its skill index and question count as item data, which chosenSkills() and UpdatePages()
 * read back. A change to a row runs UpdatePages(), which sets the page limit and the print button
 * from the ticked rows. Nothing is printed here: the choice is read through chosenSkills() and
 * pages().
 */
#include "dialogs/BookPrintDialog.h"

#include "history/BookPapers.h"
#include "history/Mastery.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kSkillRole = Qt::UserRole + 1;
constexpr int kCountRole = Qt::UserRole + 2;
// The most pages proposed when the dialog opens; the user may raise the number up to the limit.
constexpr int kPagesOffered = 5;
} // namespace

BookPrintDialog::BookPrintDialog(const std::vector<std::pair<int, int>>& skills, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("打印错题"));
    m_skills = new QTreeWidget(this);
    m_skills->setHeaderLabels({QStringLiteral("技能"), QStringLiteral("题数")});
    m_skills->setRootIsDecorated(false);
    m_skills->setColumnWidth(0, 180);
    // The skill is used as an index into SkillList() without a check, so the caller must pass
    // indexes that are in range.
    for (const auto& [skill, count] : skills) {
        auto* item = new QTreeWidgetItem(
            m_skills, {SkillList()[static_cast<std::size_t>(skill)].name, QString::number(count)});
        item->setCheckState(0, Qt::Checked);
        item->setData(0, kSkillRole, skill);
        item->setData(0, kCountRole, count);
    }
    m_pages = new QSpinBox(this);
    m_pages->setMinimum(1);
    // Connected only after the rows are filled and the page box exists: setting a row's data also
    // emits itemChanged, and UpdatePages uses m_pages.
    connect(m_skills, &QTreeWidget::itemChanged, this, &BookPrintDialog::UpdatePages);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("打印"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("打印几页（每页20道题，各附一页答案）："), m_pages);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("打印哪些换算的错题："), this));
    layout->addWidget(m_skills, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Sets the limit first, because the line below takes its value from it: a limit of 3 proposes
    // 3 pages, a limit of 12 proposes 5.
    UpdatePages();
    m_pages->setValue(std::min(m_pages->maximum(), kPagesOffered));
}

std::set<int> BookPrintDialog::chosenSkills() const
{
    std::set<int> chosen;
    for (int i = 0; i < m_skills->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_skills->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            chosen.insert(item->data(0, kSkillRole).toInt());
    }
    return chosen;
}

int BookPrintDialog::pages() const
{
    return m_pages->value();
}

void BookPrintDialog::UpdatePages()
{
    std::size_t questions = 0;
    for (int i = 0; i < m_skills->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_skills->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            questions += static_cast<std::size_t>(item->data(0, kCountRole).toInt());
    }
    const auto all = static_cast<int>(BookPaperCount(questions));
    // The minimum is 1, so the limit stays at 1 even with nothing ticked; the disabled button then
    // keeps the user from printing. Lowering the limit also lowers a page number above it, but
    // raising it again does not bring that number back.
    m_pages->setMaximum(std::max(1, all));
    if (QPushButton* ok = findChild<QDialogButtonBox*>()
                              ? findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)
                              : nullptr)
        ok->setEnabled(questions > 0);
}
