/*
 * Works out the numbers, labels and pens a progress chart needs, and builds its legend. Times
 * travel as milliseconds since the epoch and become local dates only for placing and naming ticks.
 * A range from ChartTimeRange can go straight into ChartTimeTicks, which tries steps from fine to
 * coarse until one gives few enough ticks. The functions keep no state between calls; only
 * KindLegend does, in its rows.
 */
#include "dialogs/ProgressChart.h"

#include "history/HistoryStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {
constexpr qint64 kMinute = 60 * 1000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

enum class TickUnit
{
    Minutes,
    Days,
    Months
};

struct Step
{
    TickUnit unit;
    int size; // minutes, days (7, 14: weeks from Monday) or months (12 and more: years)
};

// Finest first: ChartTimeTicks takes the first step that fits, so the order matters. Each minute
// step divides a day, so ticks counted from one midnight meet the next; each month step divides a
// year or is whole years.
constexpr std::array kSteps{
    Step{TickUnit::Minutes, 10},  Step{TickUnit::Minutes, 15},  Step{TickUnit::Minutes, 30},
    Step{TickUnit::Minutes, 60},  Step{TickUnit::Minutes, 120}, Step{TickUnit::Minutes, 180},
    Step{TickUnit::Minutes, 360}, Step{TickUnit::Minutes, 720}, Step{TickUnit::Days, 1},
    Step{TickUnit::Days, 2},      Step{TickUnit::Days, 7},      Step{TickUnit::Days, 14},
    Step{TickUnit::Months, 1},    Step{TickUnit::Months, 2},    Step{TickUnit::Months, 3},
    Step{TickUnit::Months, 6},    Step{TickUnit::Months, 12},   Step{TickUnit::Months, 24},
    Step{TickUnit::Months, 60},   Step{TickUnit::Months, 120},  Step{TickUnit::Months, 600}};

QDateTime Local(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms);
}

// Midnight is named by its date, so hour ticks that run past it show where the new day begins.
QString TickLabel(const QDateTime& at, Step step)
{
    if (step.unit == TickUnit::Minutes)
        return at.time() == QTime(0, 0) ? at.toString(QStringLiteral("M月d日"))
                                        : at.toString(QStringLiteral("HH:mm"));
    if (step.unit == TickUnit::Days)
        return at.toString(QStringLiteral("M月d日"));
    // A year's first month is named by its year.
    if (step.size >= 12 || at.date().month() == 1)
        return at.toString(QStringLiteral("yyyy年"));
    return at.toString(QStringLiteral("M月"));
}

// The local times of the step's ticks in (from, to] (the chart draws no label on the
// axis's very start); none when there would be more than maxTicks.
std::optional<std::vector<QDateTime>> TickTimes(qint64 from, qint64 to, Step step, int maxTicks)
{
    std::vector<QDateTime> times;
    const QDateTime start = Local(from);
    QDateTime at;
    if (step.unit == TickUnit::Minutes) {
        // Counted from each local midnight, so the ticks stay on the hour.
        for (QDate day = start.date(); day <= Local(to).date(); day = day.addDays(1)) {
            const QDateTime midnight = day.startOfDay();
            // Ends at the next local midnight, not 24 hours on: a day on which the clocks change
            // may be 23 or 25 hours long.
            for (qint64 t = midnight.toMSecsSinceEpoch();
                 t < day.addDays(1).startOfDay().toMSecsSinceEpoch(); t += step.size * kMinute) {
                if (t <= from || t > to)
                    continue;
                times.push_back(Local(t));
                // Giving up here tells the caller to try a coarser step, and saves listing the
                // rest.
                if (static_cast<int>(times.size()) > maxTicks)
                    return std::nullopt;
            }
        }
        return times;
    }
    if (step.unit == TickUnit::Days) {
        QDate day = start.date();
        // Ticks sit on a fixed calendar grid, not at distances from the start, so they keep their
        // dates when the range moves. Weeks go back to Monday (a Wednesday is day 3, so 1 - 3 = -2
        // days); for 14 days the week's number modulo 2 then picks every other Monday.
        if (step.size % 7 == 0) {
            day = day.addDays(1 - day.dayOfWeek());
            day = day.addDays(-(day.toJulianDay() / 7 % (step.size / 7)) * 7);
        } else {
            day = day.addDays(-(day.toJulianDay() % step.size));
        }
        at = day.startOfDay();
    } else {
        const QDate first = start.date();
        // Months counted from year 0, rounded down to the step. May 2026 with a step of 3: 2026 *
        // 12 + 4 = 24316, down to 24315, which is month index 3 of 2026: April.
        const int month = (first.year() * 12 + first.month() - 1) / step.size * step.size;
        at = QDate(month / 12, month % 12 + 1, 1).startOfDay();
    }
    // Each tick is taken anew from its date, so a clock change cannot push later ticks off
    // midnight. The first may lie before the range and is skipped.
    for (; at.toMSecsSinceEpoch() <= to; at = step.unit == TickUnit::Days
                                                  ? at.date().addDays(step.size).startOfDay()
                                                  : at.date().addMonths(step.size).startOfDay()) {
        if (at.toMSecsSinceEpoch() <= from)
            continue;
        times.push_back(at);
        if (static_cast<int>(times.size()) > maxTicks)
            return std::nullopt;
    }
    return times;
}

QString YearsTitle(const QDateTime& from, const QDateTime& to)
{
    if (from.date().year() == to.date().year())
        return QStringLiteral("%1年").arg(from.date().year());
    return QStringLiteral("%1—%2年").arg(from.date().year()).arg(to.date().year());
}
} // namespace

