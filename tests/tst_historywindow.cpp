/*
 * Drives the records window, the pupil name dialog and the marking frame through Qt Test and
 * checks what reaches the history store. One group of tests works from the whole frame: a paper is
 * dealt from a fixed seed, answered, handed in, then read back from the store or the open window.
 * The other group fills a store of its own with made-up hand-ins and opens the window straight on
 * it, so scores, days and misses are known beforehand. Modal dialogs block their caller, so their
 * answers are queued on a timer first or given by a replaced question handler. Data and config
 * folders are renewed before each test, and they must be set before a frame or store is created.
 */
#include "FrameTestSupport.h"
#include "HistoryTestSupport.h"
#include "app/HistoryCommands.h"
#include "dialogs/CHistoryWindow.h"
#include "dialogs/CPaperWindow.h"
#include "dialogs/CPupilNameDlg.h"
#include "dialogs/PaperPrinting.h"
#include "history/BookPapers.h"
#include "history/PupilName.h"

#include <QChart>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <sys/stat.h>

namespace {
// Gives the store the frame's own recorder writes to, so the checks read through the same object
// the hand-in went into. It needs a frame whose recorder already has a store.
HistoryStore& StoreOf(FrameFixture& f)
{
    HistoryStore* store = f.frame.history()->recorder().Store();
    Q_ASSERT(store != nullptr);
    return *store;
}

// Wrong answers in the given slots, right ones elsewhere.
void AnswerAllBut(CVemoraView& view, const std::set<int>& wrong)
{
    // Each slot is first filled right, then only box 0 of a wrong slot is overwritten. One bad box
    // is enough to lose the question's 5 points, so {4} gives 95 and {0, 7} gives 90. An empty set
    // answers the whole paper right.
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        AnswerSlot(view, i);
        if (wrong.count(i) != 0)
            view.answerBox(i, 0)->setText(QStringLiteral("99999"));
    }
}

// "学生姓名" opened from the frame, the name typed and the dialog accepted.
void SetPupilNameThroughDialog(FrameFixture& f, const QString& name)
{
    // Queued before SetPupilName is called, because that call does not return until the dialog
    // closes. The timer fires inside the dialog's own event loop, where the dialog is the active
    // modal widget. The name is captured by value.
    QTimer::singleShot(0, [name] {
        auto* dialog = qobject_cast<CPupilNameDlg*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        dialog->nameBox()->setCurrentText(name);
        dialog->okButton()->click();
    });
    f.frame.history()->SetPupilName();
}

// Red ink left of "分数", where "订正后" stands.
int InkBeforeScore(const CVemoraView& view)
{
    // Counts reddish pixels in a box 88 wide and 28 high on the rendered paper. The callers read 0
    // as no mark drawn and more than 50 as the mark being there.
    return CountPixelsNear(RenderedPaper(view), QRect(630, 80, 88, 28), qRgb(255, 0, 0), 60);
}
} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the rows for
// the slot of the same name, which then runs once per row, with init before each run.
class TestHistoryWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyHandInIsRecorded_data();
    void everyHandInIsRecorded();
    void aScoreAfterTheCorrectionsSaysSo_data();
    void aScoreAfterTheCorrectionsSaysSo();
    void practicePaperStartsWithTheMissedQuestions();
    void windowShowsTheRecords();
    void everyKindHasItsOwnColour();
    void exportsCsv();
    void suggestedPathsStayInTheFolder_data();
    void suggestedPathsStayInTheFolder();
    void printsTheBookTwentyToAPage();
    void aLongBookAsksHowManyPages_data();
    void aLongBookAsksHowManyPages();
    void deletesOnlyAfterYes();
    void deletesOneRecordAndTellsABlankPaper();
    void pupilNameIsKeptApartFromSetIni();
    void windowFollowsThePupilAndEachHandIn();
    void aPipeForPupilIniHoldsNothingUp();
    void aLongNameKeepsTheDialogOnScreen();

private:
    // Assigning a new folder in init destroys the previous QTemporaryDir, which removes its files.
    // A path taken from it is therefore good for the running test only.
    std::unique_ptr<QTemporaryDir> m_data;
};

void TestHistoryWindow::init()
{
    // Every test its own history and its own pupil setting.
    m_data = std::make_unique<QTemporaryDir>();
    // Both variables have to be in place before a fixture or a pupil name call looks up its
    // folder. The pupil setting ends up in config/quorvale/pupil.ini below this folder, which two
    // tests rely on.
    qputenv("XDG_DATA_HOME", m_data->filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_data->filePath(QStringLiteral("config")).toUtf8());
}

void TestHistoryWindow::everyHandInIsRecorded_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << QStringLiteral("button");
    QTest::newRow("keyboard") << QStringLiteral("keyboard");
    QTest::newRow("time up") << QStringLiteral("time");
}

