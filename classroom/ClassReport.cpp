#include "classroom/ClassReport.h"

#include "classroom/ClassroomServer.h"
#include "history/HistoryCsv.h"
#include "history/HistoryStore.h"
#include "history/Mastery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <array>

namespace {
// Subscribing, the name check and unsubscribing all use this one name, and the server has to
// notify on exactly the same one.
const QString kChannel = QStringLiteral("quorvale_hand_in");

// The class and the dates, bound the same way in every statement of the report.
void BindRange(QSqlQuery& q, const QString& className, const QDateTime& from, const QDateTime& to)
{
    // The dates travel as milliseconds since the epoch, which do not depend on a time zone. The
    // SQL divides them by 1000 as a double, so fractions survive: 1500 becomes 1.5 seconds.
    q.bindValue(QStringLiteral(":class"), className);
    q.bindValue(QStringLiteral(":from"), from.toMSecsSinceEpoch());
    q.bindValue(QStringLiteral(":to"), to.toMSecsSinceEpoch());
}

// The range includes :from and excludes :to, so a hand-in exactly at midnight between two
// adjoining ranges counts in the later one only.
const QString kInRange =
    QStringLiteral("h.class_name = CAST(:class AS text)"
                   " AND h.handed_in_at >= pg_catalog.to_timestamp(CAST(:from AS double precision)"
                   " / 1000)"
                   " AND h.handed_in_at < pg_catalog.to_timestamp(CAST(:to AS double precision)"
                   " / 1000)");

// Expects q prepared and bound. It writes error only when the statement fails, so a success leaves
// the caller's text alone.
bool Run(QSqlQuery& q, QString* error)
{
    if (q.exec())
        return true;
    *error = ErrorText(q.lastError());
    return false;
}

// The server groups by pupil and kind, and this folds those rows into one PupilRow per pupil while
// collecting the kinds that occur.
bool ReadPupils(QSqlDatabase& db, ClassReport& report, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Number 1 is a first hand-in, higher numbers are corrections. First hand-ins scoring 80 and
    // then 90 plus one correction give papers 2, average 85, latest 90 and corrections 1. A group
    // holding corrections alone still yields a row, and coalesce turns its missing average and
    // latest score into 0. The uid settles which score is the latest when two times are equal.
    q.prepare(QStringLiteral("SELECT h.pupil, h.kind, count(*) FILTER (WHERE h.number = 1),"
                             " coalesce(avg(h.score) FILTER (WHERE h.number = 1), 0),"
                             " coalesce((array_agg(h.score ORDER BY h.handed_in_at DESC, h.uid)"
                             "  FILTER (WHERE h.number = 1))[1], 0),"
                             " count(*) FILTER (WHERE h.number > 1),"
                             " extract(epoch FROM max(h.handed_in_at)) * 1000"
                             " FROM quorvale.hand_ins h WHERE ") +
              kInRange + QStringLiteral(" GROUP BY h.pupil, h.kind ORDER BY h.pupil, h.kind"));
    BindRange(q, report.className, report.from, report.to);
    if (!Run(q, error))
        return false;
    std::vector<bool> kindSeen;
    while (q.next()) {
        const QString pupil = q.value(0).toString();
        // This relies on the ORDER BY: all rows of a pupil come together, so comparing with the
        // last entry is enough. Without that order a pupil would appear several times.
        if (report.pupils.empty() || report.pupils.back().pupil != pupil)
            report.pupils.push_back({pupil, {}, 0, {}});
        PupilRow& row = report.pupils.back();
        const int kind = q.value(1).toInt();
        KindScores& scores = row.kinds[kind];
        scores.papers = q.value(2).toInt();
        scores.average = q.value(3).toDouble();
        scores.latest = q.value(4).toInt();
        scores.corrections = q.value(5).toInt();
        row.papers += scores.papers;
        // This time covers corrections too, so a pupil who only corrected papers within the dates
        // still has one. Rows come by kind and not by time, hence the comparison.
        const QDateTime last = QDateTime::fromMSecsSinceEpoch(q.value(6).toLongLong(), Qt::UTC);
        if (!row.lastSeen.isValid() || last > row.lastSeen)
            row.lastSeen = last;
        if (std::find(report.kinds.begin(), report.kinds.end(), kind) == report.kinds.end())
            report.kinds.push_back(kind);
    }
    // The papers' order of the menu, then the practice kinds, then any other key.
    std::sort(report.kinds.begin(), report.kinds.end());
    return true;
}

// The first hand-ins of the class's pupils seen within the dates, up to the range's end.
const QString kFirstsUpToEnd =
    QStringLiteral("h.class_name = CAST(:class AS text) AND h.number = 1"
                   " AND h.handed_in_at < pg_catalog.to_timestamp(CAST(:to AS double precision)"
                   " / 1000)");

// Each pupil's recent papers, newest first: the pupils seen within the dates, each with
// up to :recent of their first hand-ins.
QString RecentPapers()
{
    // A piece of a FROM clause that offers p.pupil, r.uid and r.handed_in_at to the statement
    // around it, which must bind :class, :from, :to and :recent. The lateral join applies the
    // limit to each pupil separately. The start date only picks the pupils; their papers may be
    // older than it.
    return QStringLiteral("(SELECT DISTINCT h.pupil FROM quorvale.hand_ins h WHERE ") + kInRange +
           QStringLiteral(") AS p CROSS JOIN LATERAL (SELECT h.uid, h.handed_in_at"
                          " FROM quorvale.hand_ins h WHERE ") +
           kFirstsUpToEnd +
           QStringLiteral(" AND h.pupil = p.pupil ORDER BY h.handed_in_at DESC, h.uid DESC"
                          " LIMIT CAST(:recent AS int)) AS r");
}

// Right and wrong of one pupil's answers of one skill, oldest first ("1" right).
using Marks = std::map<std::pair<QString, QString>, QString>;

// Expects the columns pupil, skill and a string of marks, oldest first. It can run more than once
// on the same map, provided each later call brings older answers than the one before.
bool ReadMarks(QSqlQuery& q, Marks& marks, QString* error)
{
    if (!Run(q, error))
        return false;
    while (q.next()) {
        QString& m = marks[{q.value(0).toString(), q.value(1).toString()}];
        // Older marks go in front so that the string stays oldest first: "101" from the recent
        // papers and "00" from older ones make "00101".
        m = q.value(2).toString() + m;
    }
    return true;
}

// Each pupil's standing with each skill, by the mastery rule on the skill's marks.
void CountSkills(const Marks& marks, ClassReport& report)
{
    std::map<QString, SkillCount> bySkill;
    for (const auto& [key, all] : marks) {
        if (all.isEmpty())
            continue; // first answered after the range's end
        const QString& skill = key.second;
        // Oldest first; the rule looks at the latest few only.
        const QString latest = all.right(kMasteryWindow);
        std::array<bool, kMasteryWindow> right{};
        const auto count = static_cast<std::size_t>(latest.size());
        for (std::size_t i = 0; i < count; ++i)
            right[i] = latest[static_cast<qsizetype>(i)] == u'1';
        SkillCount& c = bySkill[skill];
        c.skill = skill;
        if (JudgeMastery(std::span<const bool>(right.data(), count)) == MasteryState::Mastered)
            ++c.mastered;
        else
            ++c.practising;
    }
    // The skills' own order, as the pupil's mastery tab lists them.
    for (const SkillInfo& info : SkillList()) {
        const auto it = bySkill.find(info.name);
        if (it != bySkill.end()) {
            report.skills.push_back(it->second);
            bySkill.erase(it);
        }
    }
    for (const auto& [name, c] : bySkill)
        report.skills.push_back(c);
}

bool ReadMastery(QSqlDatabase& db, ClassReport& report, int recentPapers, QString* error)
{
    // The rule looks at a skill's latest few answers only. Sorting a class's every answer
    // by time costs seconds, so each pupil's recent papers are read first (through the
    // index); older answers are looked up only for the skills those left short of the
    // rule's window, and only the pupils with older papers at all.
    Marks marks;
    std::map<QString, std::pair<int, QString>> papers; // pupil: recent count, the oldest
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(
            QStringLiteral("SELECT p.pupil, count(*), (array_agg(r.uid::text || ' ' ||"
                           " r.handed_in_at::text ORDER BY r.handed_in_at, r.uid))[1] FROM ") +
            RecentPapers() + QStringLiteral(" GROUP BY p.pupil"));
        BindRange(q, report.className, report.from, report.to);
        q.bindValue(QStringLiteral(":recent"), recentPapers);
        if (!Run(q, error))
            return false;
        while (q.next())
            papers[q.value(0).toString()] = {q.value(1).toInt(), q.value(2).toString()};
        q.prepare(QStringLiteral("SELECT p.pupil, a.skill, string_agg(CASE WHEN a.correct THEN"
                                 " '1' ELSE '0' END, '' ORDER BY r.handed_in_at, r.uid, a.slot)"
                                 " FROM ") +
                  RecentPapers() +
                  QStringLiteral(" JOIN quorvale.hand_in_answers a ON a.hand_in = r.uid"
                                 " AND a.answered GROUP BY p.pupil, a.skill"));
        BindRange(q, report.className, report.from, report.to);
        q.bindValue(QStringLiteral(":recent"), recentPapers);
        if (!ReadMarks(q, marks, error))
            return false;
    }
    // Older papers: of the pupils whose recent ones filled the limit, before the oldest
    // of those, the skills not yet seen kMasteryWindow times.
    QJsonArray older;
    for (const auto& [pupil, recent] : papers)
        if (recent.first >= recentPapers)
            older.append(QJsonObject{{QStringLiteral("pupil"), pupil},
                                     {QStringLiteral("uid"), recent.second.section(u' ', 0, 0)},
                                     {QStringLiteral("at"), recent.second.section(u' ', 1)}});
    if (!older.isEmpty()) {
        QJsonArray done;
        for (const auto& [key, m] : marks)
            if (m.size() >= kMasteryWindow)
                done.append(QJsonObject{{QStringLiteral("pupil"), key.first},
                                        {QStringLiteral("skill"), key.second}});
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(
            QStringLiteral(
                "SELECT pupil, skill, string_agg(CASE WHEN correct THEN '1' ELSE '0' END, ''"
                "  ORDER BY n DESC)"
                " FROM (SELECT h.pupil, a.skill, a.correct, row_number() OVER (PARTITION BY"
                "   h.pupil, a.skill ORDER BY h.handed_in_at DESC, h.uid DESC, a.slot DESC) AS n"
                "  FROM quorvale.hand_ins h"
                "  JOIN pg_catalog.jsonb_to_recordset(CAST(:older AS jsonb))"
                "   AS c(pupil text, uid uuid, at timestamptz) ON c.pupil = h.pupil"
                "  JOIN quorvale.hand_in_answers a ON a.hand_in = h.uid"
                "  WHERE ") +
            kFirstsUpToEnd +
            QStringLiteral(" AND a.answered AND (h.handed_in_at, h.uid) < (c.at, c.uid)"
                           "  AND NOT EXISTS (SELECT 1 FROM pg_catalog.jsonb_to_recordset("
                           "   CAST(:done AS jsonb)) AS d(pupil text, skill text)"
                           "   WHERE d.pupil = h.pupil AND d.skill = a.skill))"
                           " AS latest WHERE n <= CAST(:window AS int) GROUP BY pupil, skill"));
        BindRange(q, report.className, report.from, report.to);
        q.bindValue(QStringLiteral(":older"),
                    QString::fromUtf8(QJsonDocument(older).toJson(QJsonDocument::Compact)));
        q.bindValue(QStringLiteral(":done"),
                    QString::fromUtf8(QJsonDocument(done).toJson(QJsonDocument::Compact)));
        q.bindValue(QStringLiteral(":window"), kMasteryWindow);
        if (!ReadMarks(q, marks, error))
            return false;
    }
    CountSkills(marks, report);
    return true;
}

