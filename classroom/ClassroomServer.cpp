/*
 * Turns one hand-in into a single call of the server's add_hand_in and sorts the outcome into the
 * four SendResult values. The statement is prepared at the first Send and kept with its query, so
 * later calls on the same object only bind new values and execute. The answers travel with the
 * hand-in as one JSON array, so one statement carries the whole paper. On Refused and Failed the
 * caller's error string is filled; on success it is left untouched.
 */
#include "classroom/ClassroomServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QString ErrorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

AddHandInCall::AddHandInCall(const QSqlDatabase& db) : m_query(db) {}

SendResult AddHandInCall::Send(const ServerHandIn& handIn, QString* error)
{
    if (!m_prepared) {
        m_prepared = m_query.prepare(
            QStringLiteral("SELECT quorvale.add_hand_in(CAST(:uid AS uuid), CAST(:class AS text),"
                           " CAST(:pupil AS text), CAST(:kind AS int), CAST(:number AS int),"
                           " CAST(:paper AS uuid),"
                           " pg_catalog.to_timestamp(CAST(:at AS double precision) / 1000),"
                           " CAST(:score AS int), CAST(:seconds AS int), CAST(:limit AS int),"
                           " CAST(:answers AS jsonb))"));
        // Nothing of this hand-in has been bound yet, so the failure says nothing about its data:
        // the result is Failed, and the next Send prepares again.
        if (!m_prepared) {
            *error = ErrorText(m_query.lastError());
            return SendResult::Failed;
        }
    }
    // PostgreSQL's text holds no NUL character: one typed into a name arrives as U+FFFD
    // rather than holding up every hand-in behind it.
    const auto text = [](QString s) { return s.replace(QChar(0), QChar(0xfffd)); };
    QJsonArray answers;
    for (const ServerAnswer& a : handIn.answers)
        answers.append(QJsonObject{{QStringLiteral("slot"), a.slot},
                                   {QStringLiteral("question"), text(a.question)},
                                   {QStringLiteral("skill"), text(a.skill)},
                                   {QStringLiteral("typed"), text(a.typed)},
                                   {QStringLiteral("answered"), a.answered},
                                   {QStringLiteral("correct"), a.correct}});
    QSqlQuery& q = m_query;
    q.bindValue(QStringLiteral(":uid"), handIn.uid);
    q.bindValue(QStringLiteral(":class"), text(handIn.className));
    q.bindValue(QStringLiteral(":pupil"), text(handIn.pupil));
    q.bindValue(QStringLiteral(":kind"), handIn.kind);
    q.bindValue(QStringLiteral(":number"), handIn.number);
    q.bindValue(QStringLiteral(":paper"), handIn.paperUid);
    // Milliseconds since the epoch, whatever the time zone; the statement divides by 1000 as a
    // double, so 1500 becomes 1.5 seconds and the fraction is kept.
    q.bindValue(QStringLiteral(":at"), handIn.at.toMSecsSinceEpoch());
    q.bindValue(QStringLiteral(":score"), handIn.score);
    q.bindValue(QStringLiteral(":seconds"), handIn.secondsUsed);
    q.bindValue(QStringLiteral(":limit"), handIn.timeLimitMinutes);
    q.bindValue(QStringLiteral(":answers"),
                QString::fromUtf8(QJsonDocument(answers).toJson(QJsonDocument::Compact)));
    if (q.exec() && q.next()) {
        const bool added = q.value(0).toBool();
        // Releases the result but keeps the statement prepared for the next Send.
        q.finish();
        return added ? SendResult::Added : SendResult::AlreadyThere;
    }
    const QSqlError e = q.lastError();
    *error = ErrorText(e);
    // Data the server can never store (a value out of range, a row too large for its
    // index) is given up on; anything else may work another time.
    const QString state = e.nativeErrorCode();
    // The first two characters of an SQLSTATE are its class: 22003, a number out of range, is
    // Refused, while 40001, a serialization failure, is Failed. An empty code matches no class and
    // is Failed too.
    if (state.startsWith(QLatin1String("22")) || state.startsWith(QLatin1String("23")) ||
        state.startsWith(QLatin1String("54")))
        return SendResult::Refused;
    return SendResult::Failed;
}

SendResult SendHandIn(QSqlDatabase& db, const ServerHandIn& handIn, QString* error)
{
    // The temporary prepares anew at each call, so a run of hand-ins is cheaper through one
    // AddHandInCall.
    return AddHandInCall(db).Send(handIn, error);
}