void TestHistoryWindow::everyHandInIsRecorded()
{
    QFETCH(QString, how);
    FrameFixture f;
    QVERIFY(f.active());
    // Set before the paper is dealt. Only the "time up" row switches the timer on, while the
    // minutes are 1 in all three rows, so the stored limit can be checked against a timer that is
    // off.
    f.env.settings.isTimer = how == u"time" ? 1 : 0;
    f.env.settings.timerMinutes = 1;
    CVemoraView& view = f.view();
    // A fixed seed deals the same questions on each run, so a failure can be repeated.
    ProgramRandom().Seed(3);
    view.DealExam(ExamType::Length);
    AnswerAllBut(view, {4});
    // A copy taken before the hand-in, to be compared below with the answers the store gives back.
    const TypedAnswers typed = view.session().typed();
    if (how == u"button") {
        QTest::mouseClick(view.handInButton(), Qt::LeftButton);
    } else if (how == u"keyboard") {
        view.handInButton()->setFocus();
        QTest::keyClick(view.handInButton(), Qt::Key_Return);
    } else {
        // One minute is 60 ticks of the countdown, so calling the timer handler 60 times runs the
        // time out without waiting. Nothing is clicked in this row: the last tick has to hand the
        // paper in by itself.
        for (int s = 0; s < 60; ++s)
            view.OnTimer(CVemoraView::IDT_COUNTDOWN);
    }
    QVERIFY(view.session().marking().has_value());
    HistoryStore& store = StoreOf(f);
    const std::vector<PaperRow> rows = store.PaperRows(CurrentPupil());
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0].kind, int(ExamType::Length));
    // One question of twenty is wrong: 100 - 5 = 95. The corrected score is still without a value,
    // because the paper has been handed in only once.
    QCOMPARE(rows[0].firstScore, 95);
    QVERIFY(!rows[0].correctedScore);
    const std::optional<StoredPaper> paper = store.LoadPaper(rows[0].paperId);
    QVERIFY(paper);
    QCOMPARE(paper->pupil, ComputerUserName()); // no name set: the account's
    QCOMPARE(paper->paper.questions[4].text, view.session().paper().questions[4].text);
    QCOMPARE(paper->handIns.size(), 1u);
    QCOMPARE(paper->handIns[0].typed, typed);
    // Indexed by question, then by box. Slot 4 got 99999 in box 0; slot 5 is its untouched
    // neighbour and shows that the marks are not shifted by one.
    QVERIFY(!paper->handIns[0].boxRight[4][0]);
    QVERIFY(paper->handIns[0].boxRight[5][0]);
    QCOMPARE(paper->handIns[0].timeLimitOn, how == u"time");
    // With the timer off the limit is stored as 0, although the setting still says 1 minute.
    QCOMPARE(paper->handIns[0].timeLimitMinutes, how == u"time" ? 1 : 0);
    QVERIFY(!paper->handIns[0].afterCorrections);
    // The paper went on as ever: no box about the history.
    for (const MessageBoxRequest& m : f.env.messages)
        QVERIFY2(!m.text.contains(QStringLiteral("成绩记录")), qPrintable(m.text));
}

void TestHistoryWindow::aScoreAfterTheCorrectionsSaysSo_data()
{
    QTest::addColumn<bool>("showCorrections");
    QTest::newRow("handed in again without the corrections") << false;
    QTest::newRow("handed in again after the corrections") << true;
}

void TestHistoryWindow::aScoreAfterTheCorrectionsSaysSo()
{
    // Both rows hand in the same paper twice, first with two misses and then all right. The only
    // difference is whether the corrections were shown in between, so whatever differs afterwards
    // comes from that.
    QFETCH(bool, showCorrections);
    FrameFixture f;
    QVERIFY(f.active());
    f.env.settings.isTimer = 0;
    CVemoraView& view = f.view();
    ProgramRandom().Seed(9);
    view.DealExam(ExamType::Area);
    AnswerAllBut(view, {0, 7});
    view.HandIn();
    QVERIFY(!view.renderer().scoreAfterCorrections());
    // The baseline: no red in this area after the first hand-in, so ink found there later must be
    // the mark.
    QCOMPARE(InkBeforeScore(view), 0);
    if (showCorrections)
        view.ShowCorrections(true);
    AnswerAllBut(view, {}); // the right values copied in
    view.HandIn();
    QCOMPARE(view.session().score(), 100);
    QCOMPARE(view.renderer().scoreAfterCorrections(), showCorrections);
    QCOMPARE(InkBeforeScore(view) > 50, showCorrections);

    // Two hand-ins of one paper share one row. The first score is 100 - 2 x 5 = 90 and the
    // corrected score takes the later 100, in both data rows. Only the flag on the second hand-in
    // tells whether the corrections had been seen.
    const std::vector<PaperRow> rows = StoreOf(f).PaperRows(CurrentPupil());
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0].firstScore, 90); // the first score stays the score
    QCOMPARE(rows[0].correctedScore, std::optional<int>(100));
    const std::optional<StoredPaper> paper = StoreOf(f).LoadPaper(rows[0].paperId);
    QCOMPARE(paper->handIns.size(), 2u);
    QCOMPARE(paper->handIns[1].number, 2);
    QCOMPARE(paper->handIns[1].afterCorrections, showCorrections);
}