bool ReadMissedRows(QSqlQuery& q, ClassReport& report, QString* error)
{
    if (!Run(q, error))
        return false;
    while (q.next())
        report.missed.push_back(
            {q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()});
    return true;
}

bool ReadMissed(QSqlDatabase& db, ClassReport& report, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT a.question, a.skill, count(*), count(DISTINCT h.pupil)"
                             " FROM quorvale.hand_ins h JOIN quorvale.hand_in_answers a"
                             " ON a.hand_in = h.uid WHERE ") +
              kInRange +
              QStringLiteral(" AND h.number = 1 AND a.answered AND NOT a.correct"
                             " GROUP BY a.question, a.skill"
                             " ORDER BY 3 DESC, 4 DESC, a.skill, a.question"
                             " LIMIT CAST(:limit AS int)"));
    BindRange(q, report.className, report.from, report.to);
    q.bindValue(QStringLiteral(":limit"), kMostMissedCount);
    return ReadMissedRows(q, report, error);
}

// The summary the server keeps of the first hand-ins gives the same as their answers,
// without reading them all: each pupil's latest marks by skill, per UTC day and over all
// days, and the misses by pupil, question and UTC day. What no whole day covers is read
// from the answers.

static_assert(kMasteryWindow <= kSummaryMarks, "the summary keeps too few marks for the rule");

