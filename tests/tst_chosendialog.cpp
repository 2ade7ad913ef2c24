#include "dialogs/CChosenPracticeDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Ticks or unticks an item as the pupil's parent would: the item made current, then
// the space bar.
void Toggle(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->setCurrentItem(item);
    QTest::keyClick(tree, Qt::Key_Space);
}

std::vector<int> SkillsOf(UnitFamily family)
{
    std::vector<int> skills;
    for (std::size_t i = 0; i < SkillList().size(); ++i)
        if (SkillList()[i].skill.family == family)
            skills.push_back(int(i));
    return skills;
}

} // namespace

class TestChosenDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void familyBoxTicksAllOfIt();
    void dealIsOffWhileNothingIsTicked();
    void readyLevelsFillTheTicks();
    void saysWhatCannotBeDealt();
};

void TestChosenDialog::familyBoxTicksAllOfIt()
{
    CChosenPracticeDlg dialog(ChosenPractice{});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* tree = dialog.skillTree();
    QTreeWidgetItem* area = dialog.familyItem(UnitFamily::Area);
    QVERIFY(area != nullptr);
    QCOMPARE(area->text(0), QStringLiteral("面积单位"));
    QVERIFY(dialog.skillItem(SkillsOf(UnitFamily::Area).front())->text(0).contains(u'→'));

    Toggle(tree, area);
    QCOMPARE(area->checkState(0), Qt::Checked);
    QCOMPARE(dialog.choice().skills, SkillsOf(UnitFamily::Area));

    // One of it unticked: the family's box shows it partly ticked.
    const int first = SkillsOf(UnitFamily::Area).front();
    Toggle(tree, dialog.skillItem(first));
    QCOMPARE(area->checkState(0), Qt::PartiallyChecked);
    std::vector<int> rest = SkillsOf(UnitFamily::Area);
    rest.erase(rest.begin());
    QCOMPARE(dialog.choice().skills, rest);
    QCOMPARE(dialog.familyItem(UnitFamily::Length)->checkState(0), Qt::Unchecked);
}

void TestChosenDialog::dealIsOffWhileNothingIsTicked()
{
    CChosenPracticeDlg dialog(ChosenPractice{{}, true, 100});
    QVERIFY(!dialog.dealButton()->isEnabled());
    QVERIFY(dialog.hintLabel()->text().contains(QStringLiteral("请至少勾选")));
    QVERIFY(dialog.wholeOnlyButton()->isChecked());
    QCOMPARE(dialog.largestBox()->currentText(), QStringLiteral("100"));

    QTreeWidgetItem* weight = dialog.familyItem(UnitFamily::Weight);
    Toggle(dialog.skillTree(), weight);
    QVERIFY(dialog.dealButton()->isEnabled());
    Toggle(dialog.skillTree(), weight);
    QVERIFY(!dialog.dealButton()->isEnabled());
}

void TestChosenDialog::readyLevelsFillTheTicks()
{
    CChosenPracticeDlg dialog(ChosenPractice{});
    for (ChosenLevel level : {ChosenLevel::Basic, ChosenLevel::Complete, ChosenLevel::Advanced}) {
        QTest::mouseClick(dialog.levelButton(level), Qt::LeftButton);
        QCOMPARE(dialog.choice(), ChosenLevelPractice(level));
        QCOMPARE(dialog.decimalsButton()->isChecked(), level == ChosenLevel::Complete);
        QVERIFY(dialog.dealButton()->isEnabled());
        QVERIFY(dialog.levelLabel()->text().startsWith(ChosenLevelName(level)));
    }
    // 基础 leaves 元→元角分 out, so money is partly ticked.
    QTest::mouseClick(dialog.levelButton(ChosenLevel::Basic), Qt::LeftButton);
    QCOMPARE(dialog.familyItem(UnitFamily::Money)->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(dialog.largestBox()->currentText(), QStringLiteral("不限"));
    // A tick of one's own makes it no ready level.
    Toggle(dialog.skillTree(), dialog.familyItem(UnitFamily::Money));
    QVERIFY(dialog.levelLabel()->text().startsWith(QStringLiteral("自选")));
}

void TestChosenDialog::saysWhatCannotBeDealt()
{
    // 平方厘米→平方米 in whole numbers has one question only: the dialog stays open.
    int only = -1;
    for (std::size_t i = 0; i < SkillList().size(); ++i)
        if (SkillList()[i].name == QStringLiteral("平方厘米→平方米"))
            only = int(i);
    CChosenPracticeDlg dialog(ChosenPractice{{only}, true, 0});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.dealButton(), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.hintLabel()->text().contains(QStringLiteral("凑不够20道")));

    // A skill with no whole question is named; the rest still deals.
    QTest::mouseClick(dialog.levelButton(ChosenLevel::Complete), Qt::LeftButton);
    QTest::mouseClick(dialog.wholeOnlyButton(), Qt::LeftButton);
    QVERIFY(dialog.hintLabel()->text().contains(QStringLiteral("元→元角分")));
    QTest::mouseClick(dialog.dealButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.choice().wholeOnly);
}

QTEST_MAIN(TestChosenDialog)
#include "tst_chosendialog.moc"