void TestHistoryWindow::practicePaperStartsWithTheMissedQuestions()
{
    FrameFixture f;
    QVERIFY(f.active());
    f.env.settings.isTimer = 0;
    CVemoraView& view = f.view();
    QAction* practice = f.examItem(QStringLiteral("错题练习(&W)"));
    QVERIFY(practice != nullptr);
    // There is nothing to practise while the history is empty. The hand-in with two misses below
    // is what makes practice available.
    QVERIFY(!f.frame.history()->PracticeAvailable());
    ProgramRandom().Seed(21);
    view.DealExam(ExamType::Volume);
    // Copied, because triggering the practice item replaces the session's paper and the old
    // questions are needed for comparison.
    const Paper missedOn = view.session().paper();
    AnswerAllBut(view, {3, 12});
    view.HandIn();
    QVERIFY(f.frame.history()->PracticeAvailable());

    practice->trigger();
    QCOMPARE(view.session().title(), QStringLiteral("错题练习"));
    // The missed questions 3 and 12 come first, in their order on the paper. The other 18 slots
    // are filled with questions of the kind that was missed, here Volume.
    QCOMPARE(view.session().paper().questions[0].text, missedOn.questions[3].text);
    QCOMPARE(view.session().paper().questions[1].text, missedOn.questions[12].text);
    for (int i = 2; i < kQuestionsPerPaper; ++i)
        QCOMPARE(view.session().paper().questions[std::size_t(i)].type, ExamType::Volume);

    // Marked exactly as the same questions on an ordinary paper.
    const Paper practicePaper = view.session().paper();
    // Misses in slots 1 and 5, one of them a question carried over from the first paper and one a
    // filler. The typed answers are copied before the hand-in so that they can be entered again.
    AnswerAllBut(view, {1, 5});
    const TypedAnswers typed = view.session().typed();
    view.HandIn();
    const Marking onPractice = *view.session().marking();
    Paper ordinary = practicePaper;
    // The custom title is all that is changed in the copy. With the same questions and the same
    // answers, a difference in the marking could only come from the paper being a practice paper.
    ordinary.customTitle.clear();
    view.ShowPaper(ordinary);
    // Puts the answers back box by box. Not each question has three boxes; answerBox gives null
    // where there is none, and that place is skipped.
    for (int i = 0; i < kQuestionsPerPaper; ++i)
        for (int k = 0; k < 3; ++k)
            if (CMyEdit* box = view.answerBox(i, k))
                box->setText(typed[std::size_t(i)][std::size_t(k)]);
    view.HandIn();
    QCOMPARE(view.session().marking()->boxRight, onPractice.boxRight);
    QCOMPARE(view.session().marking()->score, onPractice.score);
    QCOMPARE(view.session().marking()->corrections, onPractice.corrections);

    // "发卷" on a practice paper deals a practice paper again.
    view.ShowPaper(practicePaper);
    QTest::mouseClick(view.dealButton(), Qt::LeftButton);
    QCOMPARE(view.session().title(), QStringLiteral("错题练习"));
    // The rows run from the oldest: row 0 is the Volume paper, row 1 the practice paper. The size
    // is only a lower bound, so the check does not depend on a row for the ordinary copy.
    const std::vector<PaperRow> rows = StoreOf(f).PaperRows(CurrentPupil());
    QVERIFY(rows.size() >= 2);
    QCOMPARE(rows[1].kind, kPracticeKind);
}

// A line per kind of paper, the practice papers' included, and no two in one colour.
void TestHistoryWindow::everyKindHasItsOwnColour()
{
    HistoryStore store;
    QVERIFY(store.Open(m_data->filePath(QStringLiteral("colours.sqlite"))));
    QVERIFY(RecordEveryKind(store));
    CHistoryWindow window(store, QStringLiteral("小明"));
    // Sets drop duplicates, so a size equal to kKindsNamed proves that no name and no colour
    // occurs twice. rgb() leaves out transparency, so two colours that differ only in that would
    // count as one.
    QSet<QString> names;
    QSet<QRgb> colours;
    for (QAbstractSeries* s : window.scoreChart()->series()) {
        const auto* line = qobject_cast<QLineSeries*>(s);
        QVERIFY(line != nullptr);
        names << line->name();
        colours << line->pen().color().rgb();
        // The drill's scores are of another sort: its line reads apart without its colour.
        QCOMPARE(line->pen().style() == Qt::SolidLine, line->name() != QStringLiteral("口算练习"));
    }
    QCOMPARE(names.size(), kKindsNamed);
    QVERIFY(names.contains(QStringLiteral("错题练习")));
    QVERIFY(names.contains(QStringLiteral("智能练习")));
    QVERIFY(names.contains(QStringLiteral("自选练习")));
    QVERIFY(names.contains(QStringLiteral("口算练习")));
    QCOMPARE(colours.size(), kKindsNamed);
}