// A skill whose latest mark came before the range's end is as the summary keeps it; one
// with marks after it (an end in the past) takes its latest days before the end's day,
// then that day's marks up to the end from the answers.
bool ReadMasteryFromSummary(QSqlDatabase& db, ClassReport& report, QString* error)
{
    QJsonArray pupils;
    for (const PupilRow& row : report.pupils)
        pupils.append(row.pupil);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "WITH b AS (SELECT pg_catalog.to_timestamp(CAST(:to AS double precision) / 1000) AS t),"
        " l AS MATERIALIZED (SELECT l.pupil_key, l.skill_key, l.skill, l.marks,"
        "  l.last_at < b.t AS ready"
        "  FROM pg_catalog.jsonb_array_elements_text(CAST(:pupils AS jsonb)) AS p(name)"
        "  CROSS JOIN b JOIN quorvale.skill_latest l"
        "  ON l.pupil_key = quorvale.text_key(CAST(:class AS text), p.name)),"
        " part AS (SELECT quorvale.text_key(h.class_name, h.pupil) AS pupil_key, a.skill,"
        "  pg_catalog.string_agg(CASE WHEN a.correct THEN '1' ELSE '0' END, ''"
        "   ORDER BY h.handed_in_at, h.uid, a.slot) AS marks"
        "  FROM b, quorvale.hand_ins h JOIN quorvale.hand_in_answers a ON a.hand_in = h.uid"
        "  WHERE h.class_name = CAST(:class AS text) AND h.number = 1 AND a.answered"
        "  AND h.handed_in_at >= pg_catalog.date_trunc('day', b.t, 'UTC') AND h.handed_in_at < b.t"
        "  AND EXISTS (SELECT 1 FROM l WHERE NOT l.ready) GROUP BY 1, 2)"
        " SELECT l.pupil_key::text, l.skill, CASE WHEN l.ready THEN l.marks ELSE"
        "  coalesce((SELECT pg_catalog.string_agg(d.marks, '' ORDER BY d.day)"
        "   FROM (SELECT d.day, d.marks FROM quorvale.skill_days d, b"
        "    WHERE d.pupil_key = l.pupil_key AND d.skill_key = l.skill_key"
        "    AND d.day < quorvale.utc_day(b.t) ORDER BY d.day DESC"
        "    LIMIT CAST(:window AS int)) AS d), '') || coalesce(part.marks, '') END"
        " FROM l LEFT JOIN part ON part.pupil_key = l.pupil_key AND part.skill = l.skill"));
    q.bindValue(QStringLiteral(":to"), report.to.toMSecsSinceEpoch());
    q.bindValue(QStringLiteral(":pupils"),
                QString::fromUtf8(QJsonDocument(pupils).toJson(QJsonDocument::Compact)));
    q.bindValue(QStringLiteral(":class"), report.className);
    // A day holds a mark at least: the latest few days hold the latest few marks.
    q.bindValue(QStringLiteral(":window"), kMasteryWindow);
    Marks marks;
    if (!ReadMarks(q, marks, error))
        return false;
    CountSkills(marks, report);
    return true;
}

