/*
 * Turns ticked skills, a kind of number and a largest number into a ChosenPractice and back. The
 * tree has families on top and skills below them, each skill tied to its place in SkillList().
 * choice() reads the controls and SetChoice() writes them; both the user's changes and SetChoice()
 * end in UpdateHint(), which reads choice() again, names a matching ready level and switches the
 * deal button. accept() tries to build a paper and closes the dialog only when that works.
 */
#include "dialogs/CChosenPracticeDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kSkillRole = Qt::UserRole + 1;  // a skill's index in SkillList()
constexpr int kFamilyRole = Qt::UserRole + 2; // a family's UnitFamily value

// What each ready level holds, for its button's tip and the line under the buttons.
QString LevelText(ChosenLevel level)
{
    // There is no default, so a compiler can warn when a level is added without a text. Complete
    // leaves the switch for the return below, which also gives the function a value on every path.
    switch (level) {
    case ChosenLevel::Basic:
        return QStringLiteral("相邻单位之间的换算（如 米→分米、千克→克），只出整数");
    case ChosenLevel::Advanced:
        return QStringLiteral(
            "所有能用整数出题的换算，也跨过中间的单位（如 平方米→平方厘米），只出整数");
    case ChosenLevel::Complete:
        break;
    }
    return QStringLiteral("所有换算，也出小数，和五种试卷一样");
}

QString LargestText(int largest)
{
    // Zero stands for no limit, as in the data of the box's entries.
    return largest > 0 ? QString::number(largest) : QStringLiteral("不限");
}
} // namespace

