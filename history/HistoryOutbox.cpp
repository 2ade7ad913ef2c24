// The outbox of hand-ins for the school's server (HistoryStore's part of it).

#include "history/HistoryStore.h"

#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {
QString NewUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
} // namespace

// Queues one hand-in under an id of its own, beside the id its paper's hand-ins share: a first
// hand-in and two corrections make three entries with one paper_uid. No transaction is begun here,
// so the update and the insert stand or fall together only within the caller's.
bool HistoryStore::QueueOutbox(qint64 handInId, qint64 paperId)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A paper's id is made with its first hand-in sent; a paper kept before the outbox
    // was on gets one with its first correction.
    QSqlQuery paper(db);
    paper.prepare(QStringLiteral("SELECT uid FROM papers WHERE id = :id"));
    paper.bindValue(QStringLiteral(":id"), paperId);
    if (!Run(paper) || !paper.next())
        return false;
    QString paperUid = paper.value(0).toString();
    paper.finish();
    // A NULL uid reads as an empty string, so this covers papers that were never given one.
    if (paperUid.isEmpty()) {
        paperUid = NewUid();
        QSqlQuery set(db);
        set.prepare(QStringLiteral("UPDATE papers SET uid = :uid WHERE id = :id"));
        set.bindValue(QStringLiteral(":uid"), paperUid);
        set.bindValue(QStringLiteral(":id"), paperId);
        if (!Run(set))
            return false;
    }
    QSqlQuery queue(db);
    queue.prepare(QStringLiteral("INSERT INTO outbox(uid, handin_id, paper_uid, queued_at)"
                                 " VALUES(:uid, :handin, :paper, :at)"));
    queue.bindValue(QStringLiteral(":uid"), NewUid());
    queue.bindValue(QStringLiteral(":handin"), handInId);
    queue.bindValue(QStringLiteral(":paper"), paperUid);
    queue.bindValue(QStringLiteral(":at"), QDateTime::currentMSecsSinceEpoch());
    return Run(queue);
}

// Reads up to limit entries, oldest first, and removes nothing. An empty list can also mean that
// the history is closed or the query failed.
std::vector<OutboxEntry> HistoryStore::Outbox(int limit)
{
    std::vector<OutboxEntry> entries;
    if (!m_open)
        return entries;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Entries queued in the same millisecond fall back to rowid for their order.
    q.prepare(QStringLiteral(
        "SELECT o.uid, o.paper_uid, h.paper_id, h.number, p.kind, p.pupil FROM outbox o"
        " JOIN handins h ON h.id = o.handin_id JOIN papers p ON p.id = h.paper_id"
        " ORDER BY o.queued_at, o.rowid LIMIT :limit"));
    q.bindValue(QStringLiteral(":limit"), limit);
    if (!Run(q))
        return entries;
    while (q.next())
        entries.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(),
                           q.value(3).toInt(), q.value(4).toInt(), q.value(5).toString()});
    return entries;
}

int HistoryStore::OutboxCount()
{
    if (!m_open)
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    return q.exec(QStringLiteral("SELECT count(*) FROM outbox")) && q.next() ? q.value(0).toInt()
                                                                             : 0;
}

// Removes all the given entries or none. An id no longer there deletes no row and still counts as
// done, so the same list can be given twice.
bool HistoryStore::RemoveFromOutbox(const std::vector<QString>& uids)
{
    if (uids.empty())
        return true;
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows up before any
    // row is deleted.
    if (!m_open || !Exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("DELETE FROM outbox WHERE uid = :uid"));
    for (const QString& uid : uids) {
        q.bindValue(QStringLiteral(":uid"), uid);
        if (!Run(q))
            return Rollback();
    }
    // A COMMIT that fails on a lock leaves the transaction open, so it has to be ended here.
    return Exec(QStringLiteral("COMMIT")) ? true : Rollback();
}
