#include "classroom/ServerSetup.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// The advisory lock every setup takes first: "quorvale" in ASCII.
constexpr qint64 kSetupLock = 0x71756f7276616c65;

const QString kAddHandInSignature = QStringLiteral(
    "quorvale.add_hand_in(uuid, text, text, int, int, uuid, timestamptz, int, int, int, jsonb)");

bool Exec(QSqlDatabase& db, const QString& statement, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(statement))
        return true;
    *error = ErrorText(q.lastError());
    return false;
}

bool Abort(QSqlDatabase& db)
{
    db.rollback();
    return false;
}

// The summary's functions: no role may call them, but the teacher's report the two that
// make its keys and days.
const QString kSummaryFunctions[] = {
    QStringLiteral("quorvale.text_key(text, text)"),
    QStringLiteral("quorvale.utc_day(timestamptz)"),
    QStringLiteral("quorvale.rebuild_summary(text[], text[])"),
    QStringLiteral("quorvale.summary_add_answers()"),
    QStringLiteral("quorvale.summary_drop_hand_ins()"),
};

// What the summary's statements below say must stay as it is once a server holds it: a
// later change is a migration step of its own that builds the summary again.

// Right ("1") or wrong of the answers a of hand-ins h, in the order they were given.
const QString kMarksInOrder =
    QStringLiteral("pg_catalog.string_agg(CASE WHEN a.correct THEN '1' ELSE '0' END, ''"
                   " ORDER BY h.handed_in_at, h.uid, a.slot)");

// Every pupil's latest marks of every skill by day, from the answered answers a of the
// first hand-ins h that from (the statement's FROM and WHERE) gives.
QString DayMarks(const QString& from)
{
    return QStringLiteral("SELECT quorvale.text_key(h.class_name, h.pupil) AS pupil_key,"
                          " quorvale.text_key(a.skill, '') AS skill_key, h.class_name, h.pupil,"
                          " a.skill, quorvale.utc_day(h.handed_in_at) AS day,"
                          " pg_catalog.right(") +
           kMarksInOrder +
           QStringLiteral(", 5) AS marks, min(h.handed_in_at) AS first_at,"
                          " max(h.handed_in_at) AS last_at FROM ") +
           from +
           QStringLiteral(" AND h.number = 1 AND a.answered"
                          " GROUP BY h.class_name, h.pupil, a.skill, 6");
}

// The wrong first answers of the hand-ins that from gives, counted by pupil, question
// and day.
QString DayMisses(const QString& from)
{
    return QStringLiteral("SELECT quorvale.text_key(h.class_name, '') AS class_key,"
                          " quorvale.utc_day(h.handed_in_at) AS day,"
                          " quorvale.text_key(h.class_name, h.pupil) AS pupil_key,"
                          " quorvale.text_key(a.skill, a.question) AS answer_key,"
                          " min(a.question) AS question, min(a.skill) AS skill,"
                          " count(*) AS misses FROM ") +
           from +
           QStringLiteral(" AND h.number = 1 AND a.answered AND NOT a.correct"
                          " GROUP BY 1, 2, 3, 4");
}

// The latest marks of the skills of the pupils that pairs gives (pupil_key, skill_key),
// from their days: a day holds a mark at least, so the latest five days hold the latest
// five marks.
QString LatestFromDays(const QString& pairs)
{
    return QStringLiteral("INSERT INTO quorvale.skill_latest AS l(pupil_key, skill_key, skill,"
                          "  marks, last_at)"
                          " SELECT t.pupil_key, t.skill_key, r.skill, r.marks, r.last_at"
                          " FROM (") +
           pairs +
           QStringLiteral(") AS t(pupil_key, skill_key) CROSS JOIN LATERAL (SELECT"
                          "  min(d.skill) AS skill,"
                          "  pg_catalog.right(pg_catalog.string_agg(d.marks, '' ORDER BY d.day),"
                          "  5) AS marks, max(d.last_at) AS last_at"
                          "  FROM (SELECT d.skill, d.day, d.marks, d.last_at"
                          "   FROM quorvale.skill_days d WHERE d.pupil_key = t.pupil_key"
                          "   AND d.skill_key = t.skill_key ORDER BY d.day DESC LIMIT 5) AS d)"
                          "  AS r WHERE r.marks IS NOT NULL"
                          " ON CONFLICT (pupil_key, skill_key) DO UPDATE"
                          " SET skill = excluded.skill, marks = excluded.marks,"
                          " last_at = excluded.last_at");
}

