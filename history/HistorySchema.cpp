#include "history/HistorySchema.h"

QString AnswerTypedSql()
{
    return QStringLiteral("trim(a.typed, ' 　') <> ''");
}

QString AnsweredQuestionsSql(const QString& condition)
{
    // A correction is answered with the key in view: first hand-ins only. A question is
    // right when every box of it was.
    return QStringLiteral(
               "WITH answered AS (SELECT p.pupil, q.kind, q.form, h.at, h.id AS handin_id,"
               " q.slot, MIN(a.right) AS right FROM papers p"
               " JOIN handins h ON h.paper_id = p.id AND h.number = 1"
               " JOIN questions q ON q.paper_id = p.id"
               " JOIN answers a ON a.handin_id = h.id AND a.slot = q.slot") +
           (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
           QStringLiteral(" GROUP BY h.id, q.slot HAVING MAX(") + AnswerTypedSql() +
           QStringLiteral(")) ");
}

QStringList SkillSummaryFill(const QString& condition)
{
    const QString answered = AnsweredQuestionsSql(condition);
    return {
        answered + QStringLiteral("INSERT INTO skill_summary(pupil, kind, form, answered, right,"
                                  " last_seen, last_wrong) SELECT pupil, kind, form, COUNT(*),"
                                  " SUM(right), MAX(0, MAX(at)),"
                                  " MAX(0, MAX(CASE WHEN right THEN 0 ELSE at END))"
                                  " FROM answered GROUP BY pupil, kind, form"),
        answered + QStringLiteral("INSERT INTO skill_recent(pupil, kind, form, at, handin_id, slot,"
                                  " right) SELECT pupil, kind, form, at, handin_id, slot, right"
                                  " FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY pupil, kind,"
                                  " form ORDER BY at DESC, handin_id DESC, slot DESC) AS latest"
                                  " FROM answered) WHERE latest <= %1")
                       .arg(kSkillRecentKept),
    };
}

QStringList HistoryMigrationStep(int toVersion)
{
    switch (toVersion) {
    case 1:
        return {
            QStringLiteral("CREATE TABLE papers("
                           " id INTEGER PRIMARY KEY,"
                           " pupil TEXT NOT NULL,"
                           " kind INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE questions("
                           " paper_id INTEGER NOT NULL REFERENCES papers(id) ON DELETE CASCADE,"
                           " slot INTEGER NOT NULL,"
                           " form INTEGER NOT NULL,"
                           " box_count INTEGER NOT NULL,"
                           " text TEXT NOT NULL,"
                           " right1 REAL NOT NULL, right2 REAL NOT NULL, right3 REAL NOT NULL,"
                           " PRIMARY KEY(paper_id, slot)) WITHOUT ROWID"),
            QStringLiteral("CREATE TABLE handins("
                           " id INTEGER PRIMARY KEY,"
                           " paper_id INTEGER NOT NULL REFERENCES papers(id) ON DELETE CASCADE,"
                           " number INTEGER NOT NULL,"
                           " at INTEGER NOT NULL," // ms since the epoch, UTC
                           " score INTEGER NOT NULL,"
                           " seconds_used INTEGER NOT NULL,"
                           " time_limit_on INTEGER NOT NULL,"
                           " time_limit_minutes INTEGER NOT NULL,"
                           " after_corrections INTEGER NOT NULL,"
                           " UNIQUE(paper_id, number))"),
            QStringLiteral("CREATE TABLE answers("
                           " handin_id INTEGER NOT NULL REFERENCES handins(id) ON DELETE CASCADE,"
                           " slot INTEGER NOT NULL,"
                           " box INTEGER NOT NULL,"
                           " typed TEXT NOT NULL,"
                           " right INTEGER NOT NULL,"
                           " PRIMARY KEY(handin_id, slot, box)) WITHOUT ROWID"),
            QStringLiteral("CREATE INDEX papers_of_pupil ON papers(pupil)"),
        };
    case 2:
        return {
            QStringLiteral("ALTER TABLE questions ADD COLUMN kind INTEGER NOT NULL DEFAULT 0"),
            // Until now every question had its paper's kind.
            QStringLiteral("UPDATE questions SET kind ="
                           " (SELECT kind FROM papers WHERE papers.id = questions.paper_id)"),
            QStringLiteral("CREATE TABLE mistakes("
                           " id INTEGER PRIMARY KEY,"
                           " pupil TEXT NOT NULL,"
                           " kind INTEGER NOT NULL,"
                           " form INTEGER NOT NULL,"
                           " box_count INTEGER NOT NULL,"
                           " text TEXT NOT NULL,"
                           " right1 REAL NOT NULL, right2 REAL NOT NULL, right3 REAL NOT NULL,"
                           " missed_at INTEGER NOT NULL,"
                           " right_count INTEGER NOT NULL DEFAULT 0,"
                           " last_right_paper INTEGER,"
                           " in_book INTEGER NOT NULL DEFAULT 1,"
                           " UNIQUE(pupil, text, right1, right2, right3))"),
            // The book's size after each change, for its curve.
            QStringLiteral("CREATE TABLE book_sizes("
                           " id INTEGER PRIMARY KEY,"
                           " pupil TEXT NOT NULL,"
                           " at INTEGER NOT NULL,"
                           " size INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX book_sizes_of_pupil ON book_sizes(pupil, at)"),
            // The questions already missed at a first hand-in are in the book.
            QStringLiteral(
                "INSERT INTO mistakes(pupil, kind, form, box_count, text, right1, right2, right3,"
                " missed_at)"
                " SELECT p.pupil, q.kind, q.form, q.box_count, q.text, q.right1, q.right2,"
                "  q.right3, MAX(h.at)"
                " FROM handins h JOIN papers p ON p.id = h.paper_id"
                "  JOIN questions q ON q.paper_id = p.id"
                " WHERE h.number = 1 AND EXISTS(SELECT 1 FROM answers a"
                "  WHERE a.handin_id = h.id AND a.slot = q.slot AND a.right = 0)"
                " GROUP BY p.pupil, q.text, q.right1, q.right2, q.right3"),
            QStringLiteral("INSERT INTO book_sizes(pupil, at, size)"
                           " SELECT pupil, MAX(missed_at), COUNT(*) FROM mistakes GROUP BY pupil"),
        };
    case 3:
        return {
            QStringLiteral(
                "ALTER TABLE mistakes ADD COLUMN missed_slot INTEGER NOT NULL DEFAULT 0"),
        };
    case 4:
        return {
            // Paper ids are never used twice, so a correction kept by a second copy of the
            // program cannot land on another pupil's paper after a deletion. SQLite adds
            // AUTOINCREMENT only by rebuilding the table; the rows keep their ids, and the
            // tables that refer to papers find the new one under the same name.
            QStringLiteral("CREATE TABLE papers_new("
                           " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " pupil TEXT NOT NULL,"
                           " kind INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO papers_new(id, pupil, kind) SELECT id, pupil, kind"
                           " FROM papers ORDER BY id"),
            QStringLiteral("DROP TABLE papers"),
            QStringLiteral("ALTER TABLE papers_new RENAME TO papers"),
            QStringLiteral("CREATE INDEX papers_of_pupil ON papers(pupil)"),
            // The book read by pupil, in its order, without a scan of every entry.
            QStringLiteral(
                "CREATE INDEX mistakes_in_book ON mistakes(pupil, in_book, missed_at DESC)"),
            // The book's size, kept as it changes rather than counted at each hand-in.
            QStringLiteral("CREATE TABLE book_counts("
                           " pupil TEXT PRIMARY KEY,"
                           " size INTEGER NOT NULL) WITHOUT ROWID"),
            QStringLiteral("INSERT INTO book_counts(pupil, size)"
                           " SELECT pupil, COUNT(*) FROM mistakes WHERE in_book GROUP BY pupil"),
        };
    case 5:
        return {
            // A skill's questions found without reading every question of the pupil's.
            QStringLiteral("CREATE INDEX questions_of_form ON questions(kind, form)"),
            // An empty question was never a mistake: out of the book when its last miss
            // was a hand-in that left every box of it empty.
            QStringLiteral(
                "UPDATE mistakes SET in_book = 0 WHERE in_book AND EXISTS(SELECT 1"
                " FROM papers p JOIN handins h ON h.paper_id = p.id AND h.number = 1"
                " JOIN questions q ON q.paper_id = p.id AND q.slot = mistakes.missed_slot"
                " WHERE p.pupil = mistakes.pupil AND h.at = mistakes.missed_at"
                "  AND q.text = mistakes.text"
                "  AND NOT EXISTS(SELECT 1 FROM answers a WHERE a.handin_id = h.id"
                "   AND a.slot = q.slot AND trim(a.typed) <> ''))"),
            QStringLiteral("UPDATE book_counts SET size = (SELECT COUNT(*) FROM mistakes m"
                           " WHERE m.pupil = book_counts.pupil AND m.in_book)"),
        };
    case 6: {
        // Kept by kind and form, whose keys never change, rather than by skill, whose
        // numbering follows the forms' table. A later window needs these rebuilt.
        QStringList statements{
            QStringLiteral("CREATE TABLE skill_summary("
                           " pupil TEXT NOT NULL,"
                           " kind INTEGER NOT NULL,"
                           " form INTEGER NOT NULL,"
                           " answered INTEGER NOT NULL,"
                           " right INTEGER NOT NULL,"
                           " last_seen INTEGER NOT NULL,"  // ms; 0: never
                           " last_wrong INTEGER NOT NULL," // ms; 0: never wrong
                           " PRIMARY KEY(pupil, kind, form)) WITHOUT ROWID"),
            // The latest answers of each kind and form, in the order the history has
            // them (time, then hand-in, then place on the paper).
            QStringLiteral("CREATE TABLE skill_recent("
                           " pupil TEXT NOT NULL,"
                           " kind INTEGER NOT NULL,"
                           " form INTEGER NOT NULL,"
                           " at INTEGER NOT NULL,"
                           " handin_id INTEGER NOT NULL,"
                           " slot INTEGER NOT NULL,"
                           " right INTEGER NOT NULL,"
                           " PRIMARY KEY(pupil, kind, form, at, handin_id, slot)) WITHOUT ROWID"),
        };
        return statements + SkillSummaryFill(QString());
    }
    case 7:
        return {
            // skills: the skills' names, comma-separated; largest 0: as the forms allow.
            QStringLiteral("CREATE TABLE chosen_practice("
                           " pupil TEXT PRIMARY KEY,"
                           " skills TEXT NOT NULL,"
                           " whole_only INTEGER NOT NULL,"
                           " largest INTEGER NOT NULL) WITHOUT ROWID"),
        };
    case 8:
        return {
            // Made on this computer: a hand-in sent again is the same one on the server.
            QStringLiteral("ALTER TABLE papers ADD COLUMN uid TEXT"),
            QStringLiteral("CREATE TABLE outbox("
                           " uid TEXT PRIMARY KEY,"
                           " handin_id INTEGER NOT NULL REFERENCES handins(id) ON DELETE CASCADE,"
                           " paper_uid TEXT NOT NULL,"
                           " queued_at INTEGER NOT NULL)"),
        };
    case 9:
        return {
            // A "口算练习" is a paper (its kind kDrillKind) with one hand-in whose boxes are
            // in answers like every paper's; its questions are kept here, apart from the
            // conversions whose kind and form the book and the skills read.
            QStringLiteral("CREATE TABLE drills("
                           " paper_id INTEGER PRIMARY KEY REFERENCES papers(id) ON DELETE CASCADE,"
                           " range INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE drill_questions("
                           " paper_id INTEGER NOT NULL REFERENCES papers(id) ON DELETE CASCADE,"
                           " slot INTEGER NOT NULL,"
                           " kind INTEGER NOT NULL," // the drill's kind, t0 .. t12
                           " text TEXT NOT NULL,"
                           " answer INTEGER NOT NULL,"
                           " remainder INTEGER," // NULL: none asked
                           " PRIMARY KEY(paper_id, slot)) WITHOUT ROWID"),
        };
    default:
        return {};
    }
}
