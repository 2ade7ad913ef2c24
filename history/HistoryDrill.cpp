// The "口算练习" hand-ins (HistoryStore's part of them).

#include "history/HistoryStore.h"

#include <QSqlQuery>
#include <QVariant>

// Stores a drill's hand-in in the history database and reads it back. RecordDrill hands WriteDrill
// to Keep, and WriteDrill puts the paper, its range, its questions, one hand-in and the typed
// boxes into a single transaction, so a failed step leaves no half-written drill. LoadDrill
// rebuilds the same structure from those tables. A question's place in the answers vector is its
// slot in both directions; box 0 holds the answer and box 1 the remainder, which has a row just
// where the question asks for one.
bool HistoryStore::RecordDrill(const DrillHandIn& handIn, qint64* paperId)
{
    return Keep([&] { return WriteDrill(handIn, paperId); }, false);
}

// *paperId is filled in before the commit, so it means something to the caller just when this
// returns true; after a rollback it may name a row that is gone.
bool HistoryStore::WriteDrill(const DrillHandIn& handIn, qint64* paperId)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // IMMEDIATE takes SQLite's write lock at once, so another writer's lock shows up here and not
    // halfway through the inserts.
    if (!Exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    // The paper goes first because its new row id is the key that the drill, its questions and the
    // hand-in refer to.
    QSqlQuery paper(db);
    paper.prepare(QStringLiteral("INSERT INTO papers(pupil, kind) VALUES(:pupil, :kind)"));
    paper.bindValue(QStringLiteral(":pupil"), handIn.pupil);
    paper.bindValue(QStringLiteral(":kind"), kDrillKind);
    if (!Run(paper))
        return Rollback();
    *paperId = paper.lastInsertId().toLongLong();
    QSqlQuery drill(db);
    drill.prepare(QStringLiteral("INSERT INTO drills(paper_id, range) VALUES(:paper, :range)"));
    drill.bindValue(QStringLiteral(":paper"), *paperId);
    drill.bindValue(QStringLiteral(":range"), handIn.range);
    if (!Run(drill))
        return Rollback();
    QSqlQuery question(db);
    question.prepare(
        QStringLiteral("INSERT INTO drill_questions(paper_id, slot, kind, text, answer, remainder)"
                       " VALUES(:paper, :slot, :kind, :text, :answer, :remainder)"));
    for (std::size_t i = 0; i < handIn.answers.size(); ++i) {
        const DrillAnswer& a = handIn.answers[i];
        question.bindValue(QStringLiteral(":paper"), *paperId);
        question.bindValue(QStringLiteral(":slot"), static_cast<int>(i));
        question.bindValue(QStringLiteral(":kind"), a.kind);
        question.bindValue(QStringLiteral(":text"), a.question);
        question.bindValue(QStringLiteral(":answer"), a.answer);
        // An empty QVariant binds as NULL, meaning no remainder is asked. An asked remainder of 0
        // is stored as 0, so LoadDrill can tell the two apart.
        question.bindValue(QStringLiteral(":remainder"),
                           a.remainder ? QVariant(*a.remainder) : QVariant());
        if (!Run(question))
            return Rollback();
    }
    qint64 handInId = 0;
    // The 1 is the hand-in number that LoadDrill's join looks for; a drill has no later ones.
    if (!InsertHandIn(*paperId, 1, handIn.when, handIn.score, handIn.secondsUsed,
                      handIn.timeLimitOn, handIn.timeLimitMinutes, false, &handInId))
        return Rollback();
    // The boxes in answers, where the table's blank rule and the paper's removal find them.
    QSqlQuery box(db);
    box.prepare(QStringLiteral("INSERT INTO answers(handin_id, slot, box, typed, right)"
                               " VALUES(:handin, :slot, :box, :typed, :right)"));
    // Rebinds the one prepared statement for each box. The typed column is NOT NULL, and a null
    // QString would bind as NULL and make the insert fail.
    const auto insertBox = [&](int slot, int number, const QString& typed, bool right) {
        box.bindValue(QStringLiteral(":handin"), handInId);
        box.bindValue(QStringLiteral(":slot"), slot);
        box.bindValue(QStringLiteral(":box"), number);
        // A box never typed in holds the empty text, never NULL.
        box.bindValue(QStringLiteral(":typed"), typed.isNull() ? QStringLiteral("") : typed);
        box.bindValue(QStringLiteral(":right"), right ? 1 : 0);
        return Run(box);
    };
    for (std::size_t i = 0; i < handIn.answers.size(); ++i) {
        const DrillAnswer& a = handIn.answers[i];
        const int slot = static_cast<int>(i);
        // 17 ÷ 5 with answer 3 and remainder 2 gives two rows, boxes 0 and 1; 3 + 4 gives box 0
        // alone.
        if (!insertBox(slot, 0, a.typed, a.answerRight) ||
            (a.remainder && !insertBox(slot, 1, a.typedRemainder, a.remainderRight)))
            return Rollback();
    }
    // Kept on this computer only: the school's server takes papers of conversions, so a
    // drill never waits in the outbox.
    return Exec(QStringLiteral("COMMIT")) ? true : Rollback();
}