void TestHistoryWindow::windowShowsTheRecords()
{
    HistoryStore store;
    QVERIFY(store.Open(m_data->filePath(QStringLiteral("window.sqlite"))));
    const Paper money = SeededPaper(ExamType::Currency, 1);
    qint64 id = 0;
    // The first two records are hand-ins 1 and 2 of the same paper, an hour apart. The last one
    // belongs to another pupil and must stay out of the first pupil's table and charts.
    QVERIFY(store.Record(MadeHandIn(money, {0, 1}, Day(1)), &id));
    QVERIFY(store.Record(MadeHandIn(money, {}, Day(1, 11), 2), &id));
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Weight, 2), {5}, Day(2)), &id));
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Currency, 3), {}, Day(3)), &id));
    QVERIFY(store.Record(
        MadeHandIn(SeededPaper(ExamType::Area, 4), {}, Day(3), 1, QStringLiteral("小红")), &id));

    CHistoryWindow window(store, QStringLiteral("小明"));
    // Two pupils are in the store. Four records belong to the first one but make three rows,
    // because both hand-ins of the money paper share a row.
    QCOMPARE(window.pupilBox()->count(), 2);
    QCOMPARE(window.table()->model()->rowCount(), 3);
    const auto cell = [&](int row, int column) {
        return window.table()->model()->index(row, column).data().toString();
    };
    // Column 1 is the kind, 2 the first score, 3 the corrected score and 4 the time taken. Row 1
    // was handed in once, so its column 3 is empty rather than a repeated 95.
    QCOMPARE(cell(0, 1), QStringLiteral("货币单位换算"));
    QCOMPARE(cell(0, 2), QStringLiteral("90"));
    QCOMPARE(cell(0, 3), QStringLiteral("100"));
    QCOMPARE(cell(0, 4), QStringLiteral("1分35秒"));
    QCOMPARE(cell(1, 1), QStringLiteral("重量单位换算"));
    QCOMPARE(cell(1, 3), QString());
    QCOMPARE(cell(2, 2), QStringLiteral("100"));

    // One line per kind, its points the first scores at their times.
    std::map<QString, QList<QPointF>> lines;
    // Keyed by the line's name, so the order of the series does not matter. The second hand-in's
    // 100 on day 1 must not add a point: the money line has just 90 on day 1 and 100 on day 3.
    for (QAbstractSeries* s : window.scoreChart()->series())
        lines[s->name()] = static_cast<QLineSeries*>(s)->points();
    QCOMPARE(lines.size(), 2u);
    const auto at = [](const QDateTime& d) { return qreal(d.toMSecsSinceEpoch()); };
    QCOMPARE(lines[QStringLiteral("货币单位换算")],
             QList<QPointF>({QPointF(at(Day(1)), 90), QPointF(at(Day(3)), 100)}));
    QCOMPARE(lines[QStringLiteral("重量单位换算")], QList<QPointF>({QPointF(at(Day(2)), 95)}));
    // The book: two questions on day 1, one more on day 2; day 3's paper answers the
    // skills of day 1's two right again and again, so they are mastered and leave.
    const auto* book = static_cast<QLineSeries*>(window.bookChart()->series().at(0));
    QCOMPARE(book->points(), QList<QPointF>({QPointF(at(Day(1)), 2), QPointF(at(Day(2)), 3),
                                             QPointF(at(Day(3)), 1)}));
    // The list shows what the last point of the chart counts: 2 + 1 - 2 = 1, the weight question
    // missed on day 2.
    QCOMPARE(window.bookList()->model()->rowCount(), 1);
    QCOMPARE(window.bookList()->model()->index(0, 0).data().toString(),
             SeededPaper(ExamType::Weight, 2).questions[5].text);

    // The first row's paper, read-only, marked as it was first handed in.
    auto* paper = qobject_cast<CPaperWindow*>(window.OpenPaper(0));
    QVERIFY(paper != nullptr);
    QCOMPARE(paper->marking().score, 90);
    // The corrections are counted per box, not per question, so the expected number is the sum of
    // the boxes of the two missed questions.
    QCOMPARE(paper->marking().corrections.size(),
             std::size_t(money.questions[0].boxCount + money.questions[1].boxCount));
    // The index starts at 0, so 1 is the second hand-in, the one without mistakes.
    paper->ShowHandIn(1);
    QCOMPARE(paper->marking().score, 100);

    // Choosing the other pupil in the box reloads the table, which then holds that pupil's single
    // paper.
    window.pupilBox()->setCurrentText(QStringLiteral("小红"));
    QCOMPARE(window.table()->model()->rowCount(), 1);
}

void TestHistoryWindow::exportsCsv()
{
    HistoryStore store;
    QVERIFY(store.Open(m_data->filePath(QStringLiteral("csv.sqlite"))));
    qint64 id = 0;
    const Paper money = SeededPaper(ExamType::Currency, 1);
    QVERIFY(store.Record(MadeHandIn(money, {0}, Day(1)), &id));
    QVERIFY(store.Record(MadeHandIn(money, {}, Day(1, 11), 2), &id));
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Length, 2), {}, Day(2)), &id));
    CHistoryWindow window(store, QStringLiteral("小明"));
    // The Python check names the folder; alone, the test writes into its own.
    QString folder = QString::fromLocal8Bit(qgetenv("QUORVALE_CSV_OUT"));
    if (folder.isEmpty())
        folder = m_data->path();
    const QString scores = folder + QStringLiteral("/成绩.csv");
    const QString book = folder + QStringLiteral("/错题.csv");
    QVERIFY(window.ExportScores(scores));
    QVERIFY(window.ExportBook(book));
    const QByteArray bytes = readFile(scores);
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs can recognise
    // the encoding. They are cut off with mid(3) before the text is split.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4); // header, two papers, and the empty end
    QVERIFY(lines[1].contains(QStringLiteral(",货币单位换算,95,100,95")));
    // Question 0 was answered right in the second hand-in of the same paper, yet it is still in
    // the exported book.
    QVERIFY(readFile(book).contains(money.questions[0].text.toUtf8()));
}