// Locks the summary of the pupils keys gives (pupil_key AS k), in one order: one
// pupil's summary changes for one statement at a time, and what comes after the lock
// sees what the one before committed.
QString LockPupils(const QString& keys)
{
    return QStringLiteral("PERFORM pg_catalog.pg_advisory_xact_lock(1903521650, s.lock)"
                          " FROM (SELECT DISTINCT pg_catalog.hashtext(k::text) AS lock"
                          "  FROM (") +
           keys + QStringLiteral(") AS keys ORDER BY 1) AS s;");
}

// Its fives are kSummaryMarks: another count would be a step of its own.
static_assert(kSummaryMarks == 5);

QStringList SummaryStep()
{
    const QString rebuildAll = QStringLiteral("quorvale.hand_ins h JOIN quorvale.hand_in_answers a"
                                              " ON a.hand_in = h.uid WHERE true");
    // The pupils given, (c, p) pairs.
    const QString given = QStringLiteral("ROWS FROM (pg_catalog.unnest(p_classes),"
                                         " pg_catalog.unnest(p_pupils)) AS w(c, p)");
    const QString rebuildSome =
        QStringLiteral("quorvale.hand_ins h JOIN quorvale.hand_in_answers a ON a.hand_in = h.uid"
                       " WHERE h.class_name = ANY(p_classes) AND (h.class_name, h.pupil) IN"
                       "  (SELECT w.c, w.p FROM ") +
        given + QStringLiteral(")");
    const QString someKeys =
        QStringLiteral("SELECT quorvale.text_key(w.c, w.p) AS k FROM ") + given;
    const QString added = QStringLiteral("added a JOIN quorvale.hand_ins h ON h.uid = a.hand_in"
                                         " WHERE true");
    return {
        // Hand-ins made meanwhile wait until the summary is there: none is left out of it.
        QStringLiteral("LOCK TABLE quorvale.hand_ins, quorvale.hand_in_answers"
                       " IN SHARE ROW EXCLUSIVE MODE"),
        // The summary's indexes hold keys of names, never the names: a name as long as a
        // pupil may type stays storable. (One name standing for another takes an md5
        // collision made on purpose, and the pupils' password may add results under any
        // name already.)
        QStringLiteral("CREATE FUNCTION quorvale.text_key(p_first text, p_second text)"
                       " RETURNS uuid LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE"
                       " RETURN pg_catalog.md5(pg_catalog.length(p_first)::text || ':' ||"
                       " p_first || p_second)::uuid"),
        // Days as the server counts them whatever the session's time zone: a report's
        // dates of another zone read the hours its days leave over from the hand-ins.
        QStringLiteral("CREATE FUNCTION quorvale.utc_day(p_at timestamptz) RETURNS date"
                       " LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE"
                       " RETURN (p_at AT TIME ZONE 'UTC')::date"),
        // A pupil's latest marks of a skill on a day (up to five, oldest first, "1" for
        // right) and when the latest was given, which says whether the next comes after.
        QStringLiteral("CREATE TABLE quorvale.skill_days("
                       " pupil_key uuid NOT NULL, skill_key uuid NOT NULL, day date NOT NULL,"
                       " skill text NOT NULL, marks text NOT NULL, last_at timestamptz NOT NULL,"
                       " PRIMARY KEY(pupil_key, skill_key, day))"),
        // The same over all days, and when the latest was given.
        QStringLiteral("CREATE TABLE quorvale.skill_latest("
                       " pupil_key uuid NOT NULL, skill_key uuid NOT NULL, skill text NOT NULL,"
                       " marks text NOT NULL, last_at timestamptz NOT NULL,"
                       " PRIMARY KEY(pupil_key, skill_key))"),
        QStringLiteral("CREATE TABLE quorvale.missed_days("
                       " class_key uuid NOT NULL, day date NOT NULL, pupil_key uuid NOT NULL,"
                       " answer_key uuid NOT NULL, question text NOT NULL, skill text NOT NULL,"
                       " misses int NOT NULL,"
                       " PRIMARY KEY(class_key, day, pupil_key, answer_key))"),
        // The summary of the pupils given made again from their hand-ins; every pupil's
        // when NULL, which only this step does, while it holds the tables.
        QStringLiteral("CREATE FUNCTION quorvale.rebuild_summary(p_classes text[],"
                       " p_pupils text[]) RETURNS void LANGUAGE plpgsql"
                       " SET search_path = pg_catalog, pg_temp AS $f$"
                       " BEGIN"
                       "  IF p_classes IS NULL THEN"
                       "   DELETE FROM quorvale.skill_days; DELETE FROM quorvale.skill_latest;"
                       "   DELETE FROM quorvale.missed_days;"
                       "   INSERT INTO quorvale.skill_days(pupil_key, skill_key, day, skill,"
                       "    marks, last_at)"
                       "   SELECT pupil_key, skill_key, day, skill, marks, last_at"
                       "   FROM (") +
            DayMarks(rebuildAll) +
            QStringLiteral(") AS m;"
                           "   INSERT INTO quorvale.missed_days ") +
            DayMisses(rebuildAll) + QStringLiteral(";") +
            LatestFromDays(
                QStringLiteral("SELECT DISTINCT pupil_key, skill_key FROM quorvale.skill_days")) +
            QStringLiteral(";"
                           "   RETURN;"
                           "  END IF;  ") +
            LockPupils(someKeys) +
            QStringLiteral("  DELETE FROM quorvale.skill_days WHERE pupil_key IN (") + someKeys +
            QStringLiteral(");"
                           "  DELETE FROM quorvale.skill_latest WHERE pupil_key IN (") +
            someKeys +
            QStringLiteral(");"
                           "  DELETE FROM quorvale.missed_days m USING ") +
            given +
            QStringLiteral(" WHERE m.class_key = quorvale.text_key(w.c, '')"
                           "   AND m.pupil_key = quorvale.text_key(w.c, w.p);"
                           "  INSERT INTO quorvale.skill_days(pupil_key, skill_key, day, skill,"
                           "   marks, last_at)"
                           "  SELECT pupil_key, skill_key, day, skill, marks, last_at"
                           "  FROM (") +
            DayMarks(rebuildSome) +
            QStringLiteral(") AS m;"
                           "  INSERT INTO quorvale.missed_days ") +
            DayMisses(rebuildSome) + QStringLiteral(";") +
            LatestFromDays(QStringLiteral("SELECT DISTINCT pupil_key, skill_key"
                                          " FROM quorvale.skill_days WHERE pupil_key IN (") +
                           someKeys + QStringLiteral(")")) +
            QStringLiteral(";"
                           " END $f$"),
        // A hand-in's answers added: its misses counted, its marks put after the day's
        // when they come later (as they do but for a hand-in sent late, or one of the
        // same moment as another, which the ids order), else the day's made again from
        // its answers; then the skills' latest marks from their days.
        QStringLiteral("CREATE FUNCTION quorvale.summary_add_answers() RETURNS trigger"
                       " LANGUAGE plpgsql SECURITY DEFINER"
                       " SET search_path = pg_catalog, pg_temp AS $f$"
                       " BEGIN  ") +
            LockPupils(QStringLiteral("SELECT quorvale.text_key(h.class_name, h.pupil) AS k"
                                      " FROM added a JOIN quorvale.hand_ins h"
                                      " ON h.uid = a.hand_in WHERE h.number = 1")) +
            QStringLiteral("  INSERT INTO quorvale.missed_days AS m ") + DayMisses(added) +
            QStringLiteral("  ON CONFLICT (class_key, day, pupil_key, answer_key)"
                           "  DO UPDATE SET misses = m.misses + excluded.misses;"
                           "  WITH g AS (") +
            DayMarks(added) +
            QStringLiteral("), kept AS (UPDATE quorvale.skill_days AS s SET"
                           "   marks = CASE WHEN s.last_at < g.first_at"
                           "    THEN pg_catalog.right(s.marks || g.marks, 5)"
                           "    ELSE (SELECT pg_catalog.right(") +
            kMarksInOrder +
            QStringLiteral(
                ", 5) FROM quorvale.hand_ins h JOIN quorvale.hand_in_answers a"
                "     ON a.hand_in = h.uid"
                "     WHERE h.class_name = g.class_name AND h.pupil = g.pupil AND h.number = 1"
                "     AND h.handed_in_at >= g.day::timestamp AT TIME ZONE 'UTC'"
                "     AND h.handed_in_at < (g.day + 1)::timestamp AT TIME ZONE 'UTC'"
                "     AND a.answered AND a.skill = g.skill) END,"
                "   last_at = GREATEST(s.last_at, g.last_at)"
                "   FROM g WHERE s.pupil_key = g.pupil_key AND s.skill_key = g.skill_key"
                "   AND s.day = g.day RETURNING s.pupil_key, s.skill_key, s.day)"
                "  INSERT INTO quorvale.skill_days(pupil_key, skill_key, day, skill, marks,"
                "   last_at)"
                "  SELECT g.pupil_key, g.skill_key, g.day, g.skill, g.marks, g.last_at"
                "  FROM g WHERE NOT EXISTS (SELECT 1 FROM kept k WHERE k.pupil_key = g.pupil_key"
                "   AND k.skill_key = g.skill_key AND k.day = g.day);  ") +
            LatestFromDays(QStringLiteral("SELECT DISTINCT quorvale.text_key(h.class_name,"
                                          " h.pupil), quorvale.text_key(a.skill, '')"
                                          " FROM added a JOIN quorvale.hand_ins h"
                                          " ON h.uid = a.hand_in"
                                          " WHERE h.number = 1 AND a.answered")) +
            QStringLiteral(";"
                           "  RETURN NULL;"
                           " END $f$"),
        QStringLiteral("CREATE TRIGGER summary_add AFTER INSERT ON quorvale.hand_in_answers"
                       " REFERENCING NEW TABLE AS added FOR EACH STATEMENT"
                       " EXECUTE FUNCTION quorvale.summary_add_answers()"),
        // Hand-ins deleted (a pupil's results, by the teacher): their pupils' summary
        // made again from what is left.
        QStringLiteral("CREATE FUNCTION quorvale.summary_drop_hand_ins() RETURNS trigger"
                       " LANGUAGE plpgsql SECURITY DEFINER"
                       " SET search_path = pg_catalog, pg_temp AS $f$"
                       " DECLARE classes text[]; pupils text[];"
                       " BEGIN"
                       "  SELECT pg_catalog.array_agg(g.class_name), pg_catalog.array_agg(g.pupil)"
                       "  INTO classes, pupils"
                       "  FROM (SELECT DISTINCT class_name, pupil FROM gone WHERE number = 1) AS g;"
                       "  IF classes IS NOT NULL THEN"
                       "   PERFORM quorvale.rebuild_summary(classes, pupils);"
                       "  END IF;"
                       "  RETURN NULL;"
                       " END $f$"),
        QStringLiteral("CREATE TRIGGER summary_drop AFTER DELETE ON quorvale.hand_ins"
                       " REFERENCING OLD TABLE AS gone FOR EACH STATEMENT"
                       " EXECUTE FUNCTION quorvale.summary_drop_hand_ins()"),
        // The hand-ins already on the server, and the planner told what it holds before
        // the first report reads it.
        QStringLiteral("SELECT quorvale.rebuild_summary(NULL, NULL)"),
        QStringLiteral("ANALYZE quorvale.skill_days, quorvale.skill_latest, quorvale.missed_days"),
    };
}

