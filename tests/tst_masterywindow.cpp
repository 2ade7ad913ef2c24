/*
 * Checks how the history window turns recorded hand-ins into skill mastery and into a book of
 * missed questions. Before each test, init() opens a fresh store and records two one-skill papers,
 * one for area and one for weight, and cleanup() closes it. The tests then build a window on that
 * store and read its trees, so the expected percentages, counts and dates all follow from the
 * wrong answers given in init().
 */
#include "HistoryTestSupport.h"
#include "dialogs/BookPrintDialog.h"
#include "dialogs/CHistoryWindow.h"
#include "dialogs/MasteryView.h"
#include "paper/PrintedPaper.h"

#include <QApplication>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Matches the exact text of column 0 and searches recursively, since skills may sit below family
// rows. Gives null when no row has that name.
QTreeWidgetItem* SkillRow(QTreeWidget* tree, const QString& name)
{
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}
} // namespace

class TestMasteryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A failed QVERIFY in init() makes Qt Test skip the test function, so no test runs on a
        // store that did not open.
        QVERIFY(m_dir.isValid());
        // The test object lives through the whole run, so the growing number gives each test its
        // own file: h0.sqlite, then h1.sqlite. Without it the second test would also find the
        // first one's hand-ins.
        QVERIFY(m_store.Open(m_dir.filePath(QStringLiteral("h%1.sqlite").arg(m_files++))));
        m_area = SkillIndexOf(ExamType::Area, 0);
        m_weight = SkillIndexOf(ExamType::Weight, 0);
        qint64 id = 0;
        // Area: five right of six, latest right. Weight: half wrong.
        QVERIFY(m_store.Record(MadeHandIn(OneSkillPaper(m_area, 1), {14}, Day(1)), &id));
        QVERIFY(m_store.Record(
            MadeHandIn(OneSkillPaper(m_weight, 2), {0, 2, 4, 6, 8, 10, 12, 14, 16, 18}, Day(2)),
            &id));
    }
    // The same store object is opened again by the next init(), so it is closed in between.
    void cleanup() { m_store.Close(); }

    void masteryTabShowsEverySkillInWords()
    {
        CHistoryWindow window(m_store, QStringLiteral("小明"));
        window.tabs()->setCurrentWidget(window.masteryView());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget* tree = window.masteryView()->skillTree();
        int skills = 0;
        // Skills are the children of the family rows, so the total is summed over the families. It
        // must match the full list, including skills without any answers.
        for (int f = 0; f < tree->topLevelItemCount(); ++f)
            skills += tree->topLevelItem(f)->childCount();
        QCOMPARE(skills, int(SkillList().size()));
        QCOMPARE(tree->topLevelItemCount(), 5); // the families
        QTreeWidgetItem* area = SkillRow(tree, SkillList()[std::size_t(m_area)].name);
        QTreeWidgetItem* weight = SkillRow(tree, SkillList()[std::size_t(m_weight)].name);
        QVERIFY(area && weight);
        QCOMPARE(area->text(1), QStringLiteral("已掌握"));
        QCOMPARE(area->text(2), QStringLiteral("20"));
        // One wrong answer of 20: 19 / 20 = 95%. The miss at index 14 is followed by right answers
        // at 15 to 19.
        QCOMPARE(area->text(3), QStringLiteral("95%"));
        QCOMPARE(weight->text(1), QStringLiteral("练习中"));
        QCOMPARE(weight->text(3), QStringLiteral("50%"));
        // The expected date goes through local time too, so the check holds in whatever time zone
        // the test runs.
        QCOMPARE(weight->text(4), Day(2).toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
        const SkillInfo& other = SkillList()[std::size_t(SkillIndexOf(ExamType::Currency, 0))];
        QCOMPARE(SkillRow(tree, other.name)->text(1), QStringLiteral("未练习"));
        // The word and the colour differ together.
        QVERIFY(area->background(1) != weight->background(1));
        // A click lists the skill's latest questions, the latest first.
        tree->setCurrentItem(weight);
        QTreeWidget* questions = window.masteryView()->questionList();
        // All 20 answers belong to this skill, but the list holds ten rows.
        QCOMPARE(questions->topLevelItemCount(), 10);
        const Paper paper = OneSkillPaper(m_weight, 2);
        QCOMPARE(questions->topLevelItem(0)->text(1), paper.questions[19].text);
        // Latest first means the paper is read backwards: row 0 is index 19, which was right, and
        // row 1 is index 18, one of the even indices recorded as wrong.
        QCOMPARE(questions->topLevelItem(0)->text(3), QStringLiteral("对"));
        QCOMPARE(questions->topLevelItem(1)->text(3), QStringLiteral("错"));
        if (!qEnvironmentVariableIsEmpty("QUORVALE_GRAB"))
            window.grab().save(qEnvironmentVariable("QUORVALE_GRAB"));
    }

    void bookListsSkillsAndPrintsTheChosenOnes()
    {
        CHistoryWindow window(m_store, QStringLiteral("小明"));
        QTreeWidget* skills = window.bookSkills();
        // The area miss was at the latest area paper (mastery since would take it out),
        // so it stays beside the ten weight ones.
        QCOMPARE(skills->topLevelItemCount(), 2);
        QTreeWidgetItem* weight = SkillRow(skills, SkillList()[std::size_t(m_weight)].name);
        QVERIFY(weight);
        QCOMPARE(weight->text(1), QStringLiteral("10"));
        const auto papers = window.BookPapersOfSkills({m_weight}, 5);
        QCOMPARE(papers.size(), std::size_t(1));
        int printed = 0;
        for (const Question& q : papers[0].paper.questions) {
            // A book paper may have unused places, which carry an empty text. They have no skill
            // to check and do not count as printed.
            if (q.text.isEmpty())
                continue;
            ++printed;
            QCOMPARE(SkillIndexOf(q), m_weight);
        }
        QCOMPARE(printed, 10);
        // The print button asks which skills; unticking one prints the other.
        QTimer::singleShot(0, &window, [] {
            // Runs inside the dialog's own event loop, while the call below is still waiting for
            // an answer, so the dialog is found as the active modal widget.
            auto* dialog = qobject_cast<BookPrintDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->skillList()->topLevelItemCount(), 2);
            for (int i = 0; i < 2; ++i) {
                QTreeWidgetItem* item = dialog->skillList()->topLevelItem(i);
                // The rows are told apart by their number of misses: weight has 10, area has 1.
                // Unticking the row with 10 leaves area alone.
                if (item->text(1) == QStringLiteral("10"))
                    item->setCheckState(0, Qt::Unchecked);
            }
            QCOMPARE(dialog->pageBox()->maximum(), 1);
            dialog->accept();
        });
        // Blocks until the dialog closes, so the timer that answers it has to be queued
        // beforehand.
        const auto chosen = window.BookPapersBySkillToPrint();
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->size(), std::size_t(1));
        QCOMPARE(SkillIndexOf((*chosen)[0].paper.questions[0]), m_area);
        // Area has a single miss, so place 0 is filled and place 1 is already blank.
        QVERIFY((*chosen)[0].paper.questions[1].text.isEmpty());
    }

private:
    // One folder serves all tests of the run and is removed with the test object.
    QTemporaryDir m_dir;
    HistoryStore m_store;
    int m_files = 0;
    int m_area = 0;
    int m_weight = 0;
};

QTEST_MAIN(TestMasteryWindow)
#include "tst_masterywindow.moc"