void TestHistoryWindow::suggestedPathsStayInTheFolder_data()
{
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<bool>("documents"); // whether ~/Documents exists
    QTest::addColumn<QString>("stem");
    // The stem is what is left of the pupil's name in the file name. Slashes, backslashes, dots
    // and line breaks are dropped, so "../../.bashrc" becomes "bashrc" and cannot lead out of the
    // folder. When nothing is left, as with "..", the joining dash goes too.
    QTest::newRow("plain name") << QStringLiteral("王小明") << true << QStringLiteral("王小明-");
    QTest::newRow("up and out") << QStringLiteral("../../.bashrc") << true
                                << QStringLiteral("bashrc-");
    QTest::newRow("absolute") << QStringLiteral("/etc/cron.d/x") << true
                              << QStringLiteral("etccrondx-");
    QTest::newRow("backslashes") << QStringLiteral("..\\..\\小明") << true
                                 << QStringLiteral("小明-");
    QTest::newRow("only dots") << QStringLiteral("..") << true << QString();
    QTest::newRow("line break") << QStringLiteral("小\n明") << true << QStringLiteral("小明-");
    QTest::newRow("no documents folder")
        << QStringLiteral("../小明") << false << QStringLiteral("小明-");
}

void TestHistoryWindow::suggestedPathsStayInTheFolder()
{
    QFETCH(QString, pupil);
    QFETCH(bool, documents);
    QFETCH(QString, stem);
    // Kept so that the real home can be put back after the paths are taken.
    const QByteArray home = qgetenv("HOME");
    const QString fakeHome = m_data->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(fakeHome));
    qputenv("HOME", fakeHome.toUtf8());
    // Without a Documents folder the files are suggested directly in the home folder. In that row
    // only the home folder is created.
    const QString folder = documents ? fakeHome + QStringLiteral("/Documents") : fakeHome;
    QVERIFY(QDir().mkpath(folder));

    HistoryStore store;
    QVERIFY(store.Open(m_data->filePath(QStringLiteral("names.sqlite"))));
    CHistoryWindow window(store, pupil);
    const QString scores = window.SuggestedCsvPath(true);
    const QString book = window.SuggestedCsvPath(false);
    const QString pdf = DefaultPdfPath(QStringLiteral("错题本"), Day(1));
    // Put back before the comparisons, because a failing QCOMPARE returns from the test at once
    // and would leave the false home set for the tests after it.
    qputenv("HOME", home);

    QCOMPARE(scores, folder + u'/' + stem + QStringLiteral("成绩记录.csv"));
    QCOMPARE(book, folder + u'/' + stem + QStringLiteral("错题本.csv"));
    QCOMPARE(pdf, folder + QStringLiteral("/错题本-2024-03-01-1000.pdf")); // one helper for both
}

void TestHistoryWindow::printsTheBookTwentyToAPage()
{
    HistoryStore store;
    QVERIFY(store.Open(m_data->filePath(QStringLiteral("print.sqlite"))));
    qint64 id = 0;
    // Twenty misses on day 1, three more on day 2: the latest first, twenty to a page.
    const Paper length = SeededPaper(ExamType::Length, 5);
    const Paper volume = SeededPaper(ExamType::Volume, 6);
    const std::set<int> all = EveryQuestion();
    QVERIFY(store.Record(MadeHandIn(length, all, Day(1)), &id));
    QVERIFY(store.Record(MadeHandIn(volume, {2, 4, 6}, Day(2)), &id));
    CHistoryWindow window(store, QStringLiteral("小明"));
    // The list's own model serves as the reference: the printed order is checked against what the
    // window shows, not against an order worked out here.
    const QAbstractItemModel& list = *window.bookList()->model();
    const int inBook = list.rowCount();
    QVERIFY(inBook > kQuestionsPerPaper);

    // Short enough to print whole without a question.
    const std::optional<std::vector<PrintedPaper>> printed = window.BookPapersToPrint();
    QVERIFY(printed.has_value());
    const std::vector<PrintedPaper>& pages = *printed;
    // One worksheet holds twenty questions, so a book of 21 to 40 needs two. They carry no
    // marking, since they are meant to be answered anew.
    QCOMPARE(pages.size(), std::size_t(2));
    for (const PrintedPaper& page : pages) {
        QCOMPARE(page.paper.title(), QStringLiteral("错题本"));
        QVERIFY(!page.marking.has_value());
    }
    // In the list's order; the last page's lines past the book's end stay empty.
    for (int row = 0; row < inBook; ++row) {
        // The quotient picks the worksheet and the remainder the slot: row 22 is on worksheet 1 in
        // slot 2.
        const PrintedPaper& page = pages[std::size_t(row / kQuestionsPerPaper)];
        QCOMPARE(page.paper.questions[std::size_t(row % kQuestionsPerPaper)].text,
                 list.index(row, 0).data().toString());
    }
    // The first slot past the end of the book. With 23 questions in it, 23 - 20 = 3 is the slot
    // that has to be empty.
    QVERIFY(pages[1].paper.questions[std::size_t(inBook - kQuestionsPerPaper)].text.isEmpty());
    // The newest misses lead, but the order among the three misses of one hand-in is left open, so
    // each of them is accepted.
    const QString first = pages[0].paper.questions[0].text;
    QVERIFY(first == volume.questions[2].text || first == volume.questions[4].text ||
            first == volume.questions[6].text);
}