bool ReadMissedFromSummary(QSqlDatabase& db, ClassReport& report, QString* error)
{
    // The whole UTC days within the dates, and the hours left over at either end.
    const QDateTime from = report.from.toUTC();
    const QDateTime to = report.to.toUTC();
    QDate first = from.date();
    if (from.time() != QTime(0, 0))
        first = first.addDays(1);
    QDate end = to.date();
    QDateTime wholeFrom(first, QTime(0, 0), Qt::UTC);
    QDateTime wholeTo(end, QTime(0, 0), Qt::UTC);
    if (end <= first) {
        first = end;
        wholeFrom = wholeTo = to; // no whole day: every hour from the answers
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT question, skill, sum(misses), count(*) FROM ("
        " SELECT question, skill, pupil_key, sum(misses) AS misses FROM ("
        "  SELECT m.question, m.skill, m.pupil_key, m.misses FROM quorvale.missed_days m"
        "  WHERE m.class_key = quorvale.text_key(CAST(:class AS text), '')"
        "  AND m.day >= CAST(:first AS date) AND m.day < CAST(:end AS date)"
        "  UNION ALL"
        "  SELECT a.question, a.skill, quorvale.text_key(h.class_name, h.pupil), 1"
        "  FROM quorvale.hand_ins h JOIN quorvale.hand_in_answers a ON a.hand_in = h.uid"
        "  WHERE h.class_name = CAST(:class AS text) AND h.number = 1 AND a.answered"
        "  AND NOT a.correct AND (h.handed_in_at >= pg_catalog.to_timestamp("
        "   CAST(:from AS double precision) / 1000) AND h.handed_in_at < pg_catalog.to_timestamp("
        "   CAST(:wholefrom AS double precision) / 1000)"
        "   OR h.handed_in_at >= pg_catalog.to_timestamp(CAST(:wholeto AS double precision)"
        "   / 1000) AND h.handed_in_at < pg_catalog.to_timestamp(CAST(:to AS double precision)"
        "   / 1000))) AS x"
        " GROUP BY question, skill, pupil_key) AS y"
        " GROUP BY question, skill ORDER BY 3 DESC, 4 DESC, skill, question"
        " LIMIT CAST(:limit AS int)"));
    BindRange(q, report.className, report.from, report.to);
    q.bindValue(QStringLiteral(":first"), first.toString(Qt::ISODate));
    q.bindValue(QStringLiteral(":end"), end.toString(Qt::ISODate));
    q.bindValue(QStringLiteral(":wholefrom"), wholeFrom.toMSecsSinceEpoch());
    q.bindValue(QStringLiteral(":wholeto"), wholeTo.toMSecsSinceEpoch());
    q.bindValue(QStringLiteral(":limit"), kMostMissedCount);
    return ReadMissedRows(q, report, error);
}