// The role's rights on the schema of the version given, given at every setup: a role made
// again by hand gets them back, and rights given already change nothing.
QStringList Grants(int version)
{
    const QString pupil = PupilRole();
    const QString teacher = TeacherRole();
    QStringList grants{
        QStringLiteral("REVOKE ALL ON SCHEMA quorvale FROM PUBLIC"),
        QStringLiteral("GRANT USAGE ON SCHEMA quorvale TO %1, %2").arg(pupil, teacher),
        // The pupils' password is on every pupil's computer: no table at all for them.
        QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA quorvale FROM PUBLIC, %1").arg(pupil),
        QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC, %2")
            .arg(kAddHandInSignature, teacher),
        QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(kAddHandInSignature, pupil),
        QStringLiteral("GRANT SELECT ON quorvale.schema_version, quorvale.hand_ins,"
                       " quorvale.hand_in_answers TO %1")
            .arg(teacher),
        // A pupil's results go by deleting their hand-ins; the answers follow.
        QStringLiteral("GRANT DELETE ON quorvale.hand_ins TO %1").arg(teacher),
    };
    if (version >= 2) {
        // The summary is written by its triggers alone, with their owner's rights.
        for (const QString& function : kSummaryFunctions)
            grants << QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC, %2, %3")
                          .arg(function, pupil, teacher);
        grants << QStringLiteral("GRANT EXECUTE ON FUNCTION quorvale.text_key(text, text),"
                                 " quorvale.utc_day(timestamptz) TO %1")
                      .arg(teacher)
               << QStringLiteral("GRANT SELECT ON quorvale.skill_days, quorvale.skill_latest,"
                                 " quorvale.missed_days TO %1")
                      .arg(teacher);
    }
    return grants;
}