void TestHistoryWindow::aLongBookAsksHowManyPages_data()
{
    QTest::addColumn<int>("missedPapers"); // papers of twenty misses each
    QTest::addColumn<int>("answer");       // pages typed in; 0: the offer kept; -1: cancel
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("printed");
    // A worksheet takes two pages, so five make the ten pages that still print without a question.
    // The last column counts worksheets, and so does the number typed: 2 gives two of them. For
    // six the dialog appears and offers five.
    QTest::newRow("ten pages print without a question") << 5 << 0 << false << 5;
    QTest::newRow("twelve pages: the first ten offered") << 6 << 0 << true << 5;
    QTest::newRow("the teacher asks for two") << 6 << 2 << true << 2;
    QTest::newRow("the teacher asks for all") << 6 << 6 << true << 6;
    QTest::newRow("cancelled: nothing printed") << 6 << -1 << true << 0;
}

void TestHistoryWindow::aLongBookAsksHowManyPages()
{
    QFETCH(int, missedPapers);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, printed);
    HistoryStore store;
    QVERIFY(store.Open(m_data->filePath(QStringLiteral("long.sqlite"))));
    const std::set<int> all = EveryQuestion();
    qint64 id = 0;
    // Each paper has its own seed and its own day, so the last one recorded is the newest. For six
    // papers that is seed 105 on day 6.
    for (int n = 0; n < missedPapers; ++n)
        QVERIFY(store.Record(
            MadeHandIn(SeededPaper(ExamType::Length, 100u + unsigned(n)), all, Day(1 + n)), &id));
    // A question dealt twice is kept once: a book of one worksheet per paper missed.
    const int questions = store.BookCount(QStringLiteral("小明"));
    // Repeated questions may bring the count below twenty per paper, so the number is read from
    // the store. It must still fill as many worksheets as there were papers.
    QCOMPARE(BookPaperCount(std::size_t(questions)), std::size_t(missedPapers));
    CHistoryWindow window(store, QStringLiteral("小明"));

    QString question;
    // Queued before the call that may block on the dialog. It writes to local variables by
    // reference, so it has to run before the test ends. If no dialog came up it finds none and
    // leaves the question empty, which is how "not asked" is recognised.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        question = dialog->labelText();
        if (answer < 0) {
            dialog->reject();
            return;
        }
        if (answer > 0)
            dialog->setIntValue(answer);
        dialog->accept();
    });
    const std::optional<std::vector<PrintedPaper>> papers = window.BookPapersToPrint();
    QCoreApplication::processEvents(); // the answer's timer, when nothing was asked
    QCOMPARE(!question.isEmpty(), asked);
    // The label has to give the size of the whole book, in questions and in pages, whatever number
    // is offered: six worksheets are 6 x 2 = 12 pages.
    if (asked) {
        QVERIFY2(question.contains(QStringLiteral("%1道题").arg(questions)), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("%1页").arg(missedPapers * 2)),
                 qPrintable(question));
    }
    // Cancelling gives no value at all, not an empty list.
    QCOMPARE(papers.has_value(), printed > 0);
    if (papers) {
        QCOMPARE(papers->size(), std::size_t(printed));
        // The latest misses first.
        QCOMPARE(
            papers->front().paper.questions[0].text,
            SeededPaper(ExamType::Length, 100u + unsigned(missedPapers - 1)).questions[0].text);
    }
}

void TestHistoryWindow::deletesOnlyAfterYes()
{
    HistoryStore store;
    QVERIFY(store.Open(m_data->filePath(QStringLiteral("del.sqlite"))));
    qint64 id = 0;
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Length, 2), {3}, Day(2)), &id));
    ExamEnvironment env; // records the boxes
    CHistoryWindow window(store, QStringLiteral("小明"));
    std::vector<QString> asked;
    bool answer = false;
    // Stands in for the yes/no box: it notes the text and returns the current value of answer,
    // false for no. It refers to local variables, so the previous handler must be put back before
    // they go out of scope.
    const QuestionBoxHandler previous = SetQuestionBoxHandler([&](const MessageBoxRequest& r) {
        asked.push_back(r.text);
        return answer;
    });
    QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
    QCOMPARE(asked.size(), 1u);
    QVERIFY(asked[0].contains(QStringLiteral("小明")));
    QCOMPARE(store.PaperRows(QStringLiteral("小明")).size(), 1u);
    answer = true;
    QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
    QCOMPARE(asked.size(), 2u);
    // After a yes the pupil's papers and mistakes book are both gone from the store, and the open
    // window's table is emptied along with them.
    QCOMPARE(store.PaperRows(QStringLiteral("小明")).size(), 0u);
    QCOMPARE(store.BookCount(QStringLiteral("小明")), 0);
    QCOMPARE(window.table()->model()->rowCount(), 0);
    SetQuestionBoxHandler(previous);
}

