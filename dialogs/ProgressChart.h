#pragma once

#include <QColor>
#include <QDateTime>
#include <QPen>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;

// The pieces of the history's progress chart that are worked out, not drawn.

// One colour per kind of paper (its storage key), from a palette whose colours stay
// apart for colour-blind readers.
QColor KindColour(int kind);
// The line a kind's scores are drawn with: its colour, dashed for the "口算练习", whose
// scores are of another sort, so that line reads apart without its colour too.
QPen KindPen(int kind);

// The span of time the chart shows, in ms since the epoch: the records' first to last
// with a margin (a lone point gets an hour each side); without records, the week of now.
std::pair<qint64, qint64> ChartTimeRange(std::optional<std::pair<qint64, qint64>> records,
                                         const QDateTime& now);

struct TimeTick
{
    qint64 at = 0; // ms since the epoch
    QString label;
};

// Ticks at whole hours, days or months of local time, as the span asks (hours within
// a day, days within weeks, months within a year), at most maxTicks of them and no two
// labels alike; the title names the day or the years the labels leave out.
struct TimeTicks
{
    std::vector<TimeTick> ticks;
    QString title;
};
TimeTicks ChartTimeTicks(qint64 from, qint64 to, int maxTicks);

// A count axis from 0 with a tick at every step of 1, 2, 5, 10, 20 …: whole numbers only.
struct CountScale
{
    int top = 0;
    int tickCount = 0;
};
CountScale ChartCountScale(int largest);

// The chart's legend beside it: a line in the kind's colour and its name, never
// shortened.
class KindLegend final : public QWidget
{
    Q_OBJECT

public:
    explicit KindLegend(QWidget* parent = nullptr);
    // The lines on show, each its name and pen, in the order given.
    void SetEntries(const std::vector<std::pair<QString, QPen>>& entries);
    // The label of each name.
    const std::vector<QLabel*>& nameLabels() const { return m_names; }

private:
    QVBoxLayout* m_rows = nullptr;
    std::vector<QWidget*> m_entries;
    std::vector<QLabel*> m_names;
};