// Whether the role exists, and whether it may log in.
std::optional<bool> RoleCanLogin(QSqlDatabase& db, const QString& role, QString* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rolcanlogin FROM pg_catalog.pg_roles WHERE rolname = :r"));
    q.bindValue(QStringLiteral(":r"), role);
    if (!q.exec()) {
        *error = ErrorText(q.lastError());
        return std::nullopt;
    }
    return q.next() ? std::optional<bool>(q.value(0).toBool()) : std::optional<bool>();
}

// Whether the role's stored SCRAM verifier is the password's, when the catalog can be
// read (a superuser can): "SCRAM-SHA-256$iterations:salt$StoredKey:ServerKey", StoredKey
// being SHA-256(HMAC(PBKDF2(password, salt, iterations), "Client Key")). The password is
// taken as SASLprep would give it for the usual cases (NFKC).
std::optional<bool> ScramMatches(QSqlDatabase& db, const QString& role, const QString& password)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rolpassword FROM pg_catalog.pg_authid WHERE rolname = :r"));
    q.bindValue(QStringLiteral(":r"), role);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const QString stored = q.value(0).toString();
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != QLatin1String("SCRAM-SHA-256"))
        return false;
    const QStringList iterationsAndSalt = parts[1].split(QLatin1Char(':'));
    const QStringList keys = parts[2].split(QLatin1Char(':'));
    if (iterationsAndSalt.size() != 2 || keys.size() != 2)
        return false;
    const int iterations = iterationsAndSalt[0].toInt();
    const QByteArray salt = QByteArray::fromBase64(iterationsAndSalt[1].toLatin1());
    const QByteArray salted = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.normalized(QString::NormalizationForm_KC).toUtf8(),
        salt, iterations, 32);
    const QByteArray clientKey = QMessageAuthenticationCode::hash(
        QByteArrayLiteral("Client Key"), salted, QCryptographicHash::Sha256);
    return QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256).toBase64() ==
           keys[0].toLatin1();
}