void TestHistoryWindow::deletesOneRecordAndTellsABlankPaper()
{
    HistoryStore store;
    QVERIFY(store.Open(m_data->filePath(QStringLiteral("one.sqlite"))));
    qint64 id = 0;
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Length, 1), {3}, Day(1)), &id));
    // Handed in untouched (a blank typed is no answer either): kept, yet no score of 0.
    HandIn blank = MadeHandIn(SeededPaper(ExamType::Length, 2), EveryQuestion(), Day(2));
    // Null strings stay null and only the others become a full-width space. The loop thus changes
    // what was typed without adding answers in places that had none.
    for (auto& boxes : blank.typed)
        for (QString& typed : boxes)
            typed = typed.isNull() ? typed : QStringLiteral("　");
    // The marking was made for the old answers, so it is worked out again before recording.
    // Otherwise the record would hold answers and marks that do not belong together.
    blank.marking = MarkPaper(blank.paper, blank.typed);
    QVERIFY(store.Record(blank, &id));
    QVERIFY(store.Record(MadeHandIn(SeededPaper(ExamType::Length, 3), {}, Day(3)), &id));
    // One box typed, however wrong, is a real score.
    HandIn oneTyped = MadeHandIn(SeededPaper(ExamType::Length, 4), EveryQuestion(), Day(4));
    for (auto& boxes : oneTyped.typed)
        for (QString& typed : boxes)
            typed = typed.isNull() ? typed : QStringLiteral("");
    // One box with a character in it is enough to make this an answered paper. It scores 0 like
    // the blank one, but is listed as "0" and not as "空白".
    oneTyped.typed[7][0] = QStringLiteral("x");
    oneTyped.marking = MarkPaper(oneTyped.paper, oneTyped.typed);
    QVERIFY(store.Record(oneTyped, &id));

    ExamEnvironment env; // records the boxes
    CHistoryWindow window(store, QStringLiteral("小明"));
    const auto column = [&](int c) {
        QStringList cells;
        for (int row = 0; row < window.table()->model()->rowCount(); ++row)
            cells << window.table()->model()->index(row, c).data().toString();
        return cells;
    };
    // Collects the heights of the points from all lines. The papers here are of one kind, so they
    // lie on one line in order of time.
    const auto chart = [&] {
        QList<qreal> scores;
        for (QAbstractSeries* s : window.scoreChart()->series())
            for (const QPointF& p : static_cast<QLineSeries*>(s)->points())
                scores << p.y();
        return scores;
    };
    QCOMPARE(column(2), QStringList({QStringLiteral("95"), QStringLiteral("空白"),
                                     QStringLiteral("100"), QStringLiteral("0")}));
    // Four rows in the table but three points in the chart: the blank paper is listed and not
    // drawn.
    QCOMPARE(chart(), QList<qreal>({95, 100, 0}));

    std::vector<QString> asked;
    bool answer = false;
    const QuestionBoxHandler previous = SetQuestionBoxHandler([&](const MessageBoxRequest& r) {
        asked.push_back(r.text);
        return answer;
    });
    // The Delete key on the third row, 否: nothing goes.
    window.show();
    window.activateWindow();
    // Key presses need an active window with the focus on the table, so the test waits before it
    // selects a row. Row 2 is the paper with 100.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.table()->setFocus();
    window.table()->selectRow(2);
    QTest::keyClick(window.table(), Qt::Key_Delete);
    QCOMPARE(asked.size(), 1u);
    const QString date = window.table()->model()->index(2, 0).data().toString();
    QVERIFY2(asked[0].contains(date), qPrintable(asked[0])); // says which record
    QCOMPARE(column(2).size(), 4);
    // Its context menu's item, 是: that row alone goes, the book stays.
    answer = true;
    // Read before the deletion for comparison. The paper about to go had no misses, and the
    // question missed on day 1 has to stay in the book.
    const int book = store.BookCount(QStringLiteral("小明"));
    QCOMPARE(window.table()->actions().size(), 1);
    // The table's single action is triggered directly, without opening the menu. It works on the
    // row still selected from the refused deletion.
    window.table()->actions().front()->trigger();
    QCOMPARE(asked.size(), 2u);
    QCOMPARE(column(2),
             QStringList({QStringLiteral("95"), QStringLiteral("空白"), QStringLiteral("0")}));
    // The 100 leaves the chart too, without the window being opened again.
    QCOMPARE(chart(), QList<qreal>({95, 0}));
    QCOMPARE(store.PaperRows(QStringLiteral("小明")).size(), 3u);
    QCOMPARE(store.BookCount(QStringLiteral("小明")), book);
    SetQuestionBoxHandler(previous);
}