CChosenPracticeDlg::CChosenPracticeDlg(const ChosenPractice& initial, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("自选练习"));

    auto* levels = new QHBoxLayout;
    levels->addWidget(new QLabel(QStringLiteral("现成的难度："), this));
    m_levelNote = new QLabel(this);
    m_levelNote->setWordWrap(true);
    for (int i = 0; i < kChosenLevelCount; ++i) {
        const auto level = static_cast<ChosenLevel>(i);
        // Kept for two uses: the button fills the dialog from it, and UpdateHint compares the
        // current choice with it. The place in the array is the level's enum value.
        m_levelChoices[static_cast<std::size_t>(i)] = ChosenLevelPractice(level);
        auto* button = new QPushButton(ChosenLevelName(level), this);
        button->setToolTip(LevelText(level));
        // Push buttons in a dialog are auto-default, so without this Enter could press a level and
        // overwrite the ticks.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, i] { SetChoice(m_levelChoices[static_cast<std::size_t>(i)]); });
        levels->addWidget(button);
        m_levels[static_cast<std::size_t>(i)] = button;
    }
    levels->addStretch(1);

    m_skills = new QTreeWidget(this);
    m_skills->setHeaderHidden(true);
    m_skills->setAccessibleName(QStringLiteral("练习哪些换算"));
    m_skills->setMinimumSize(440, 340);
    QTreeWidgetItem* family = nullptr;
    for (std::size_t i = 0; i < SkillList().size(); ++i) {
        const SkillInfo& info = SkillList()[i];
        // A new family starts wherever the family differs from that of the skill before, so
        // SkillList() must keep the skills of a family together. A family that came back later
        // would get a second item, and familyItem() would find only the first.
        if (family == nullptr ||
            family->data(0, kFamilyRole).toInt() != static_cast<int>(info.skill.family)) {
            family = new QTreeWidgetItem(m_skills, {FamilyName(info.skill.family)});
            // Ticks all of its skills, and shows partly ticked when some are.
            family->setFlags(family->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
            family->setData(0, kFamilyRole, static_cast<int>(info.skill.family));
            // Missing data would read as 0, which is a real skill index; -1 cannot be taken for a
            // skill.
            family->setData(0, kSkillRole, -1);
        }
        auto* item = new QTreeWidgetItem(family, {info.name});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows no box until a check state is set, so the unticked state is set too.
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, kSkillRole, static_cast<int>(i));
    }
    m_skills->expandAll();

    m_wholeOnly = new QRadioButton(QStringLiteral("只出整数"), this);
    m_decimals = new QRadioButton(QStringLiteral("也出小数"), this);
    // Makes the two buttons exclusive and gives one signal for both.
    auto* numbersGroup = new QButtonGroup(this);
    numbersGroup->addButton(m_wholeOnly);
    numbersGroup->addButton(m_decimals);
    m_largest = new QComboBox(this);
    // The number itself is stored as the entry's data, so choice() and SetChoice() do not depend
    // on the text shown.
    for (int largest : ChosenLargestChoices())
        m_largest->addItem(LargestText(largest), largest);
    auto* largestLabel = new QLabel(QStringLiteral("最大的数(&M)："), this);
    largestLabel->setBuddy(m_largest);
    auto* numbersRow = new QHBoxLayout;
    numbersRow->addWidget(m_wholeOnly);
    numbersRow->addWidget(m_decimals);
    numbersRow->addSpacing(24);
    numbersRow->addWidget(largestLabel);
    numbersRow->addWidget(m_largest);
    numbersRow->addStretch(1);
    auto* numbers = new QGroupBox(QStringLiteral("题里的数"), this);
    numbers->setLayout(numbersRow);

    m_hint = new QLabel(this);
    m_hint->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    m_deal = buttons->addButton(QStringLiteral("出题(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CChosenPracticeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(levels);
    layout->addWidget(m_levelNote);
    layout->addWidget(new QLabel(QStringLiteral("练习哪些换算（勾选一类即选中它的全部）："), this));
    layout->addWidget(m_skills, 1);
    layout->addWidget(numbers);
    layout->addWidget(m_hint);
    layout->addWidget(buttons);

    // Fills the controls before they are connected; SetChoice brings the hint up to date itself.
    SetChoice(initial);
    connect(m_skills, &QTreeWidget::itemChanged, this, &CChosenPracticeDlg::UpdateHint);
    // This signal and the combo box's activated come only from the user's actions, not from
    // setChecked or setCurrentIndex, so SetChoice does not set them off.
    connect(numbersGroup, &QButtonGroup::buttonClicked, this, &CChosenPracticeDlg::UpdateHint);
    connect(m_largest, &QComboBox::activated, this, &CChosenPracticeDlg::UpdateHint);
}

// Null when no skill of the family is in the list.
QTreeWidgetItem* CChosenPracticeDlg::familyItem(UnitFamily family) const
{
    for (int i = 0; i < m_skills->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_skills->topLevelItem(i);
        if (item->data(0, kFamilyRole).toInt() == static_cast<int>(family))
            return item;
    }
    return nullptr;
}

QTreeWidgetItem* CChosenPracticeDlg::skillItem(int skill) const
{
    for (int i = 0; i < m_skills->topLevelItemCount(); ++i) {
        QTreeWidgetItem* family = m_skills->topLevelItem(i);
        for (int k = 0; k < family->childCount(); ++k)
            if (family->child(k)->data(0, kSkillRole).toInt() == skill)
                return family->child(k);
    }
    return nullptr;
}

QPushButton* CChosenPracticeDlg::levelButton(ChosenLevel level) const
{
    return m_levels[static_cast<std::size_t>(level)];
}

// Walks the tree in the order it was built, so the skill indexes come out in rising order whatever
// the order of ticking, and equal ticks give an equal list. Only skills are looked at: a partly
// ticked family adds just its ticked ones.
ChosenPractice CChosenPracticeDlg::choice() const
{
    ChosenPractice choice;
    for (int i = 0; i < m_skills->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* family = m_skills->topLevelItem(i);
        for (int k = 0; k < family->childCount(); ++k)
            if (family->child(k)->checkState(0) == Qt::Checked)
                choice.skills.push_back(family->child(k)->data(0, kSkillRole).toInt());
    }
    choice.wholeOnly = m_wholeOnly->isChecked();
    choice.largest = m_largest->currentData().toInt();
    return choice;
}

void CChosenPracticeDlg::SetChoice(const ChosenPractice& choice)
{
    {
        // Without this every tick would emit itemChanged and run UpdateHint on a half-filled tree.
        // The block ends with the scope, before the other controls are set.
        const QSignalBlocker blocker(m_skills);
        for (int i = 0; i < m_skills->topLevelItemCount(); ++i) {
            QTreeWidgetItem* family = m_skills->topLevelItem(i);
            for (int k = 0; k < family->childCount(); ++k) {
                QTreeWidgetItem* item = family->child(k);
                const int skill = item->data(0, kSkillRole).toInt();
                // Skills missing from the choice are unticked, so nothing of the earlier choice
                // remains. An index that no item has is passed over.
                const bool ticked = std::find(choice.skills.begin(), choice.skills.end(), skill) !=
                                    choice.skills.end();
                item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    (choice.wholeOnly ? m_wholeOnly : m_decimals)->setChecked(true);
    // findData gives -1 for a number the box does not offer; the entry with data 0, no limit, is
    // taken then.
    const int index = m_largest->findData(choice.largest);
    m_largest->setCurrentIndex(index >= 0 ? index : m_largest->findData(0));
    // Called by hand because the tree's signals were blocked and the other controls give none for
    // changes made by code.
    UpdateHint();
}

void CChosenPracticeDlg::UpdateHint()
{
    const ChosenPractice chosen = choice();
    // A level is recognised from the choice, not from the button clicked. Ticking by hand what a
    // level holds shows its name, and one change away from it shows the text for a choice of one's
    // own.
    const auto level = std::find(m_levelChoices.begin(), m_levelChoices.end(), chosen);
    if (level == m_levelChoices.end()) {
        m_levelNote->setText(QStringLiteral("自选：按下面勾选的换算和数出题"));
    } else {
        const auto ready = static_cast<ChosenLevel>(level - m_levelChoices.begin());
        m_levelNote->setText(ChosenLevelName(ready) + QStringLiteral("：") + LevelText(ready));
    }
    // Nothing ticked is the only state that disables the button. Whether the ticked skills yield
    // enough questions is not tried until accept().
    m_deal->setEnabled(!chosen.skills.empty());
    if (chosen.skills.empty()) {
        m_hint->setText(QStringLiteral("还没有勾选要练习的换算，请至少勾选一种才能出题。"));
        return;
    }
    QStringList names;
    // Ticked skills that have no question within the chosen numbers are named as a warning, while
    // dealing stays possible with the others. With none of them the hint is cleared, which also
    // removes a message left by accept().
    for (int skill : SkillsOutOfReach(chosen))
        names << SkillList()[static_cast<std::size_t>(skill)].name;
    m_hint->setText(names.isEmpty()
                        ? QString()
                        : QStringLiteral("这些换算在所选的数里出不了题，试卷上不会有它们：") +
                              names.join(QStringLiteral("、")));
}

void CChosenPracticeDlg::accept()
{
    // Twenty different questions or none: whether the choice has them does not hang on
    // the sequence, so a look with a sequence of its own answers for the real paper.
    CrtRandom probe;
    // Returning without QDialog::accept() keeps the dialog open with its ticks. The message stays
    // until the next change runs UpdateHint.
    if (!BuildChosenPaper(choice(), probe)) {
        m_hint->setText(QStringLiteral("所选的换算在这个数的范围里凑不够20道不同的题。"
                                       "请多勾选几种换算，或者放宽题里的数。"));
        return;
    }
    QDialog::accept();
}