// The password reaches the server as a bound value and is quoted there: the statement
// that sets it is made by format(%L) on the server, never by joining text here.
bool SetPassword(QSqlDatabase& db, const QString& role, const QString& password, QString* error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT pg_catalog.set_config('quorvale.setup_password', :p, true)"));
    q.bindValue(QStringLiteral(":p"), password);
    if (!q.exec()) {
        *error = ErrorText(q.lastError());
        return false;
    }
    return Exec(db,
                QStringLiteral("DO $$BEGIN EXECUTE pg_catalog.format('ALTER ROLE %I PASSWORD %L',"
                               " '%1', pg_catalog.current_setting('quorvale.setup_password'));"
                               " PERFORM pg_catalog.set_config('quorvale.setup_password', '',"
                               " true); END$$")
                    .arg(role),
                error);
}
} // namespace

QStringList ServerMigrationStep(int toVersion)
{
    switch (toVersion) {
    case 1:
        return {
            QStringLiteral("CREATE TABLE quorvale.hand_ins("
                           " uid uuid PRIMARY KEY,"
                           " class_name text NOT NULL,"
                           " pupil text NOT NULL,"
                           " kind int NOT NULL,"
                           " number int NOT NULL,"
                           " paper_uid uuid NOT NULL,"
                           " handed_in_at timestamptz NOT NULL,"
                           " score int NOT NULL,"
                           " seconds_used int NOT NULL,"
                           " time_limit_minutes int NOT NULL,"
                           " received_at timestamptz NOT NULL DEFAULT now())"),
            QStringLiteral(
                "CREATE INDEX hand_ins_of_class ON quorvale.hand_ins(class_name, handed_in_at)"),
            QStringLiteral("CREATE TABLE quorvale.hand_in_answers("
                           " hand_in uuid NOT NULL REFERENCES quorvale.hand_ins(uid)"
                           "  ON DELETE CASCADE,"
                           " slot int NOT NULL,"
                           " question text NOT NULL,"
                           " skill text NOT NULL,"
                           " typed text NOT NULL,"
                           " answered boolean NOT NULL,"
                           " correct boolean NOT NULL,"
                           " PRIMARY KEY(hand_in, slot))"),
            // The one way in for a pupil's computer. It runs with its owner's rights, so
            // its search path is fixed and every name in it qualified: nothing a caller
            // creates can stand in for what it uses. A hand-in sent again adds nothing.
            QStringLiteral(
                "CREATE FUNCTION quorvale.add_hand_in(p_uid uuid, p_class text, p_pupil text,"
                " p_kind int, p_number int, p_paper_uid uuid, p_at timestamptz, p_score int,"
                " p_seconds int, p_limit int, p_answers jsonb) RETURNS boolean"
                " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $f$"
                " BEGIN"
                "  INSERT INTO quorvale.hand_ins(uid, class_name, pupil, kind, number, paper_uid,"
                "   handed_in_at, score, seconds_used, time_limit_minutes)"
                "  VALUES(p_uid, p_class, p_pupil, p_kind, p_number, p_paper_uid, p_at, p_score,"
                "   p_seconds, p_limit)"
                "  ON CONFLICT (uid) DO NOTHING;"
                "  IF NOT FOUND THEN RETURN false; END IF;"
                "  INSERT INTO quorvale.hand_in_answers(hand_in, slot, question, skill, typed,"
                "   answered, correct)"
                "  SELECT p_uid, (a->>'slot')::int, a->>'question', a->>'skill', a->>'typed',"
                "   (a->>'answered')::boolean, (a->>'correct')::boolean"
                "  FROM pg_catalog.jsonb_array_elements(p_answers) AS a;"
                "  PERFORM pg_catalog.pg_notify('quorvale_hand_in', p_class);"
                "  RETURN true;"
                " END $f$"),
        };
    case 2:
        return SummaryStep();
    default:
        return {};
    }
}