void TestHistoryWindow::pupilNameIsKeptApartFromSetIni()
{
    FrameFixture f;
    QVERIFY(f.active());
    f.env.settings.isTimer = 0;
    QCOMPARE(CurrentPupil(), ComputerUserName());
    // Taken before the name is set. The same snapshot afterwards proves that the setting went to
    // the user's config folder and left the program's folder alone.
    const auto programFolder = snapshot(f.env.folder());
    QCOMPARE(f.frame.windowTitle(), QStringLiteral("Quorvale"));
    // The spaces around the name are typed on purpose: they must be gone from the stored name and
    // from the title bar.
    SetPupilNameThroughDialog(f, QStringLiteral("  王小明 "));
    QCOMPARE(CurrentPupil(), QStringLiteral("王小明"));
    QCOMPARE(f.frame.windowTitle(), QStringLiteral("Quorvale — 王小明")); // in the title bar
    QVERIFY(QFile::exists(m_data->filePath(QStringLiteral("config/quorvale/pupil.ini"))));
    QCOMPARE(snapshot(f.env.folder()), programFolder); // no set.ini written

    ProgramRandom().Seed(2);
    f.view().DealExam(ExamType::Weight);
    f.view().HandIn();
    // The paper is filed under the name that was set, and the account's name does not appear as a
    // second pupil.
    QCOMPARE(StoreOf(f).Pupils(), QStringList{QStringLiteral("王小明")});
    // An empty name takes the setting back, after which the account's name counts again.
    StorePupilName(QString());
    QCOMPARE(CurrentPupil(), ComputerUserName());
}

void TestHistoryWindow::windowFollowsThePupilAndEachHandIn()
{
    FrameFixture f;
    QVERIFY(f.active());
    f.env.settings.isTimer = 0;
    ProgramRandom().Seed(4);
    f.view().DealExam(ExamType::Area);
    f.view().HandIn();
    CHistoryWindow* window = f.frame.history()->ShowRecords();
    QVERIFY(window != nullptr);
    QCOMPARE(window->rowCount(), 1);

    // The name set while the window is open: the window shows that pupil, in its box.
    SetPupilNameThroughDialog(f, QStringLiteral("王小明"));
    QCOMPARE(window->pupil(), QStringLiteral("王小明"));
    QCOMPARE(window->pupilBox()->currentText(), QStringLiteral("王小明"));
    // The paper handed in before belongs to the account's name, so the newly named pupil starts
    // with no rows.
    QCOMPARE(window->rowCount(), 0);

    // A hand-in shows at once, without opening the window again.
    f.view().DealExam(ExamType::Weight);
    AnswerAllBut(f.view(), {2});
    f.view().HandIn();
    QCOMPARE(window->rowCount(), 1);
    QCOMPARE(window->table()->model()->index(0, 2).data().toString(), QStringLiteral("95"));
    QVERIFY(window->deleteButton()->isEnabled());
    StorePupilName(QString());
}

void TestHistoryWindow::aPipeForPupilIniHoldsNothingUp()
{
    const QString folder = m_data->filePath(QStringLiteral("config/quorvale"));
    QVERIFY(QDir().mkpath(folder));
    const QString ini = folder + QStringLiteral("/pupil.ini");
    // Opening a named pipe for reading normally blocks until someone opens it for writing. Nobody
    // does here, so code that simply opened pupil.ini would hang the test.
    QVERIFY(::mkfifo(QFile::encodeName(ini).constData(), 0600) == 0);
    // Each of these would wait for a writer on the pipe for ever.
    QCOMPARE(StoredPupilName(), QString());
    QCOMPARE(CurrentPupil(), ComputerUserName());
    StorePupilName(QStringLiteral("王小明"));
    // Storing a name must neither write into the pipe nor replace it with a regular file.
    QVERIFY(!QFileInfo(ini).isFile()); // left as it was
    FrameFixture f;
    QVERIFY(f.active());
    f.env.settings.isTimer = 0;
    ProgramRandom().Seed(5);
    f.view().DealExam(ExamType::Currency);
    f.view().HandIn();
    // With the setting unreadable the hand-in is still recorded, under the account's name.
    QCOMPARE(StoreOf(f).PaperRows(ComputerUserName()).size(), 1u);
}

void TestHistoryWindow::aLongNameKeepsTheDialogOnScreen()
{
    // The same huge name is both an entry in the list and the current text, so neither may stretch
    // the dialog.
    const QString huge(10000, u'明');
    CPupilNameDlg dialog({huge, QStringLiteral("小红")}, huge, QStringLiteral("pupil"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY2(dialog.width() < 640, qPrintable(QString::number(dialog.width())));
    // The OK button has to lie wholly inside the dialog, or the name could not be confirmed with
    // the mouse.
    QVERIFY(dialog.rect().contains(dialog.okButton()->geometry()));
    QVERIFY(dialog.width() <= screen.width());
    // Typing goes no further than the limit.
    dialog.nameBox()->lineEdit()->clear();
    // Ten characters more than allowed are typed into the emptied box; the surplus must be dropped
    // while typing, so the name ends at exactly the limit.
    QTest::keyClicks(dialog.nameBox()->lineEdit(), QString(kMaxPupilNameLength + 10, u'a'));
    QCOMPARE(dialog.name().size(), kMaxPupilNameLength);
}

// Supplies main() and the application object the widgets need. The class with Q_OBJECT is defined
// in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
