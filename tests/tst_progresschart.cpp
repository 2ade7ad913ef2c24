/*
 * Checks a progress window's charts at two levels: first the free functions that pick colours,
 * date ticks, time ranges and count scales, then whole windows built over a history store on disk.
 * The pure checks feed fixed local times and numbers and compare exact results. The window checks
 * record papers in a store, construct the window over it, and read series, axes and legend back
 * through Qt's own chart classes. A fresh temporary directory is made before each test function
 * and each data row, so no history carries over from one to the next.
 */
#include "HistoryTestSupport.h"
#include "dialogs/CHistoryWindow.h"
#include "dialogs/ProgressChart.h"
#include "history/WeekSummary.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

namespace {
// Takes the time in the machine's own zone, so midnight here is local midnight and the expected
// ticks hold wherever the test runs. LocalMs(2024, 6, 3, 9, 30) is half past nine on 3 June by the
// local clock.
qint64 LocalMs(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// Gives null both when the chart has no horizontal axis and when its first one is of another type.
QCategoryAxis* TimeAxisOf(const QChart* chart)
{
    const auto axes = chart->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis*>(axes.front());
}

QValueAxis* ValueAxisOf(const QChart* chart)
{
    const auto axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
}

// A QChart is a graphics item and not a widget, so its on-screen size has to come from the
// QChartView that shows it. The search goes through the application's widgets until a view holds
// this chart, and gives null if none does.
QWidget* ViewOf(const QChart* chart)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* view = qobject_cast<QChartView*>(w); view != nullptr && view->chart() == chart)
            return view;
    return nullptr;
}
} // namespace

using Labels = QStringList;
using Ms = std::vector<qint64>;

class TestProgressChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and, for data-driven ones, before each row.
    // Replacing the pointer deletes the previous directory with its databases, and the variable
    // moves the user data path into the new one, away from the real user's data.
    void init()
    {
        m_data = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", m_data->filePath(QStringLiteral("data")).toUtf8());
    }

    // Nine kinds, nine colours; the eight of before keep theirs, and only the drill's line,
    // whose scores are of another sort, is dashed.
    void everyKindItsOwnColour()
    {
        // The index is the kind, so the order matters as much as the values.
        const std::vector<QRgb> before{qRgb(0, 114, 178),   qRgb(213, 94, 0),   qRgb(0, 158, 115),
                                       qRgb(204, 121, 167), qRgb(230, 159, 0),  qRgb(0, 0, 0),
                                       qRgb(86, 180, 233),  qRgb(136, 136, 136)};
        QSet<QRgb> colours;
        for (int kind = 0; kind < kKindsNamed; ++kind) {
            colours << KindColour(kind).rgb();
            // Kinds past the end of the list have no fixed colour to match; they still take part
            // in the uniqueness check below.
            if (kind < static_cast<int>(before.size()))
                QCOMPARE(KindColour(kind).rgb(), before[std::size_t(kind)]);
            QCOMPARE(KindPen(kind).color(), KindColour(kind));
            // Compares two truths, so it fails both for a drill line that is solid and for another
            // kind's line that is not.
            QCOMPARE(KindPen(kind).style() == Qt::SolidLine, kind != kDrillKind);
        }
        // A set keeps equal colours once, so two kinds sharing a colour would leave it smaller
        // than the number of kinds.
        QCOMPARE(colours.size(), kKindsNamed);
        QVERIFY(!colours.contains(qRgb(255, 255, 255))); // never the chart's background
    }

    void datesFollowTheSpan_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<int>("maxTicks");
        QTest::addColumn<Labels>("labels");
        QTest::addColumn<Ms>("at");
        QTest::addColumn<QString>("title");
        // The start, 08:50, is no round half hour, so the first tick waits until 09:00, while the
        // end, 11:00, is one and gets its tick. Quarter hours would give nine ticks, over the
        // limit of six.
        QTest::newRow("a morning: half hours")
            << LocalMs(2024, 6, 3, 8, 50) << LocalMs(2024, 6, 3, 11, 0) << 6
            << Labels{QStringLiteral("09:00"), QStringLiteral("09:30"), QStringLiteral("10:00"),
                      QStringLiteral("10:30"), QStringLiteral("11:00")}
            << Ms{LocalMs(2024, 6, 3, 9), LocalMs(2024, 6, 3, 9, 30), LocalMs(2024, 6, 3, 10),
                  LocalMs(2024, 6, 3, 10, 30), LocalMs(2024, 6, 3, 11)}
            << QStringLiteral("2024年6月3日");
        // Half hours from 22:30 to 01:30 would make seven ticks where five are allowed, so whole
        // hours are used. The title keeps the date of the start, as midnight's own label shows the
        // change of day.
        QTest::newRow("past midnight: hours, the new day by its date")
            << LocalMs(2024, 6, 3, 22, 10) << LocalMs(2024, 6, 4, 1, 50) << 5
            << Labels{QStringLiteral("23:00"), QStringLiteral("6月4日"), QStringLiteral("01:00")}
            << Ms{LocalMs(2024, 6, 3, 23), LocalMs(2024, 6, 4), LocalMs(2024, 6, 4, 1)}
            << QStringLiteral("2024年6月3日");
        // 1 June 2024 is a Saturday, so the first tick comes two days into the span, not at its
        // start.
        QTest::newRow("three weeks: Mondays")
            << LocalMs(2024, 6, 1) << LocalMs(2024, 6, 22) << 6
            << Labels{QStringLiteral("6月3日"), QStringLiteral("6月10日"),
                      QStringLiteral("6月17日")}
            << Ms{LocalMs(2024, 6, 3), LocalMs(2024, 6, 10), LocalMs(2024, 6, 17)}
            << QStringLiteral("2024年");
        // The span holds five Mondays, 3 June to 1 July, and only three ticks are allowed. The
        // fortnights fall on 10 and 24 June, so they are not counted from the first Monday in the
        // span.
        QTest::newRow("five weeks in little room: fortnights")
            << LocalMs(2024, 6, 1) << LocalMs(2024, 7, 6) << 3
            << Labels{QStringLiteral("6月10日"), QStringLiteral("6月24日")}
            << Ms{LocalMs(2024, 6, 10), LocalMs(2024, 6, 24)} << QStringLiteral("2024年");
        // Twelve month starts lie in the span; every second one gives six, just the limit. They
        // are the odd months, which brings January in.
        QTest::newRow("a year: months, January by its year")
            << LocalMs(2024, 2, 20) << LocalMs(2025, 2, 28) << 6
            << Labels{QStringLiteral("3月"), QStringLiteral("5月"),  QStringLiteral("7月"),
                      QStringLiteral("9月"), QStringLiteral("11月"), QStringLiteral("2025年")}
            << Ms{LocalMs(2024, 3, 1), LocalMs(2024, 5, 1),  LocalMs(2024, 7, 1),
                  LocalMs(2024, 9, 1), LocalMs(2024, 11, 1), LocalMs(2025, 1, 1)}
            << QStringLiteral("2024—2025年");
        // Quarters would give eight ticks, so the step is half a year, from July 2023 to January
        // 2025.
        QTest::newRow("two years: months with their years")
            << LocalMs(2023, 1, 15) << LocalMs(2025, 1, 10) << 6
            << Labels{QStringLiteral("23年7月"), QStringLiteral("24年1月"),
                      QStringLiteral("24年7月"), QStringLiteral("25年1月")}
            << Ms{LocalMs(2023, 7, 1), LocalMs(2024, 1, 1), LocalMs(2024, 7, 1),
                  LocalMs(2025, 1, 1)}
            << QString();
    }
    void datesFollowTheSpan()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(int, maxTicks);
        QFETCH(Labels, labels);
        QFETCH(Ms, at);
        QFETCH(QString, title);
        const TimeTicks ticks = ChartTimeTicks(from, to, maxTicks);
        QStringList gotLabels;
        Ms gotAt;
        // Splits the ticks into two parallel lists, so that a missing, extra or misplaced tick
        // fails the comparison of the whole.
        for (const TimeTick& tick : ticks.ticks) {
            gotLabels << tick.label;
            gotAt.push_back(tick.at);
        }
        QCOMPARE(gotLabels, labels);
        QVERIFY(gotAt == at);
        QCOMPARE(ticks.title, title);
    }

    void aLonePointAndNoneGetARange()
    {
        const qint64 t = LocalMs(2024, 6, 5, 10);
        // A single point at 10:00 gets an hour on either side, 09:00 to 11:00, since a range of no
        // width could not be drawn. The present time plays no part here, so an invalid one is
        // passed.
        QCOMPARE(ChartTimeRange(std::pair(t, t), QDateTime()),
                 std::pair(t - 3600 * 1000, t + 3600 * 1000));
        // Nothing to show: the week of now, Monday to Monday.
        const QDateTime wednesday(QDate(2024, 6, 5), QTime(15, 0));
        QCOMPARE(ChartTimeRange(std::nullopt, wednesday),
                 std::pair(LocalMs(2024, 6, 3), LocalMs(2024, 6, 10)));
    }

    void countsHaveWholeNumberTicks_data()
    {
        QTest::addColumn<int>("largest");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("tickCount");
        QTest::newRow("an empty book") << 0 << 5 << 6;
        QTest::newRow("two questions") << 2 << 5 << 6;
        QTest::newRow("eight") << 8 << 8 << 5;
        QTest::newRow("twenty-three") << 23 << 25 << 6;
        QTest::newRow("a huge book") << 1149 << 1500 << 4;
    }
    // The step between ticks is top / (tickCount - 1): 8 over four gaps steps by 2, 25 over five
    // by 5, 1500 over three by 500. An empty book still gets 0 to 5, so the axis never has zero
    // height.
    void countsHaveWholeNumberTicks()
    {
        QFETCH(int, largest);
        QFETCH(int, top);
        QFETCH(int, tickCount);
        const CountScale scale = ChartCountScale(largest);
        QCOMPARE(scale.top, top);
        QCOMPARE(scale.tickCount, tickCount);
    }

    // The window's charts from a history: a line per kind in its colour, both charts over
    // the same span, dates and counts that read as whole labels.
    void chartsFollowTheHistory_data()
    {
        QTest::addColumn<QString>("history");
        QTest::newRow("one day of use") << QStringLiteral("day");
        QTest::newRow("a year") << QStringLiteral("year");
        QTest::newRow("emptied") << QStringLiteral("emptied");
    }
    void chartsFollowTheHistory()
    {
        QFETCH(QString, history);
        HistoryStore store;
        QVERIFY(store.Open(m_data->filePath(QStringLiteral("chart.sqlite"))));
        qint64 id = 0;
        std::vector<std::pair<ExamType, QDateTime>> papers;
        // Papers are listed oldest first in both branches, which lets front() and back() stand for
        // the ends of the span below. The emptied row takes the twelve monthly papers too, and
        // loses them after recording.
        if (history == u"day")
            papers = {{ExamType::Currency, Day(4, 9)},
                      {ExamType::Length, Day(4, 10)},
                      {ExamType::Currency, Day(4, 11)}};
        else
            for (int month = 0; month < 12; ++month)
                papers.emplace_back(month % 2 == 0 ? ExamType::Currency : ExamType::Length,
                                    Day(4).addMonths(month - 11));
        unsigned seed = 1;
        for (const auto& [type, at] : papers)
            QVERIFY(store.Record(MadeHandIn(SeededPaper(type, seed++), {1}, at), &id));
        if (history == u"emptied")
            QVERIFY(store.DeletePupil(QStringLiteral("小明")));

        // The charts are read right after construction, with no show() and no event loop, so the
        // constructor itself must have filled them. The store is declared earlier and so outlives
        // the window.
        CHistoryWindow window(store, QStringLiteral("小明"));
        const QList<QAbstractSeries*> lines = window.scoreChart()->series();
        if (history == u"emptied") {
            QVERIFY(lines.isEmpty());
        } else {
            // Only two kinds have papers, and a kind without any gets no line.
            QCOMPARE(lines.size(), 2);
            for (QAbstractSeries* s : lines) {
                const auto* line = qobject_cast<QLineSeries*>(s);
                // The kind is found by the line's name, so the order of the series does not
                // matter.
                const int kind = line->name() == PaperKindName(0) ? 0 : 1;
                QCOMPARE(line->pen().color(), KindColour(kind));
                // The day has kind 0 at 9 and 11 and the other kind once at 10; the year's twelve
                // papers alternate, six to each.
                QCOMPARE(line->count(), history == u"day" ? (kind == 0 ? 2 : 1) : 6);
            }
        }

        const qreal first = papers.empty() ? 0 : qreal(papers.front().second.toMSecsSinceEpoch());
        const qreal last = papers.empty() ? 0 : qreal(papers.back().second.toMSecsSinceEpoch());
        const QCategoryAxis* scoreTime = TimeAxisOf(window.scoreChart());
        QVERIFY(scoreTime != nullptr);
        for (const QChart* chart : {window.scoreChart(), window.bookChart()}) {
            QCategoryAxis* time = TimeAxisOf(chart);
            QCOMPARE(time->min(), scoreTime->min());
            QCOMPARE(time->max(), scoreTime->max());
            const qreal span = time->max() - time->min();
            if (history == u"day") {
                // Strictly inside, so that no point sits on the edge of the plot.
                QVERIFY(time->min() < first && time->max() > last);
                QVERIFY(span < 86400e3); // the points spread over the width
            } else if (history == u"year") {
                QVERIFY(time->min() < first && time->max() > last);
                // The first and last papers are eleven months apart, about 335 days, so the
                // margins may add some two months at most.
                QVERIFY(span < 400 * 86400e3);
            } else {
                QCOMPARE(span, 7 * 86400e3);
                const qreal now = qreal(QDateTime::currentMSecsSinceEpoch());
                // The upper end is exclusive: the next Monday's midnight belongs to the following
                // week.
                QVERIFY(time->min() <= now && now < time->max());
            }
            // At least two dates, in order, inside the span, none twice.
            const QStringList labels = time->categoriesLabels();
            QVERIFY2(labels.size() >= 2, qPrintable(labels.join(u',')));
            QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
            // One millisecond before the axis starts, so a first tick exactly on its minimum
            // passes the strict comparison.
            qreal previous = time->min() - 1;
            for (const QString& label : labels) {
                // The end of a category serves as the position of its tick.
                QVERIFY(time->endValue(label) > previous && time->endValue(label) <= time->max());
                previous = time->endValue(label);
                // A colon marks a clock time: the single day must be labelled with times only, the
                // longer spans with dates only.
                QCOMPARE(label.contains(u':'), history == u"day");
            }
            // Counts and scores step by whole numbers.
            const QValueAxis* value = ValueAxisOf(chart);
            // A count of n ticks bounds n - 1 gaps; the empty book's 0 to 5 with six ticks gives a
            // step of 1.
            const qreal step = (value->max() - value->min()) / (value->tickCount() - 1);
            QCOMPARE(value->min(), 0.0);
            QVERIFY(step >= 1 && step == std::floor(step));
        }
        // The score axis reaches 100 in every row, whatever was scored, even with no papers at
        // all.
        QCOMPARE(ValueAxisOf(window.scoreChart())->max(), 100.0);
        if (history == u"emptied")
            QCOMPARE(ValueAxisOf(window.bookChart())->max(), 5.0);
    }

    // Every name in the legend whole, at the usual size and squeezed; the charts take
    // their share of a larger window.
    void legendWholeAndChartsGrow()
    {
        HistoryStore store;
        QVERIFY(store.Open(m_data->filePath(QStringLiteral("legend.sqlite"))));
        QVERIFY(RecordEveryKind(store));
        CHistoryWindow window(store, QStringLiteral("小明"));
        window.show();
        // Widths and visibility are read below, and they mean something only once the window is
        // really on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The week summed up above the charts, the skills to practise named once drawn.
        const std::vector<ScorePoint> scores = store.ScorePoints(QStringLiteral("小明"));
        const QString summary = WeekSummary(scores, store.Mastery(QStringLiteral("小明")),
                                            QDateTime::currentDateTime());
        // Makes sure the history yields skills to practise; otherwise the comparison below could
        // pass without them.
        QVERIFY2(summary.contains(QStringLiteral("要多练")), qPrintable(summary));
        // The label may get its final text only after events have run, so this polls until it
        // matches or times out.
        QTRY_COMPARE(window.weekSummary()->text(), summary);
        // Run at two widths. Each label must be at least as wide as its text in its own font, or
        // the name would be cut.
        const auto checkWhole = [&window] {
            QStringList names;
            for (const QLabel* label : window.legend()->nameLabels()) {
                names << label->text();
                QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                         qPrintable(label->text()));
                QVERIFY(label->isVisible());
            }
            QStringList kinds;
            for (int kind = 0; kind < kKindsNamed; ++kind)
                kinds << PaperKindName(kind);
            // Compares whole lists, so the legend must name each kind once and in the order of the
            // kinds.
            QCOMPARE(names, kinds);
        };
        checkWhole();
        // Taken before any resizing, as the measure for the growth check at the end.
        const QSize usual = ViewOf(window.scoreChart())->size();
        // Squeezes the width alone to the least the layout asks for. A resize may take effect
        // late, hence the polling before the names are checked again.
        window.resize(window.minimumSizeHint().width(), window.height());
        QTRY_COMPARE(window.width(), window.minimumSizeHint().width());
        checkWhole();
        window.resize(1400, 1000);
        QTRY_COMPARE(window.size(), QSize(1400, 1000));
        const QSize large = ViewOf(window.scoreChart())->size();
        // Both directions must gain more than 100 pixels, so the added room cannot all go to the
        // other parts of the window.
        QVERIFY2(large.height() > usual.height() + 100 && large.width() > usual.width() + 100,
                 qPrintable(QStringLiteral("%1x%2").arg(large.width()).arg(large.height())));
    }

private:
    std::unique_ptr<QTemporaryDir> m_data;
};

// Supplies a main that creates the application object the widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestProgressChart)
#include "tst_progresschart.moc"