bool SetUpServer(QSqlDatabase& db, const SetupPasswords& passwords, SetupReport* report,
                 QString* error,
                 const std::function<bool(const QString& role, const QString& password)>& check,
                 int toVersion)
{
    *report = SetupReport();
    error->clear();
    const std::pair<QString, QString> roles[] = {{PupilRole(), passwords.pupil},
                                                 {TeacherRole(), passwords.teacher}};
    // Which passwords to set, found before the lock: a role that already logs in with the
    // given one keeps it (a new one would only be the same password with another salt).
    std::vector<std::pair<QString, QString>> toSet;
    for (const auto& [role, password] : roles) {
        const std::optional<bool> login = RoleCanLogin(db, role, error);
        if (!error->isEmpty())
            return false;
        if (!login.has_value() && password.isEmpty()) {
            *error = QStringLiteral("角色 %1 还没有，需要给它一个密码").arg(role);
            return false;
        }
        if (password.isEmpty())
            continue;
        bool same = false;
        if (login.has_value()) {
            // Read from the catalog where it can be, else tried by logging in.
            const std::optional<bool> stored = ScramMatches(db, role, password);
            same = stored.has_value() ? *stored : *login && check && check(role, password);
        }
        if (!same)
            toSet.emplace_back(role, password);
    }

    if (!db.transaction()) {
        *error = ErrorText(db.lastError());
        return false;
    }
    if (!Exec(db, QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(%1)").arg(kSetupLock),
              error) ||
        !Exec(db, QStringLiteral("CREATE SCHEMA IF NOT EXISTS quorvale"), error) ||
        !Exec(db,
              QStringLiteral(
                  "CREATE TABLE IF NOT EXISTS quorvale.schema_version(version int NOT NULL)"),
              error))
        return Abort(db);
    int version = 0;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT max(version) FROM quorvale.schema_version"))) {
            *error = ErrorText(q.lastError());
            return Abort(db);
        }
        version = q.next() ? q.value(0).toInt() : 0;
    }
    report->fromVersion = version;
    const int target = std::max(version, std::min(toVersion, kServerSchemaVersion));
    report->toVersion = target;
    if (version > kServerSchemaVersion) {
        *error = QStringLiteral("服务器上的数据库版本是 %1，比这个程序认识的 %2 新")
                     .arg(version)
                     .arg(kServerSchemaVersion);
        return Abort(db);
    }
    // The roles first: the migrations' rights name them. Looked at again under the lock.
    for (const auto& [role, password] : roles) {
        Q_UNUSED(password);
        const std::optional<bool> login = RoleCanLogin(db, role, error);
        if (!error->isEmpty())
            return Abort(db);
        if (!login.has_value()) {
            if (!Exec(db, QStringLiteral("CREATE ROLE %1 LOGIN").arg(role), error))
                return Abort(db);
            report->rolesCreated << role;
        } else if (!*login && !Exec(db, QStringLiteral("ALTER ROLE %1 LOGIN").arg(role), error)) {
            return Abort(db);
        }
    }
    for (int step = version + 1; step <= target; ++step) {
        for (const QString& statement : ServerMigrationStep(step)) {
            if (!Exec(db, statement, error))
                return Abort(db);
        }
    }
    if (version != target) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO quorvale.schema_version(version) VALUES(:v)"));
        q.bindValue(QStringLiteral(":v"), target);
        if (!Exec(db, QStringLiteral("DELETE FROM quorvale.schema_version"), error) || !q.exec()) {
            if (error->isEmpty())
                *error = ErrorText(q.lastError());
            return Abort(db);
        }
    }
    for (const QString& statement : Grants(target)) {
        if (!Exec(db, statement, error))
            return Abort(db);
    }
    for (const auto& [role, password] : toSet) {
        if (!SetPassword(db, role, password, error))
            return Abort(db);
        report->passwordsSet << role;
    }
    if (!db.commit()) {
        *error = ErrorText(db.lastError());
        return Abort(db);
    }
    return true;
}