// Days are those of this computer's time zone: at UTC+8, 16:00 UTC on 15 November is shown as the
// 16th.
QString DayText(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// An empty list means that nothing has been handed in; nullopt means that the query failed and
// error says why.
std::optional<QStringList> ReadClassNames(QSqlDatabase& db, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT DISTINCT class_name FROM quorvale.hand_ins ORDER BY 1"))) {
        *error = ErrorText(q.lastError());
        return std::nullopt;
    }
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::optional<ClassReport> ReadClassReport(QSqlDatabase& db, const QString& className,
                                           const QDateTime& from, const QDateTime& to,
                                           QString* error, ReportSource source, int recentPapers)
{
    ClassReport report;
    report.className = className;
    report.from = from;
    report.to = to;
    // One snapshot for the three tables: a hand-in arriving meanwhile shows in all or none.
    if (!db.transaction()) {
        *error = ErrorText(db.lastError());
        return std::nullopt;
    }
    QSqlQuery snapshot(db);
    const auto fail = [&] {
        if (error->isEmpty())
            *error = ErrorText(snapshot.lastError());
        db.rollback();
        return std::nullopt;
    };
    // Compiling the plans would cost more than these short queries save.
    if (!snapshot.exec(
            QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY")) ||
        !snapshot.exec(QStringLiteral("SET LOCAL jit = off")) || !ReadPupils(db, report, error))
        return fail();
    // A server not yet brought up to the summary's version is read the long way.
    bool summary = false;
    if (source == ReportSource::Summary) {
        if (!snapshot.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM"
                                          " quorvale.schema_version")) ||
            !snapshot.next())
            return fail();
        summary = snapshot.value(0).toInt() >= kSummaryVersion;
    }
    if (summary ? !ReadMasteryFromSummary(db, report, error) ||
                      !ReadMissedFromSummary(db, report, error)
                : !ReadMastery(db, report, recentPapers, error) || !ReadMissed(db, report, error))
        return fail();
    db.commit();
    return report;
}

// Takes no dates: hand-ins of every kind and time go in a single statement. A result of 0 means
// that no row matched the class and pupil.
int DeletePupilResults(QSqlDatabase& db, const QString& className, const QString& pupil,
                       QString* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "DELETE FROM quorvale.hand_ins"
        " WHERE class_name = CAST(:class AS text) AND pupil = CAST(:pupil AS text)"));
    q.bindValue(QStringLiteral(":class"), className);
    q.bindValue(QStringLiteral(":pupil"), pupil);
    if (!Run(q, error))
        return -1;
    return q.numRowsAffected();
}

// An unnamed kind shows its number, so a kind 7 without a name becomes "试卷7".
QString KindHeading(int kind)
{
    // A kind a newer program sends is still told apart.
    const QString name = PaperKindName(kind);
    return name.isEmpty() ? QStringLiteral("试卷%1").arg(kind) : name;
}