// Gives nullopt when the history is not open, the id has no drill, or a query fails, so a caller
// never gets a drill with part of its rows unread.
std::optional<DrillHandIn> HistoryStore::LoadDrill(qint64 paperId)
{
    if (!m_open)
        return std::nullopt;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery paper(db);
    paper.prepare(
        QStringLiteral("SELECT p.pupil, p.kind, d.range, h.id, h.at, h.score, h.seconds_used,"
                       " h.time_limit_on, h.time_limit_minutes FROM papers p"
                       " JOIN drills d ON d.paper_id = p.id"
                       " JOIN handins h ON h.paper_id = p.id AND h.number = 1 WHERE p.id = :id"));
    paper.bindValue(QStringLiteral(":id"), paperId);
    // The order matters: values can be read after next() has reached a row. The kind is checked as
    // well as the joins.
    if (!Run(paper) || !paper.next() || paper.value(1).toInt() != kDrillKind)
        return std::nullopt;
    DrillHandIn h;
    h.pupil = paper.value(0).toString();
    h.range = paper.value(2).toInt();
    const qint64 handInId = paper.value(3).toLongLong();
    h.when = QDateTime::fromMSecsSinceEpoch(paper.value(4).toLongLong(), Qt::UTC);
    h.score = paper.value(5).toInt();
    h.secondsUsed = paper.value(6).toLongLong();
    h.timeLimitOn = paper.value(7).toInt() != 0;
    h.timeLimitMinutes = paper.value(8).toInt();

    QSqlQuery questions(db);
    // Slots were written as 0, 1, 2 and so on, so reading them in order makes each vector index
    // equal to its slot, which the boxes below rely on.
    questions.prepare(QStringLiteral("SELECT kind, text, answer, remainder FROM drill_questions"
                                     " WHERE paper_id = :id ORDER BY slot"));
    questions.bindValue(QStringLiteral(":id"), paperId);
    if (!Run(questions))
        return std::nullopt;
    while (questions.next()) {
        DrillAnswer a;
        a.kind = questions.value(0).toInt();
        a.question = questions.value(1).toString();
        a.answer = questions.value(2).toInt();
        if (!questions.value(3).isNull())
            a.remainder = questions.value(3).toInt();
        h.answers.push_back(a);
    }
    QSqlQuery boxes(db);
    boxes.prepare(
        QStringLiteral("SELECT slot, box, typed, right FROM answers WHERE handin_id = :id"));
    boxes.bindValue(QStringLiteral(":id"), handInId);
    if (!Run(boxes))
        return std::nullopt;
    while (boxes.next()) {
        const int slot = boxes.value(0).toInt();
        // A row whose slot has no question is passed over, as indexing with it would run outside
        // the vector.
        if (slot < 0 || static_cast<std::size_t>(slot) >= h.answers.size())
            continue;
        DrillAnswer& a = h.answers[static_cast<std::size_t>(slot)];
        const bool right = boxes.value(3).toInt() != 0;
        if (boxes.value(1).toInt() == 0) {
            a.typed = boxes.value(2).toString();
            a.answerRight = right;
        } else if (a.remainder) {
            a.typedRemainder = boxes.value(2).toString();
            a.remainderRight = right;
        }
    }
    return h;
}