std::optional<ServerStatus> ReadServerStatus(QSqlDatabase& db, QString* error)
{
    ServerStatus status;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT pg_catalog.to_regclass('quorvale.schema_version')"
                               " IS NOT NULL"))) {
        *error = ErrorText(q.lastError());
        return std::nullopt;
    }
    if (!q.next() || !q.value(0).toBool())
        return status; // not set up
    if (!q.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM quorvale.schema_version")) ||
        !q.next()) {
        *error = ErrorText(q.lastError());
        return std::nullopt;
    }
    status.version = q.value(0).toInt();
    if (status.version == 0)
        return status;
    if (!q.exec(
            QStringLiteral("SELECT class_name, count(*), count(DISTINCT pupil),"
                           " extract(epoch FROM max(handed_in_at)) * 1000"
                           " FROM quorvale.hand_ins GROUP BY class_name ORDER BY class_name"))) {
        *error = ErrorText(q.lastError());
        return std::nullopt;
    }
    while (q.next()) {
        ClassCount c;
        c.name = q.value(0).toString();
        c.handIns = q.value(1).toInt();
        c.pupils = q.value(2).toInt();
        c.last = QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong(), Qt::UTC);
        status.handIns += c.handIns;
        status.classes.push_back(c);
    }
    return status;
}