QColor KindColour(int kind)
{
    // Okabe and Ito's colours, then a grey that no hue is mistaken for, then Tol's wine;
    // Qt's own theme gives two kinds the same blue.
    static const std::array<QColor, 9> palette{
        QColor(0, 114, 178),   QColor(213, 94, 0),    QColor(0, 158, 115),
        QColor(204, 121, 167), QColor(230, 159, 0),   QColor(0, 0, 0),
        QColor(86, 180, 233),  QColor(136, 136, 136), QColor(136, 34, 85)};
    // Kinds past the palette start it again: 9 has the colour of 0.
    return palette[static_cast<std::size_t>(kind) % palette.size()];
}

QPen KindPen(int kind)
{
    QPen pen(KindColour(kind), 2);
    // Dash lengths count in pen widths: at width 2, 6 on and 4 off, before the line caps lengthen
    // the dashes.
    if (kind == kDrillKind)
        pen.setDashPattern({3, 2}); // short dashes: a gap shows even between close points
    return pen;
}

std::pair<qint64, qint64> ChartTimeRange(std::optional<std::pair<qint64, qint64>> records,
                                         const QDateTime& now)
{
    if (!records) {
        const QDate monday = now.date().addDays(1 - now.date().dayOfWeek());
        return {monday.startOfDay().toMSecsSinceEpoch(),
                monday.addDays(7).startOfDay().toMSecsSinceEpoch()};
    }
    const auto [first, last] = *records;
    // A twentieth of the span on each side, but at least an hour: 20 days of records get one day,
    // and anything under 20 hours gets the hour.
    const qint64 margin = std::max<qint64>((last - first) / 20, kHour);
    return {first - margin, last + margin};
}

TimeTicks ChartTimeTicks(qint64 from, qint64 to, int maxTicks)
{
    // With 0 or less, even a step giving a single tick would be refused.
    maxTicks = std::max(maxTicks, 1);
    for (const Step step : kSteps) {
        // Hours read alone only within one day's length.
        if (step.unit == TickUnit::Minutes && to - from >= kDay)
            continue;
        const std::optional<std::vector<QDateTime>> times = TickTimes(from, to, step, maxTicks);
        if (!times)
            continue;
        TimeTicks result;
        QSet<QString> seen;
        // Month names repeat once the ticks pass a year: from February 2025 to March 2026, "2月"
        // comes twice.
        bool repeated = false;
        for (const QDateTime& at : *times) {
            const QString label = TickLabel(at, step);
            repeated = repeated || seen.contains(label);
            seen.insert(label);
            result.ticks.push_back({at.toMSecsSinceEpoch(), label});
        }
        // More than a year of months: every label says its year.
        if (repeated)
            for (TimeTick& tick : result.ticks)
                tick.label = Local(tick.at).toString(QStringLiteral("yy年M月"));
        // The title supplies what the labels lack: the day for hours, the year for days and
        // months. Labels that already carry the year leave it empty.
        if (step.unit == TickUnit::Minutes)
            result.title = Local(from).toString(QStringLiteral("yyyy年M月d日"));
        else if (!(step.unit == TickUnit::Months && step.size >= 12) && !repeated)
            result.title = YearsTitle(Local(from), Local(to));
        return result;
    }
    // Reached only when even the coarsest step gives too many ticks; the axis then has neither
    // ticks nor title.
    return {};
}

// Takes the first step that needs at most five intervals, rounding the top up to a whole step. For
// 23, steps 1 and 2 need 23 and 12 intervals, step 5 needs (23 + 4) / 5 = 5: top 25 with 6 ticks,
// counting the one at 0.
CountScale ChartCountScale(int largest)
{
    constexpr int kMostTicks = 6;
    // At least 0 to 5: an empty book is not drawn as 0 to 1 in fractions.
    largest = std::max(largest, kMostTicks - 1);
    for (int step = 1;; step *= 10)
        for (const int size : {step, 2 * step, 5 * step}) {
            const int intervals = (largest + size - 1) / size;
            if (intervals < kMostTicks)
                return {intervals * size, intervals + 1};
        }
}

KindLegend::KindLegend(QWidget* parent) : QWidget(parent)
{
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    // The stretch stays last and takes the spare height, keeping the rows together at the top.
    m_rows->addStretch(1);
}

// Rebuilds every row. Deleting a row also deletes the labels inside it and takes it out of the
// layout, so label pointers got from nameLabels() earlier must not be used after this call.
void KindLegend::SetEntries(const std::vector<std::pair<QString, QPen>>& entries)
{
    for (QWidget* entry : m_entries)
        delete entry;
    m_entries.clear();
    m_names.clear();
    for (const auto& [name, pen] : entries) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // The line as the chart draws it, with its point.
        // Long enough for a dashed line to show its gaps beside the point.
        QPixmap swatch(30, 12);
        // A new pixmap's content is undefined until filled.
        swatch.fill(Qt::transparent);
        QPainter painter(&swatch);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.drawLine(1, 6, 29, 6);
        // A solid pen of the same width, or a dashed kind's point would get a broken outline.
        painter.setPen(QPen(pen.color(), pen.widthF()));
        painter.setBrush(pen.color());
        painter.drawEllipse(QPointF(15, 6), 3, 3);
        // The painter must let go of the pixmap before the label takes it.
        painter.end();
        auto* mark = new QLabel(row);
        mark->setPixmap(swatch);
        auto* label = new QLabel(name, row);
        layout->addWidget(mark);
        layout->addWidget(label, 1);
        // The number of rows so far is the index of the stretch, so each row goes in just above it
        // and the given order is kept.
        m_rows->insertWidget(static_cast<int>(m_entries.size()), row);
        m_entries.push_back(row);
        m_names.push_back(label);
    }
}
