/*
 * Works the chosen-practice dialog as a user does, with space-bar ticks and mouse clicks, and
 * compares the choice it reports with the ticks and hints it shows. Four tests build the dialog
 * alone from a given ChosenPractice. The last goes through the frame's menu and follows one choice
 * from the dialog to the dealt paper, the hand-in in the history store and the next opening of the
 * dialog. Skills are indexes into SkillList(), so expected lists are looked up there.
 */
#include "FrameTestSupport.h"
#include "app/HistoryCommands.h"
#include "dialogs/CChosenPracticeDlg.h"
#include "history/HistoryStore.h"
#include "history/PupilName.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Ticks or unticks an item as the pupil's parent would: the item made current, then
// the space bar.
void Toggle(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // The space bar acts on the current item, so this must come before the key.
    tree->setCurrentItem(item);
    QTest::keyClick(tree, Qt::Key_Space);
}

// Walks SkillList() in order, so the indexes come out ascending. The tests compare them as whole
// vectors with choice().skills, which must therefore keep the same order.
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
    void menuDealsAndKeepsTheChoice();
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
    // No skills, whole numbers only, nothing above 100: the last two must show in the dialog even
    // though nothing can be dealt yet.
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

// A level button must set the whole choice, not just the ticks, so choice() is compared with
// ChosenLevelPractice(). Of the three levels only Complete allows decimals.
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
    // The 0 means no upper limit, so the whole-number rule alone leaves too few questions for a
    // paper.
    CChosenPracticeDlg dialog(ChosenPractice{{only}, true, 0});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.dealButton(), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog not yet finished, so it is the check on isVisible()
    // that shows the dialog stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.hintLabel()->text().contains(QStringLiteral("凑不够20道")));

    // A skill with no whole question is named; the rest still deals.
    QTest::mouseClick(dialog.levelButton(ChosenLevel::Complete), Qt::LeftButton);
    // Complete ticks every skill with decimals allowed; switching to whole numbers puts 元→元角分 out
    // of reach without blocking the deal.
    QTest::mouseClick(dialog.wholeOnlyButton(), Qt::LeftButton);
    QVERIFY(dialog.hintLabel()->text().contains(QStringLiteral("元→元角分")));
    QTest::mouseClick(dialog.dealButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.choice().wholeOnly);
}

// From the menu: the dialog, a paper of the choice, "发卷" another, the hand-in kept as
// 自选练习, and the choice offered again next time.
void TestChosenDialog::menuDealsAndKeepsTheChoice()
{
    FrameFixture f;
    QVERIFY(f.active());
    // A history of the pupil's from an earlier run is gone, the choice kept with it.
    HistoryStore* store = f.frame.history()->recorder().Store();
    QVERIFY(store != nullptr);
    // The checks further down need this: a kept choice would be offered in place of the default,
    // and stored papers would add to the count of rows.
    QVERIFY(store->DeletePupil(CurrentPupil()));
    QAction* item = f.examItem(QStringLiteral("自选练习(&C)..."));
    QVERIFY(item != nullptr);
    std::optional<ChosenPractice> offered;
    // Opens the dialog from the menu and answers it. The timer is set before trigger(), which
    // returns only when the dialog is closed, so the references it captures are still alive when
    // it runs. offered takes the choice before a button changes it.
    const auto answerDialog = [&](bool deal) {
        QTimer::singleShot(0, [&, deal] {
            auto* dialog = qobject_cast<CChosenPracticeDlg*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            offered = dialog->choice();
            if (!deal) {
                dialog->reject();
                return;
            }
            dialog->levelButton(ChosenLevel::Basic)->click();
            dialog->dealButton()->click();
        });
        item->trigger();
    };
    const ChosenPractice basic = ChosenLevelPractice(ChosenLevel::Basic);
    // binary_search needs the level's skills in ascending order.
    const auto dealtOfBasic = [&] {
        const Paper& paper = f.view().session().paper();
        QCOMPARE(paper.title(), QStringLiteral("自选练习"));
        for (const Question& question : paper.questions) {
            QVERIFY2(std::binary_search(basic.skills.begin(), basic.skills.end(),
                                        SkillIndexOf(question)),
                     qPrintable(question.text));
            QVERIFY2(QuestionWithin(question, true, 0), qPrintable(question.text));
        }
    };

    answerDialog(true);
    // With nothing kept for the pupil, the dialog starts from the Complete level.
    QCOMPARE(offered, std::optional(ChosenLevelPractice(ChosenLevel::Complete)));
    dealtOfBasic();
    const Paper first = f.view().session().paper();
    QTest::mouseClick(f.view().dealButton(), Qt::LeftButton);
    dealtOfBasic();
    // Two questions are compared because a new paper may by chance begin with the same one.
    QVERIFY(f.view().session().paper().questions[0].text != first.questions[0].text ||
            f.view().session().paper().questions[1].text != first.questions[1].text);

    f.view().HandIn();
    const std::vector<PaperRow> rows = store->PaperRows(CurrentPupil());
    // Two papers were dealt but only the second was handed in, so there is one row.
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0].kind, kChosenKind);

    answerDialog(false);
    QCOMPARE(offered, std::optional(basic));
}

QTEST_MAIN(TestChosenDialog)
#include "tst_chosendialog.moc"