// With an end of 17 December 00:00, one millisecond less falls on the 16th, the last day covered.
// The three values are filled in together, so a class name containing "%2" is not taken for a
// placeholder.
QString ClassReportTitle(const ClassReport& report)
{
    // The range's end is the day after its last one.
    return QStringLiteral("%1 %2 至 %3")
        .arg(report.className, DayText(report.from), DayText(report.to.addMSecs(-1)));
}

// The title comes first, then the three tables, set apart by lines without fields. The pupil table
// has one column for the name, three for each kind and two at the end, so two kinds make nine
// columns.
QByteArray ClassReportCsv(const ClassReport& report)
{
    QString text;
    const auto line = [&text](const QStringList& fields) {
        text += CsvLine(fields) + QStringLiteral("\r\n");
    };
    line({ClassReportTitle(report)});
    QStringList heading{QStringLiteral("学生")};
    for (const int kind : report.kinds)
        heading << KindHeading(kind) + QStringLiteral(" 份数")
                << KindHeading(kind) + QStringLiteral(" 平均分")
                << KindHeading(kind) + QStringLiteral(" 最近一次");
    heading << QStringLiteral("交卷份数") << QStringLiteral("最近交卷");
    line(heading);
    // The fields must follow the heading's order exactly. Going through report.kinds rather than
    // the pupil's own kinds keeps the columns aligned for pupils who lack some.
    for (const PupilRow& row : report.pupils) {
        QStringList fields{row.pupil};
        for (const int kind : report.kinds) {
            const auto it = row.kinds.find(kind);
            // Average and latest stay blank without a first hand-in, which tells "no paper" from a
            // score of 0. An entry with papers 0 comes from corrections alone.
            if (it == row.kinds.end() || it->second.papers == 0)
                fields << QStringLiteral("0") << QString() << QString();
            else
                fields << QString::number(it->second.papers)
                       << QString::number(it->second.average, 'f', 1)
                       << QString::number(it->second.latest);
        }
        fields << QString::number(row.papers) << DateText(row.lastSeen);
        line(fields);
    }
    line({});
    line({QStringLiteral("技能"), QStringLiteral("已掌握人数"), QStringLiteral("练习中人数")});
    for (const SkillCount& c : report.skills)
        line({c.skill, QString::number(c.mastered), QString::number(c.practising)});
    line({});
    line({QStringLiteral("题目"), QStringLiteral("技能"), QStringLiteral("做错次数"),
          QStringLiteral("做错人数")});
    for (const MissedQuestion& m : report.missed)
        line({m.question, m.skill, QString::number(m.missed), QString::number(m.pupils)});
    // The byte order mark lets spreadsheet programs recognise the text as UTF-8, which the Chinese
    // headings need.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

// Judges by the message text alone, in English or Chinese. Any other wording returns false and so
// counts as a different kind of failure.
bool IsPasswordRefused(const QString& error)
{
    // libpq passes the server's words on; its SQLSTATE (28P01) does not reach here. The
    // server says the same for a role it does not have, on purpose.
    return error.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive) ||
           error.contains(QStringLiteral("认证失败")) ||
           error.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive);
}

ClassWatch::ClassWatch(QSqlDatabase db, QObject* parent) : QObject(parent), m_db(std::move(db))
{
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    // The class is read when the timer fires, so after a SetClass during the wait the signal
    // carries the new name.
    connect(m_settle, &QTimer::timeout, this, [this] { Q_EMIT handedIn(m_class); });
    QSqlDriver* driver = m_db.driver();
    // Without notification support the watch stays idle and listening() remains false.
    if (driver == nullptr || !driver->hasFeature(QSqlDriver::EventNotifications))
        return;
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString& name, QSqlDriver::NotificationSource, const QVariant& payload) {
                // A running timer is not restarted, so a steady stream of hand-ins cannot put the
                // signal off. Hand-ins at 0, 100 and 250 ms give one signal at about 300 ms, and
                // one at 310 ms starts the next wait.
                if (name == kChannel && payload.toString() == m_class && !m_settle->isActive())
                    m_settle->start();
            });
    m_listening = driver->subscribeToNotification(kChannel);
}

ClassWatch::~ClassWatch()
{
    // Unsubscribing talks to the server, so it is tried only after a successful subscription and
    // while the connection is open.
    if (m_listening && m_db.isOpen() && m_db.driver() != nullptr)
        m_db.driver()->unsubscribeFromNotification(kChannel);
}
