#include "history/HistoryStore.h"

#include "history/HistorySchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// SQLite's primary result codes that tell the faults apart.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteConstraint = 19;
// SQLite answers this when the file's header is not that of a database. Fail treats it like
// corruption, so such a file is set aside too.
constexpr int kSqliteNotADb = 26;

// Device and inode together tell one file from another under the same path, so a file deleted and
// put back by hand shows up as a different pair. Returns false, with the outputs untouched, when
// nothing can be read at the path.
bool FileIdentity(const QString& path, quint64* device, quint64* inode)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *device = static_cast<quint64>(info.st_dev);
    *inode = static_cast<quint64>(info.st_ino);
    return true;
}

// Judged by the kernel, so an immutable folder counts as unwritable for root too.
bool FolderWritable(const QString& path)
{
    // The folder is tested and not the file, because SQLite has to create its -wal and -shm files
    // there before it can write in WAL mode.
    return ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}

// Qt keeps connections in one registry for the whole process, keyed by name, and a second one
// added under a used name replaces the first. The counter gives each store its own name, and being
// atomic it does so for stores made on different threads too.
QString NextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("quorvale-history-%1").arg(counter++);
}

// An invalid time is stored as 0. Times before 1970 stay negative here; UpdateSkillSummary raises
// them to 0 for its dates, where 0 means that there was none.
qint64 Millis(const QDateTime& when)
{
    return when.isValid() ? when.toMSecsSinceEpoch() : 0;
}

// The result is in UTC, so a caller that shows it has to convert it to local time. A 0 written for
// an invalid time comes back as the valid start of 1970, not as an invalid date.
QDateTime FromMillis(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// The query must stand on a row and have selected the seven columns in the order below. The index
// lets a statement put its own columns first: LoadPaper passes 1 because slot comes before them,
// Book passes 2 and QuerySkillQuestions 3.
Question QuestionFrom(const QSqlQuery& q, int first)
{
    // Columns from first: kind, form, box_count, text, right1, right2, right3.
    Question question;
    ExamType type{};
    // A key that no kind has still gives a usable question, as Currency. StoredSkill judges the
    // same column differently and drops such a row, so that it does not count towards a wrong
    // skill.
    question.type =
        KindWithStorageKey(q.value(first).toLongLong(), &type) ? type : ExamType::Currency;
    question.form = q.value(first + 1).toInt();
    // Every value but 3 is read as 1, so loops that run up to boxCount stay within the three
    // answers whatever the row holds.
    question.boxCount = q.value(first + 2).toInt() == 3 ? 3 : 1;
    question.text = q.value(first + 3).toString();
    for (int k = 0; k < 3; ++k)
        question.answer[static_cast<std::size_t>(k)] = q.value(first + 4 + k).toDouble();
    return question;
}

// Binds the seven columns that describe a question; the caller binds the rest. The boxes a one-box
// question does not use go in as 0, whatever the array holds there, because right1 to right3 are
// part of the mistake book's unique key and the same question must give the same key each time.
void BindQuestion(QSqlQuery& q, const Question& question)
{
    q.bindValue(QStringLiteral(":kind"), KindOf(question.type).storageKey);
    q.bindValue(QStringLiteral(":form"), question.form);
    q.bindValue(QStringLiteral(":box_count"), question.boxCount);
    q.bindValue(QStringLiteral(":text"), question.text);
    q.bindValue(QStringLiteral(":right1"), question.answer[0]);
    q.bindValue(QStringLiteral(":right2"), question.boxCount == 3 ? question.answer[1] : 0.0);
    q.bindValue(QStringLiteral(":right3"), question.boxCount == 3 ? question.answer[2] : 0.0);
}
} // namespace

// One box with something typed is enough to make the question answered: "3" and two empty boxes
// give false, and the question is then judged by its marking. Only the boxes the question has are
// looked at. The slot is not checked and must lie from 0 to kQuestionsPerPaper - 1.
bool QuestionUnanswered(const HandIn& handIn, int slot)
{
    const auto i = static_cast<std::size_t>(slot);
    for (int k = 0; k < handIn.paper.questions[i].boxCount; ++k)
        if (!BoxLeftEmpty(handIn.typed[i][static_cast<std::size_t>(k)]))
            return false;
    return true;
}

// The first test that holds decides, and a paper that meets none of them takes the storage key of
// its own type. The number goes into papers.kind, from which LoadPaper and PaperKindName work back
// to the title, so these methods must agree on it.
int PaperKind(const Paper& paper)
{
    if (IsAdaptivePaper(paper))
        return kAdaptiveKind;
    if (IsChosenPaper(paper))
        return kChosenKind;
    return IsPracticePaper(paper) ? kPracticeKind : KindOf(paper.type).storageKey;
}

// The special kinds are compared first, since only the rest are keys that KindWithStorageKey can
// look up. A number that belongs to neither group gives an empty name.
QString PaperKindName(int kind)
{
    if (kind == kPracticeKind)
        return PracticePaperTitle();
    if (kind == kAdaptiveKind)
        return AdaptivePaperTitle();
    if (kind == kChosenKind)
        return ChosenPaperTitle();
    if (kind == kDrillKind)
        return DrillPaperTitle();
    ExamType type{};
    return KindWithStorageKey(kind, &type) ? QString::fromUtf16(KindOf(type).shortName) : QString();
}

// Only the name is taken here. The connection itself is added by OpenConnection, and Close finds
// nothing to remove until then.
HistoryStore::HistoryStore() : m_connection(NextConnectionName()) {}

HistoryStore::~HistoryStore()
{
    Close();
}

// Can be called at any time and more than once: without a registered connection it returns at
// once. A connection that was added but failed to open is registered too, which is why the test
// asks Qt and not m_open.
void HistoryStore::Close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The inner block ends this handle before removeDatabase runs; Qt warns that a connection
        // is still in use when a handle or query on it is alive at that point. The false keeps Qt
        // from opening a closed connection just to fetch it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}

// Gives the message for the last fault, or an empty string when there is none. The detail, if any,
// follows in full-width brackets: Locked with the detail "database is locked" reads
// 成绩记录文件正被另一个程序占用（database is locked）.
QString HistoryStore::faultText() const
{
    QString reason;
    switch (m_fault) {
    case HistoryFault::None:
        return QString();
    case HistoryFault::NoDriver:
        reason = QStringLiteral("缺少 SQLite 数据库驱动（请安装 libqt6sql6-sqlite）");
        break;
    case HistoryFault::NoFolder:
        reason = QStringLiteral("找不到或无法建立存放成绩记录的文件夹");
        break;
    case HistoryFault::CannotOpen:
        reason = QStringLiteral("无法打开成绩记录文件");
        break;
    case HistoryFault::Locked:
        reason = QStringLiteral("成绩记录文件正被另一个程序占用");
        break;
    case HistoryFault::ReadOnly:
        reason = QStringLiteral("成绩记录文件是只读的，不能写入");
        break;
    case HistoryFault::DiskFull:
        reason = QStringLiteral("磁盘已满");
        break;
    case HistoryFault::Damaged:
        reason = QStringLiteral("成绩记录文件已损坏，也无法改名保存");
        break;
    case HistoryFault::TooNew:
        reason = QStringLiteral("成绩记录文件是更新版本的程序写的");
        break;
    case HistoryFault::ReadOnlyFolder:
        reason = QStringLiteral("存放成绩记录的文件夹是只读的");
        break;
    case HistoryFault::PaperGone:
        reason = QStringLiteral("这张试卷的记录已被删除");
        break;
    case HistoryFault::Other:
        reason = QStringLiteral("数据库出错");
        break;
    }
    return m_faultDetail.isEmpty()
               ? reason
               : reason + QStringLiteral("（") + m_faultDetail + QStringLiteral("）");
}

// Turns an SQLite error into the store's own fault and keeps the database's text as the detail. It
// returns false in every case, so that a failing step can end with "return Fail(...)".
bool HistoryStore::Fail(const QSqlError& error)
{
    // SQLite's extended codes carry the primary code in their lowest byte. A unique key violation
    // is 2067, which is 8 * 256 + 19, so the mask leaves 19, the constraint code. An error without
    // a number gives 0 and ends as Other.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    switch (code) {
    case kSqliteBusy:
    case kSqliteLocked:
        m_fault = HistoryFault::Locked;
        break;
    case kSqliteReadOnly:
        // The same code has two causes the user must treat differently: a file that is
        // write-protected, or a whole folder that is. OpenConnection has found out which before
        // the later attempts run.
        m_fault = m_readOnlyFolder ? HistoryFault::ReadOnlyFolder : HistoryFault::ReadOnly;
        break;
    case kSqliteConstraint: // the record itself refused: its paper is gone
        m_fault = HistoryFault::PaperGone;
        break;
    case kSqliteFull:
        m_fault = HistoryFault::DiskFull;
        break;
    case kSqliteCantOpen:
        m_fault = HistoryFault::CannotOpen;
        break;
    case kSqliteCorrupt:
    case kSqliteNotADb:
        m_fault = HistoryFault::Damaged;
        break;
    default:
        m_fault = HistoryFault::Other;
        break;
    }
    m_faultDetail = error.databaseText();
    return false;
}

// For statements without bound values. The query lives only inside this call, so no finished
// statement is left holding a read open when COMMIT, ROLLBACK or Close comes next.
bool HistoryStore::Exec(const QString& statement)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    return q.exec(statement) ? true : Fail(q.lastError());
}

// For prepared queries whose values are already bound. On success the query stays active, so the
// caller goes on with next(), lastInsertId() or numRowsAffected() on the same object.
bool HistoryStore::Run(QSqlQuery& query)
{
    return query.exec() ? true : Fail(query.lastError());
}

// Path and options are kept in members because Keep may have to open the file again long after
// this call. Only a damaged file is moved out of the way; one that is locked, too new or
// write-protected stays where it is and the call fails.
bool HistoryStore::Open(const QString& path, const Options& options)
{
    Close();
    m_path = path;
    m_options = options;
    m_setAside.clear();
    if (OpenConnection())
        return true;
    // A damaged file is kept for whoever wants to look at it; the history starts anew.
    if (m_fault == HistoryFault::Damaged && SetAside())
        return OpenConnection();
    return false;
}

// Tries the modes from the most to the least able: normal, read only, immutable. True can
// therefore mean a history that can be read but not written; m_fault is then ReadOnlyFolder
// although the call succeeded, so a caller has to look at both.
bool HistoryStore::OpenConnection()
{
    m_readOnlyFolder = false;
    if (OpenConnection(OpenMode::Normal))
        return true;
    // A folder that cannot be written still lets the history be read. SQLite reads a
    // WAL file only with its -shm beside it; where none can be made, the file is read
    // as immutable (no other program can write it there either).
    const bool lockedOut = m_fault == HistoryFault::CannotOpen ||
                           m_fault == HistoryFault::ReadOnly || m_fault == HistoryFault::Locked;
    // The weaker modes are only for a folder that cannot be written. When it can be, the fault has
    // another cause, for example a second program holding the lock, and is reported as it is. A
    // store asked for as read only has already had its try.
    if (m_options.readOnly || !lockedOut || FolderWritable(m_path))
        return false;
    // Must be set before the attempts below: Migrate uses it to refuse an older layout, which it
    // could not bring up to date here, and Fail uses it to choose between the two read-only
    // faults.
    m_readOnlyFolder = true;
    if (QFileInfo(m_path).isFile() &&
        (OpenConnection(OpenMode::ReadOnly) || OpenConnection(OpenMode::Immutable))) {
        // Each attempt clears m_fault when it starts, so the reason for reading only has to be put
        // back after one succeeds.
        m_fault = HistoryFault::ReadOnlyFolder;
        return true;
    }
    m_fault = HistoryFault::ReadOnlyFolder;
    return false;
}

// Makes one attempt in the given mode, from a closed state. The checks before the connection is
// added tell apart causes that SQLite would report alike as a file it cannot open. Whatever fails,
// the store ends closed with the reason in m_fault.
bool HistoryStore::OpenConnection(OpenMode mode)
{
    Close();
    m_fault = HistoryFault::None;
    m_faultDetail.clear();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_fault = HistoryFault::NoDriver;
        return false;
    }
    // mkpath makes missing folders and also returns true for one that exists already, even if it
    // cannot be written. A write-protected folder thus passes here and shows itself later, when
    // SQLite tries to open or write the file.
    if (m_path.isEmpty() || !QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_fault = HistoryFault::NoFolder;
        return false;
    }
    if (QFileInfo(m_path).isDir()) {
        m_fault = HistoryFault::CannotOpen;
        m_faultDetail = QStringLiteral("同名的文件夹占了它的位置");
        return false;
    }
    const bool readOnly = m_options.readOnly || mode != OpenMode::Normal;
    {
        // No handle on the connection may outlive this block: Close() removes it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        QString connectOptions =
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_options.busyTimeoutMs);
        if (readOnly)
            connectOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
        if (mode == OpenMode::Immutable) {
            connectOptions += QStringLiteral(";QSQLITE_OPEN_URI");
            db.setDatabaseName(QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded) +
                               QStringLiteral("?immutable=1"));
        } else {
            db.setDatabaseName(m_path);
        }
        // Must come before open(): Qt reads the connect options only while opening.
        db.setConnectOptions(connectOptions);
        m_open = db.open();
        if (!m_open) {
            Fail(db.lastError());
            // An error with no code of its own in Fail is still known to have happened while
            // opening, so it is given the more telling fault.
            if (m_fault == HistoryFault::Other)
                m_fault = HistoryFault::CannotOpen;
        }
    }
    if (!m_open) {
        Close();
        return false;
    }
    // The first read tells a file that is no database; WAL lets the history window read
    // while a hand-in writes. Foreign keys come on after the layout is brought up to
    // date: a table rebuilt there must not take its rows' dependants with it.
    bool ok = Exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // The journal mode is written into the file, which a read-only connection cannot do. With WAL,
    // synchronous NORMAL syncs less often: a power cut may lose the latest commits but does not
    // damage the database.
    if (ok && !readOnly)
        ok = Exec(QStringLiteral("PRAGMA journal_mode = WAL")) &&
             Exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // The limit belongs to the connection and has to be set at each opening. When the file would
    // grow past it SQLite answers with its "full" code, which Fail reports as DiskFull.
    if (ok && m_options.maxPageCount > 0)
        ok = Exec(QStringLiteral("PRAGMA max_page_count = %1").arg(m_options.maxPageCount));
    ok = ok && Migrate() && Exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Remembers which file the connection holds, for FileChanged to compare. If it cannot be read,
    // the zeros differ from the file's real pair, so the next Keep opens the file afresh.
    if (ok && !FileIdentity(m_path, &m_device, &m_inode))
        m_device = m_inode = 0;
    if (!ok)
        Close();
    return ok;
}

// An open connection follows the file and not its path, so SQLite goes on writing to a deleted or
// renamed file without an error. Comparing the path's present file with the one opened is how Keep
// notices; a missing file counts as changed.
bool HistoryStore::FileChanged() const
{
    quint64 device = 0, inode = 0;
    return !FileIdentity(m_path, &device, &inode) || device != m_device || inode != m_inode;
}

void HistoryStore::SetBusyTimeout(int ms)
{
    m_options.busyTimeoutMs = ms; // a file opened again waits as long
    if (m_open)
        Exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

// The version is read first without a lock, so that opening a file already up to date, the usual
// case, does not wait for a writer. The steps and the new version number share one transaction: if
// any statement fails the file keeps its old layout and its old number.
bool HistoryStore::Migrate()
{
    const auto readVersion = [this](int* version) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
            return Fail(q.lastError());
        *version = q.value(0).toInt();
        return true;
    };
    int version = 0;
    if (!readVersion(&version))
        return false;
    if (version == kHistorySchemaVersion)
        return true;
    // A file from a later version is refused and none of its tables are touched, since the steps
    // only lead upwards.
    if (version > kHistorySchemaVersion) {
        m_fault = HistoryFault::TooNew;
        return false;
    }
    if (m_readOnlyFolder) { // an older layout is read as the latest cannot be
        m_fault = HistoryFault::ReadOnlyFolder;
        return false;
    }
    // Read again under the lock: another copy of the program starting at the same
    // moment may have brought the file up to date meanwhile.
    if (!Exec(QStringLiteral("BEGIN IMMEDIATE")) || !readVersion(&version))
        return Rollback();
    // Nothing has been written yet, so the rollback only gives the lock back. The fault is set
    // after it from the version just read: the same version means another copy did the work, a
    // higher one that the copy was newer.
    if (version >= kHistorySchemaVersion) {
        Rollback();
        m_fault = version == kHistorySchemaVersion ? HistoryFault::None : HistoryFault::TooNew;
        return m_fault == HistoryFault::None;
    }
    // Starts one above the version found under the lock. A new file has user_version 0 and runs
    // steps 1 to 9; one of version 6 runs 7, 8 and 9. The order matters, as a later step builds on
    // the tables of those before it.
    for (int step = version + 1; step <= kHistorySchemaVersion; ++step) {
        for (const QString& statement : HistoryMigrationStep(step)) {
            if (!Exec(statement))
                return Rollback();
        }
    }
    // PRAGMA takes no bound values; the number is ours.
    if (!Exec(QStringLiteral("PRAGMA user_version = %1").arg(kHistorySchemaVersion)) ||
        !Exec(QStringLiteral("COMMIT")))
        return Rollback();
    return true;
}

// Returns false in every case, so that a failing step can end with "return Rollback()". It is also
// reached when BEGIN or COMMIT itself failed and there may be no transaction to end. The query is
// run directly and not through Exec, whose call to Fail would replace the real reason with that of
// the ROLLBACK.
bool HistoryStore::Rollback()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.exec(QStringLiteral("ROLLBACK")); // keeps the fault that led here
    return false;
}

// Moves the damaged file to a name made of its own, ".corrupt-" and the local time, so that
// OpenConnection can start an empty one at the old path. A second file set aside within the same
// second gets "-2" at the end, the next "-3". The connection is closed first, so that nothing
// keeps the file open under its new name.
bool HistoryStore::SetAside()
{
    Close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + QStringLiteral(".corrupt-") + stamp + QStringLiteral("-%1").arg(n);
    // On failure the damaged file is still at its path. The fault is put back to Damaged, whose
    // message says that the file could not be renamed either, and no new history is begun over it.
    if (!QFile::rename(m_path, aside)) {
        m_fault = HistoryFault::Damaged;
        return false;
    }
    // Its journal belongs to it: left behind, it would be applied to the new file.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(m_path + suffix))
            QFile::rename(m_path + suffix, aside + suffix);
    }
    m_setAside = aside;
    return true;
}

// paperId works both ways. A first hand-in fills it with the new paper's id, and the caller passes
// that id back for each correction, which is a hand-in numbered 2 or higher.
bool HistoryStore::Record(const HandIn& handIn, qint64* paperId)
{
    return Keep([&] { return WriteHandIn(handIn, paperId); }, handIn.handInNumber > 1);
}

// Makes sure the connection leads to the file at m_path, runs the write, and gives it a second try
// only after a damaged file was set aside. The write may therefore run twice and has to undo its
// own work when it fails, as WriteHandIn does with its transaction.
bool HistoryStore::Keep(const std::function<bool()>& write, bool correction)
{
    // A file deleted or replaced by hand: writing on would keep the hand-in nowhere.
    if (m_open && FileChanged()) {
        Close();
        // True only when the file is gone and the opening below has to make an empty one. Another
        // file put in its place is opened as it stands and does not count as made anew.
        m_recreated = !QFileInfo::exists(m_path);
    }
    // A folder that has become writable again takes the hand-ins at once.
    if (m_open && m_readOnlyFolder && FolderWritable(m_path))
        Close();
    if (!m_open && !OpenConnection())
        return false;
    if (write()) {
        m_fault = m_readOnlyFolder ? HistoryFault::ReadOnlyFolder : HistoryFault::None;
        m_faultDetail.clear();
        return true;
    }
    // Other faults, such as a lock or a full disk, go straight back to the caller with the file
    // left alone. Only damage is worth a second try, because the new file no longer has it.
    if (m_fault != HistoryFault::Damaged || !SetAside() || !OpenConnection())
        return false;
    // A correction of a paper that went with the damaged file has nothing to belong to.
    if (correction) {
        m_fault = HistoryFault::PaperGone;
        return false;
    }
    return write();
}

// Adds the row of one hand-in and returns its id for the answers to refer to. It starts no
// transaction of its own: the caller must have one open and must have the paper's row in it
// already, since handins refers to papers.
bool HistoryStore::InsertHandIn(qint64 paperId, int number, const QDateTime& at, int score,
                                qint64 secondsUsed, bool timeLimitOn, int timeLimitMinutes,
                                bool afterCorrections, qint64* handInId)
{
    QSqlQuery record(QSqlDatabase::database(m_connection, false));
    record.prepare(QStringLiteral(
        "INSERT INTO handins(paper_id, number, at, score, seconds_used, time_limit_on,"
        " time_limit_minutes, after_corrections) VALUES(:paper, :number, :at, :score, :seconds,"
        " :limit_on, :limit_minutes, :after)"));
    record.bindValue(QStringLiteral(":paper"), paperId);
    // WriteHandIn takes every number up to 1 for a first hand-in, and the queries look for the
    // first one with number = 1. Storing a 0 as 1 keeps the two in step; a paper kept under 0
    // would show up in no list.
    record.bindValue(QStringLiteral(":number"), std::max(1, number));
    record.bindValue(QStringLiteral(":at"), Millis(at));
    record.bindValue(QStringLiteral(":score"), score);
    record.bindValue(QStringLiteral(":seconds"), secondsUsed);
    record.bindValue(QStringLiteral(":limit_on"), timeLimitOn ? 1 : 0);
    record.bindValue(QStringLiteral(":limit_minutes"), timeLimitMinutes);
    record.bindValue(QStringLiteral(":after"), afterCorrections ? 1 : 0);
    if (!Run(record))
        return false;
    *handInId = record.lastInsertId().toLongLong();
    return true;
}

// A first hand-in adds the paper, its questions, the hand-in and its answers, in that order
// because each refers to the one before, and then brings the skill sums and the book up to date. A
// correction adds only a hand-in and its answers to a paper that must still exist. Every failure
// after BEGIN undoes all of it.
bool HistoryStore::WriteHandIn(const HandIn& handIn, qint64* paperId)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const bool first = handIn.handInNumber <= 1;
    if (!first && *paperId <= 0) {
        m_fault = HistoryFault::PaperGone; // its first hand-in was never kept
        return false;
    }
    // IMMEDIATE takes the write lock at once. A busy file is then reported before anything is
    // written, and the owner checked below cannot change until the hand-in is stored.
    if (!Exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    if (!first) {
        // Removed since, or (by an older file's reused id) another pupil's: not ours.
        QSqlQuery owner(db);
        owner.prepare(QStringLiteral("SELECT pupil FROM papers WHERE id = :id"));
        owner.bindValue(QStringLiteral(":id"), *paperId);
        if (!Run(owner))
            return Rollback();
        if (!owner.next() || owner.value(0).toString() != handIn.pupil) {
            // Ends the read of this statement before the ROLLBACK that follows.
            owner.finish();
            m_fault = HistoryFault::PaperGone;
            m_faultDetail.clear();
            return Rollback();
        }
    }
    if (first) {
        QSqlQuery paper(db);
        paper.prepare(QStringLiteral("INSERT INTO papers(pupil, kind) VALUES(:pupil, :kind)"));
        paper.bindValue(QStringLiteral(":pupil"), handIn.pupil);
        paper.bindValue(QStringLiteral(":kind"), PaperKind(handIn.paper));
        if (!Run(paper))
            return Rollback();
        *paperId = paper.lastInsertId().toLongLong();
        QSqlQuery question(db);
        question.prepare(QStringLiteral(
            "INSERT INTO questions(paper_id, slot, kind, form, box_count, text, right1, right2,"
            " right3) VALUES(:paper, :slot, :kind, :form, :box_count, :text, :right1, :right2,"
            " :right3)"));
        // The slot counts from 0 and ties each answer row to its question, as both tables carry
        // it. One prepared statement serves all the questions, with every value bound anew each
        // time round.
        for (int i = 0; i < kQuestionsPerPaper; ++i) {
            question.bindValue(QStringLiteral(":paper"), *paperId);
            question.bindValue(QStringLiteral(":slot"), i);
            BindQuestion(question, handIn.paper.questions[static_cast<std::size_t>(i)]);
            if (!Run(question))
                return Rollback();
        }
    }
    qint64 handInId = 0;
    if (!InsertHandIn(*paperId, handIn.handInNumber, handIn.when, handIn.marking.score,
                      handIn.secondsUsed, handIn.timeLimitOn, handIn.timeLimitMinutes,
                      handIn.afterCorrections, &handInId))
        return Rollback();
    QSqlQuery answer(db);
    answer.prepare(QStringLiteral("INSERT INTO answers(handin_id, slot, box, typed, right)"
                                  " VALUES(:handin, :slot, :box, :typed, :right)"));
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        // Only the boxes a question has get a row, so a one-box question has a single answer with
        // box 0. The queries rely on this: the smallest "right" among a slot's rows tells whether
        // the whole question was right, and rows for unused boxes would spoil it.
        for (int k = 0; k < handIn.paper.questions[slot].boxCount; ++k) {
            const auto box = static_cast<std::size_t>(k);
            answer.bindValue(QStringLiteral(":handin"), handInId);
            answer.bindValue(QStringLiteral(":slot"), i);
            answer.bindValue(QStringLiteral(":box"), k);
            answer.bindValue(QStringLiteral(":typed"), handIn.typed[slot][box]);
            answer.bindValue(QStringLiteral(":right"), handIn.marking.boxRight[slot][box] ? 1 : 0);
            if (!Run(answer))
                return Rollback();
        }
    }
    // The sums come first because UpdateBook ends by asking which skills are mastered, and the
    // answer must include this paper. Corrections change neither, so a question put right
    // afterwards still counts as missed.
    if (first && (!UpdateSkillSummary(handIn, handInId) || !UpdateBook(handIn, *paperId)))
        return Rollback();
    // Queued in the same transaction, so a hand-in is in the outbox exactly when it is in the
    // history.
    if (m_outbox && !QueueOutbox(handInId, *paperId))
        return Rollback();
    // COMMIT can fail as well, for example on a full disk. The rollback then closes the
    // transaction, which would otherwise make the next BEGIN fail.
    return Exec(QStringLiteral("COMMIT")) ? true : Rollback();
}

// Moves questions in and out of the mistake book for a first hand-in. A missed question enters or
// has its date renewed; one answered right on a practice paper comes a step nearer to leaving. The
// net change in size is added up on the way and written once at the end, inside WriteHandIn's
// transaction.
bool HistoryStore::UpdateBook(const HandIn& handIn, qint64 paperId)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Each question's entry looked up by the unique key: the change in the book's size
    // follows from it, so the book is never counted (its size kept in book_counts).
    QSqlQuery entry(db);
    entry.prepare(QStringLiteral(
        "SELECT in_book, right_count, last_right_paper FROM mistakes WHERE pupil = :pupil"
        " AND text = :text AND right1 = :right1 AND right2 = :right2 AND right3 = :right3"));
    // Missed at a first hand-in: in the book (again), its practice count from zero when
    // it had left.
    QSqlQuery missed(db);
    // Plain column names on the right of DO UPDATE SET mean the row's old values, so both CASE
    // expressions still see in_book as it was before the last line sets it to 1. An entry with one
    // right answer that is missed again keeps its count of 1; one that had left starts again from
    // 0.
    missed.prepare(QStringLiteral(
        "INSERT INTO mistakes(pupil, kind, form, box_count, text, right1, right2, right3,"
        " missed_at, missed_slot) VALUES(:pupil, :kind, :form, :box_count, :text, :right1,"
        " :right2, :right3, :at, :slot) ON CONFLICT(pupil, text, right1, right2, right3)"
        " DO UPDATE SET missed_at = excluded.missed_at, missed_slot = excluded.missed_slot,"
        " right_count = CASE WHEN in_book THEN right_count ELSE 0 END,"
        " last_right_paper = CASE WHEN in_book THEN last_right_paper ELSE NULL END,"
        " in_book = 1"));
    // Right on a practice paper: one step nearer leaving; the second paper takes it out.
    QSqlQuery right(db);
    // right_count is the old value throughout the statement: the first paper gives 0 + 1 = 1 and
    // the question stays, the second gives 1 + 1 = 2 and it leaves. The test on last_right_paper
    // keeps a question that stands twice on one paper from taking both steps there.
    right.prepare(QStringLiteral(
        "UPDATE mistakes SET right_count = right_count + 1, last_right_paper = :paper,"
        " in_book = CASE WHEN right_count + 1 >= 2 THEN 0 ELSE 1 END"
        " WHERE pupil = :pupil AND text = :text AND right1 = :right1 AND right2 = :right2"
        " AND right3 = :right3 AND in_book"
        " AND (last_right_paper IS NULL OR last_right_paper <> :paper)"));
    // Pupil, text and the three right answers identify an entry. Unused answers are bound as 0
    // exactly as BindQuestion stores them; were the two to differ, a question already in the book
    // would not be found.
    const auto bindKey = [&](QSqlQuery& q, const Question& question) {
        q.bindValue(QStringLiteral(":pupil"), handIn.pupil);
        q.bindValue(QStringLiteral(":text"), question.text);
        q.bindValue(QStringLiteral(":right1"), question.answer[0]);
        q.bindValue(QStringLiteral(":right2"), question.boxCount == 3 ? question.answer[1] : 0.0);
        q.bindValue(QStringLiteral(":right3"), question.boxCount == 3 ? question.answer[2] : 0.0);
    };
    // The chosen paper deals the book's questions first: practice for them too.
    const bool practice = IsPracticePaper(handIn.paper) || IsAdaptivePaper(handIn.paper);
    // Entries gained minus entries lost on this paper. It has to match what the statements really
    // do to in_book, because the size in book_counts is only ever adjusted by it here and not
    // counted again.
    int change = 0;
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        const Question& question = handIn.paper.questions[static_cast<std::size_t>(i)];
        const bool wrong = handIn.marking.questionWrong[static_cast<std::size_t>(i)];
        // An empty question was not answered: kept in the history, never a mistake.
        if (QuestionUnanswered(handIn, i) || (!wrong && !practice))
            continue;
        bindKey(entry, question);
        if (!Run(entry))
            return false;
        // No row means the question has not been missed before. A right answer then changes
        // nothing, as there is no entry to move.
        const bool known = entry.next();
        const bool inBook = known && entry.value(0).toInt() != 0;
        const int rightCount = known ? entry.value(1).toInt() : 0;
        const bool sameRightPaper =
            known && !entry.value(2).isNull() && entry.value(2).toLongLong() == paperId;
        // The values needed have been copied out above; the statement is ended so that it can be
        // bound again for the next question.
        entry.finish();
        if (wrong) {
            BindQuestion(missed, question);
            missed.bindValue(QStringLiteral(":pupil"), handIn.pupil);
            missed.bindValue(QStringLiteral(":at"), Millis(handIn.when));
            missed.bindValue(QStringLiteral(":slot"), i);
            if (!Run(missed))
                return false;
            // A question that was already in the book only gets a new date and slot, so the size
            // stays the same.
            change += inBook ? 0 : 1;
        } else if (inBook && !sameRightPaper) {
            bindKey(right, question);
            right.bindValue(QStringLiteral(":paper"), paperId);
            if (!Run(right))
                return false;
            // Repeats the statement's own rule for leaving, with the count read before the update.
            // A change to the number of papers needed must be made in both places, or the stored
            // size drifts from the entries.
            change -= rightCount + 1 >= 2 ? 1 : 0;
        }
    }
    // Comes after the loop, so that questions missed on this paper already carry its time. The
    // retirement takes only older misses and so leaves them in the book.
    if (!RetireMasteredSkills(handIn, &change))
        return false;
    // Three questions in and three out also end here: book_sizes records the size when it has
    // changed, not each paper handed in.
    if (change == 0)
        return true;
    QSqlQuery count(db);
    // The bound value is the change, not the size. A pupil without a row starts with it; for one
    // who has 5 entries a change of -2 gives 3.
    count.prepare(QStringLiteral("INSERT INTO book_counts(pupil, size) VALUES(:pupil, :change)"
                                 " ON CONFLICT(pupil) DO UPDATE SET size = size + excluded.size"));
    count.bindValue(QStringLiteral(":pupil"), handIn.pupil);
    count.bindValue(QStringLiteral(":change"), change);
    if (!Run(count))
        return false;
    // Read back within the same transaction, so the row added below holds the size after this
    // hand-in.
    const int after = BookCount(handIn.pupil);
    QSqlQuery size(db);
    size.prepare(
        QStringLiteral("INSERT INTO book_sizes(pupil, at, size) VALUES(:pupil, :at, :size)"));
    size.bindValue(QStringLiteral(":pupil"), handIn.pupil);
    size.bindValue(QStringLiteral(":at"), Millis(handIn.when));
    size.bindValue(QStringLiteral(":size"), after);
    return Run(size);
}

// UNION drops duplicates, so each pupil comes once, in order of name. Names are taken from the
// book too, so that a pupil with entries there but no paper is still listed.
QStringList HistoryStore::Pupils()
{
    QStringList pupils;
    if (!m_open)
        return pupils;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(QStringLiteral("SELECT pupil FROM papers UNION SELECT pupil FROM mistakes"
                               " ORDER BY 1"))) {
        Fail(q.lastError());
        return pupils;
    }
    while (q.next())
        pupils << q.value(0).toString();
    return pupils;
}

// A LIMIT of -1 means no limit to SQLite, so this reads every paper in one go.
std::vector<PaperRow> HistoryStore::PaperRows(const QString& pupil)
{
    return QueryRows(pupil, 0, -1);
}

std::vector<PaperRow> HistoryStore::PaperRows(const QString& pupil, int first, int count)
{
    return QueryRows(pupil, first, count);
}

// Joins the first hand-in just as QueryRows does, so the number agrees with the rows that paging
// through PaperRows brings.
int HistoryStore::PaperCount(const QString& pupil)
{
    if (!m_open)
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT count(*) FROM papers p JOIN handins f"
                             " ON f.paper_id = p.id AND f.number = 1 WHERE p.pupil = :pupil"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    return Run(q) && q.next() ? q.value(0).toInt() : 0;
}

namespace {
// Whether the first hand-in f had nothing but blanks (the ideographic space too) in
// every box: a paper handed in untouched, whose 0 says nothing of the pupil.
const QString kBlankHandIn = QStringLiteral(
    "NOT EXISTS(SELECT 1 FROM answers a WHERE a.handin_id = f.id AND trim(a.typed, ' 　') <> '')");
} // namespace

// One point for each paper, from its first hand-in and in time order, with the paper's id deciding
// between equal times. Untouched papers are left out here, while QueryRows keeps them and marks
// them as blank.
std::vector<ScorePoint> HistoryStore::ScorePoints(const QString& pupil)
{
    std::vector<ScorePoint> points;
    if (!m_open)
        return points;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT p.kind, f.at, f.score FROM papers p JOIN handins f"
                             " ON f.paper_id = p.id AND f.number = 1 WHERE p.pupil = :pupil"
                             " AND NOT ") +
              kBlankHandIn + QStringLiteral(" ORDER BY f.at, p.id"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    if (!Run(q))
        return points;
    while (q.next())
        points.push_back({q.value(0).toInt(), q.value(1).toLongLong(), q.value(2).toInt()});
    return points;
}

// One row for each paper, oldest first. With hand-ins scoring 80, 90 and 100 the row has
// firstScore 80 and correctedScore 100: the inner query takes the highest numbered correction and
// leaves out those between. Without a correction it yields NULL and correctedScore stays unset. A
// negative start is read as 0.
std::vector<PaperRow> HistoryStore::QueryRows(const QString& pupil, int first, int count)
{
    std::vector<PaperRow> rows;
    if (!m_open)
        return rows;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT p.id, p.kind, f.at, f.score, f.seconds_used,"
                       " (SELECT c.score FROM handins c WHERE c.paper_id = p.id AND c.number > 1"
                       "  ORDER BY c.number DESC LIMIT 1), ") +
        kBlankHandIn +
        QStringLiteral(" FROM papers p JOIN handins f ON f.paper_id = p.id AND f.number = 1"
                       " WHERE p.pupil = :pupil ORDER BY f.at, p.id LIMIT :count OFFSET :first"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    q.bindValue(QStringLiteral(":count"), count);
    q.bindValue(QStringLiteral(":first"), std::max(0, first));
    if (!Run(q))
        return rows;
    while (q.next()) {
        PaperRow row;
        row.paperId = q.value(0).toLongLong();
        row.kind = q.value(1).toInt();
        row.firstAt = FromMillis(q.value(2).toLongLong());
        row.firstScore = q.value(3).toInt();
        row.secondsUsed = q.value(4).toLongLong();
        if (!q.value(5).isNull())
            row.correctedScore = q.value(5).toInt();
        row.blank = q.value(6).toBool();
        rows.push_back(row);
    }
    return rows;
}

// Puts a paper together from four tables: its own row, the questions by slot, then each hand-in
// with its answers. Nothing is returned when the store is closed, the paper is gone, it is a drill
// or a query fails; in the last case m_fault tells why.
std::optional<StoredPaper> HistoryStore::LoadPaper(qint64 paperId)
{
    if (!m_open)
        return std::nullopt;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    StoredPaper stored;
    QSqlQuery paper(db);
    paper.prepare(QStringLiteral("SELECT pupil, kind FROM papers WHERE id = :id"));
    paper.bindValue(QStringLiteral(":id"), paperId);
    if (!Run(paper) || !paper.next())
        return std::nullopt;
    stored.id = paperId;
    stored.pupil = paper.value(0).toString();
    stored.kind = paper.value(1).toInt();
    if (stored.kind == kDrillKind) // no paper of twenty conversions: LoadDrill reads it
        return std::nullopt;
    const bool ownTitle =
        stored.kind == kPracticeKind || stored.kind == kAdaptiveKind || stored.kind == kChosenKind;
    if (ownTitle)
        stored.paper.customTitle = PaperKindName(stored.kind);

    QSqlQuery questions(db);
    questions.prepare(QStringLiteral("SELECT slot, kind, form, box_count, text, right1, right2,"
                                     " right3 FROM questions WHERE paper_id = :id"));
    questions.bindValue(QStringLiteral(":id"), paperId);
    if (!Run(questions))
        return std::nullopt;
    while (questions.next()) {
        const int slot = questions.value(0).toInt();
        // Rows need not come in order, since the slot says where each belongs. A slot outside the
        // paper is passed over, which keeps the write within the array.
        if (slot >= 0 && slot < kQuestionsPerPaper)
            stored.paper.questions[static_cast<std::size_t>(slot)] = QuestionFrom(questions, 1);
    }
    // A practice paper, or a key no kind has: the kind of its first question.
    stored.paper.type = stored.paper.questions[0].type;
    if (!ownTitle)
        KindWithStorageKey(stored.kind, &stored.paper.type);

    QSqlQuery handIns(db);
    handIns.prepare(QStringLiteral(
        "SELECT id, number, at, score, seconds_used, time_limit_on, time_limit_minutes,"
        " after_corrections FROM handins WHERE paper_id = :id ORDER BY number"));
    handIns.bindValue(QStringLiteral(":id"), paperId);
    if (!Run(handIns))
        return std::nullopt;
    QSqlQuery answers(db);
    // Prepared once and run again for each hand-in. The outer query is still being read meanwhile;
    // the two are separate statements and do not disturb each other.
    answers.prepare(
        QStringLiteral("SELECT slot, box, typed, right FROM answers WHERE handin_id = :id"));
    while (handIns.next()) {
        StoredHandIn h;
        h.number = handIns.value(1).toInt();
        h.at = FromMillis(handIns.value(2).toLongLong());
        h.score = handIns.value(3).toInt();
        h.secondsUsed = handIns.value(4).toLongLong();
        h.timeLimitOn = handIns.value(5).toInt() != 0;
        h.timeLimitMinutes = handIns.value(6).toInt();
        h.afterCorrections = handIns.value(7).toInt() != 0;
        answers.bindValue(QStringLiteral(":id"), handIns.value(0).toLongLong());
        if (!Run(answers))
            return std::nullopt;
        while (answers.next()) {
            const int slot = answers.value(0).toInt();
            const int box = answers.value(1).toInt();
            // The same guard as for the questions, for both indexes: a paper has
            // kQuestionsPerPaper slots and a slot at most three boxes, 0 to 2.
            if (slot < 0 || slot >= kQuestionsPerPaper || box < 0 || box > 2)
                continue;
            h.typed[static_cast<std::size_t>(slot)][static_cast<std::size_t>(box)] =
                answers.value(2).toString();
            h.boxRight[static_cast<std::size_t>(slot)][static_cast<std::size_t>(box)] =
                answers.value(3).toInt() != 0;
        }
        stored.handIns.push_back(h);
    }
    return stored;
}

// Removes everything kept under the pupil's name, or nothing if one statement fails. Questions,
// hand-ins and answers carry no name and go with their papers through the foreign keys; the tables
// listed here do, so a new table with a pupil column has to be added to the list.
bool HistoryStore::DeletePupil(const QString& pupil)
{
    if (!m_open || !Exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    for (const QString& table :
         {QStringLiteral("papers"), QStringLiteral("mistakes"), QStringLiteral("book_sizes"),
          QStringLiteral("book_counts"), QStringLiteral("skill_summary"),
          QStringLiteral("skill_recent"), QStringLiteral("chosen_practice")}) {
        QSqlQuery q(db);
        // The table's name is one of ours; the pupil is bound.
        q.prepare(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE pupil = :pupil"));
        q.bindValue(QStringLiteral(":pupil"), pupil);
        if (!Run(q))
            return Rollback();
    }
    return Exec(QStringLiteral("COMMIT")) ? true : Rollback();
}

bool HistoryStore::DeletePaper(qint64 paperId)
{
    if (!m_open || !Exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    // Has to run while the paper is still there, because it works out what to take off from the
    // answers that the DELETE below removes. The mistake book is not touched: questions missed on
    // the paper stay in it.
    if (!RemoveFromSkillSummary(paperId))
        return Rollback();
    // Its questions, hand-ins and answers go with it (foreign keys, on delete cascade).
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("DELETE FROM papers WHERE id = :id"));
    q.bindValue(QStringLiteral(":id"), paperId);
    if (!Run(q))
        return Rollback();
    return Exec(QStringLiteral("COMMIT")) ? true : Rollback();
}

// The latest misses come first, and those of one hand-in follow the order of the paper. Entries
// that have left stay in the table with in_book 0, hence the condition. A negative limit returns
// the whole book.
std::vector<BookEntry> HistoryStore::Book(const QString& pupil, int limit)
{
    std::vector<BookEntry> book;
    if (!m_open)
        return book;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral(
        "SELECT missed_at, right_count, kind, form, box_count, text, right1, right2, right3"
        " FROM mistakes WHERE pupil = :pupil AND in_book ORDER BY missed_at DESC, missed_slot, id"
        " LIMIT :limit"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    q.bindValue(QStringLiteral(":limit"), limit);
    if (!Run(q))
        return book;
    while (q.next())
        book.push_back(
            {QuestionFrom(q, 2), FromMillis(q.value(0).toLongLong()), q.value(1).toInt()});
    return book;
}

// Reads the size that UpdateBook keeps and does not count the entries. A pupil who has no row yet
// has an empty book, so the answer is 0.
int HistoryStore::BookCount(const QString& pupil)
{
    if (!m_open)
        return 0;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT size FROM book_counts WHERE pupil = :pupil"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    return Run(q) && q.next() ? q.value(0).toInt() : 0;
}

// One size for each hand-in that changed it. Sizes with the same time come in the order they were
// written, by id.
std::vector<BookSize> HistoryStore::BookSizes(const QString& pupil)
{
    std::vector<BookSize> sizes;
    if (!m_open)
        return sizes;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(
        QStringLiteral("SELECT at, size FROM book_sizes WHERE pupil = :pupil ORDER BY at, id"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    if (!Run(q))
        return sizes;
    while (q.next())
        sizes.push_back({FromMillis(q.value(0).toLongLong()), q.value(1).toInt()});
    return sizes;
}

namespace {
// The questions of one skill: its forms as stored keys, for a statement's IN list.
QString SkillFormsCondition(int skill)
{
    QStringList parts;
    for (const auto& [type, form] : SkillList()[static_cast<std::size_t>(skill)].forms)
        parts << QStringLiteral("(q.kind = %1 AND q.form = %2)")
                     .arg(KindOf(type).storageKey)
                     .arg(form);
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// Reads kind and form from two neighbouring columns and gives the skill's index. A kind or form
// the program does not know gives -1, and callers must drop that row before they use the index.
int StoredSkill(const QSqlQuery& q, int first)
{
    ExamType type{};
    if (!KindWithStorageKey(q.value(first).toLongLong(), &type))
        return -1;
    const int form = q.value(first + 1).toInt();
    return form >= 0 && form < FormCount(type) ? SkillIndexOf(type, form) : -1;
}
} // namespace

// The grouping folds a question's boxes into one answer. MIN(a.right) makes it right only if every
// box was: 1, 0, 1 gives 0. The HAVING keeps a question when at least one of its boxes has
// something typed, the same rule as QuestionUnanswered.
std::vector<SkillAnswer> HistoryStore::SkillAnswers(const QString& pupil)
{
    std::vector<SkillAnswer> answers;
    if (!m_open)
        return answers;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT q.kind, q.form, h.at, MIN(a.right) FROM papers p"
                             " JOIN handins h ON h.paper_id = p.id AND h.number = 1"
                             " JOIN questions q ON q.paper_id = p.id"
                             " JOIN answers a ON a.handin_id = h.id AND a.slot = q.slot"
                             " WHERE p.pupil = :pupil GROUP BY h.id, q.slot HAVING MAX(") +
              AnswerTypedSql() + QStringLiteral(")"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    if (!Run(q))
        return answers;
    // Read in the order SQLite finds them (by hand-in and slot), put in time order here:
    // sorting a pupil's every answer in SQLite costs more.
    while (q.next()) {
        const int skill = StoredSkill(q, 0);
        if (skill >= 0)
            answers.push_back({skill, q.value(2).toLongLong(), q.value(3).toInt() != 0});
    }
    // The answers of one paper share one time, so the sort must be stable to leave them in the
    // order they were read.
    std::stable_sort(answers.begin(), answers.end(),
                     [](const SkillAnswer& a, const SkillAnswer& b) { return a.at < b.at; });
    return answers;
}

// When the sums cannot be read the caller gets what ComputeMastery makes of no answers at all, and
// not an error. Code that must tell the two apart, as RetireMasteredSkills must, calls
// ReadMastery.
std::vector<SkillMastery> HistoryStore::Mastery(const QString& pupil)
{
    std::vector<SkillMastery> mastery;
    if (!ReadMastery(pupil, &mastery))
        mastery = ComputeMastery({});
    return mastery;
}

// Joins two sources. The state of a skill comes from its latest answers in skill_recent; the
// totals and dates come from skill_summary, which covers every answer. ComputeMastery counts only
// the answers it is given, so its counts are set to 0 before the real ones are added.
bool HistoryStore::ReadMastery(const QString& pupil, std::vector<SkillMastery>* mastery)
{
    if (!m_open)
        return false;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Each skill's latest answers, in the history's order, give its state (a skill of
    // several forms takes the latest of all of them).
    QSqlQuery recent(db);
    recent.setForwardOnly(true);
    recent.prepare(QStringLiteral("SELECT kind, form, at, right FROM skill_recent"
                                  " WHERE pupil = :pupil ORDER BY at, handin_id, slot"));
    recent.bindValue(QStringLiteral(":pupil"), pupil);
    if (!Run(recent))
        return false;
    std::vector<SkillAnswer> latest;
    while (recent.next()) {
        const int skill = StoredSkill(recent, 0);
        if (skill >= 0)
            latest.push_back({skill, recent.value(2).toLongLong(), recent.value(3).toInt() != 0});
    }
    *mastery = ComputeMastery(latest);
    // The counts and dates from the sums of every answer.
    for (SkillMastery& row : *mastery)
        row.answered = row.right = 0;
    QSqlQuery sums(db);
    sums.setForwardOnly(true);
    sums.prepare(QStringLiteral("SELECT kind, form, answered, right, last_seen, last_wrong"
                                " FROM skill_summary WHERE pupil = :pupil"));
    sums.bindValue(QStringLiteral(":pupil"), pupil);
    if (!Run(sums))
        return false;
    while (sums.next()) {
        const int skill = StoredSkill(sums, 0);
        if (skill < 0)
            continue;
        SkillMastery& row = (*mastery)[static_cast<std::size_t>(skill)];
        // Added and not assigned, because a skill may have several forms with a row each: 10
        // answers in one and 5 in another make 15. The dates take the later of the rows for the
        // same reason.
        row.answered += sums.value(2).toInt();
        row.right += sums.value(3).toInt();
        row.lastSeen = std::max(row.lastSeen, sums.value(4).toLongLong());
        row.lastWrong = std::max(row.lastWrong, sums.value(5).toLongLong());
    }
    return true;
}

// Adds each answered question of a first hand-in to the sums and to the latest answers, then cuts
// the latest back to their limit. Questions left empty are passed over, so they count neither as
// answered nor as wrong.
bool HistoryStore::UpdateSkillSummary(const HandIn& handIn, qint64 handInId)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery sum(db);
    // A right answer brings 0 as its last_wrong, so the MAX on conflict keeps the older date.
    // Taking the later date also keeps the sums correct when hand-ins are stored out of time
    // order.
    sum.prepare(QStringLiteral(
        "INSERT INTO skill_summary(pupil, kind, form, answered, right, last_seen, last_wrong)"
        " VALUES(:pupil, :kind, :form, 1, :right, MAX(0, :at),"
        "  CASE WHEN :right THEN 0 ELSE MAX(0, :at) END)"
        " ON CONFLICT(pupil, kind, form) DO UPDATE SET answered = answered + 1,"
        " right = right + excluded.right, last_seen = MAX(last_seen, excluded.last_seen),"
        " last_wrong = MAX(last_wrong, excluded.last_wrong)"));
    // Kept when among the latest, or while every answer is: the rows kept stay the
    // latest there are.
    QSqlQuery recent(db);
    // With 12 answered and 12 kept, nothing has been cut off and any answer may join. With more
    // answered than kept, an answer older than the oldest kept is refused, as later ones that were
    // cut off would belong before it. Time, hand-in and slot are compared in turn.
    recent.prepare(QStringLiteral(
        "INSERT INTO skill_recent(pupil, kind, form, at, handin_id, slot, right)"
        " SELECT :pupil, :kind, :form, :at, :handin, :slot, :right"
        " WHERE (SELECT COUNT(*) FROM skill_recent WHERE pupil = :pupil AND kind = :kind"
        "  AND form = :form) >= COALESCE((SELECT answered FROM skill_summary"
        "  WHERE pupil = :pupil AND kind = :kind AND form = :form), 0)"
        " OR (:at, :handin, :slot) > (SELECT at, handin_id, slot FROM skill_recent"
        "  WHERE pupil = :pupil AND kind = :kind AND form = :form"
        "  ORDER BY at, handin_id, slot LIMIT 1)"));
    const qint64 at = Millis(handIn.when);
    std::set<std::pair<int, int>> groups;
    for (int i = 0; i < kQuestionsPerPaper; ++i) {
        if (QuestionUnanswered(handIn, i))
            continue;
        const auto slot = static_cast<std::size_t>(i);
        const Question& question = handIn.paper.questions[slot];
        const auto& boxes = handIn.marking.boxRight[slot];
        // Only the question's own boxes are judged; what the array holds beyond boxCount must not
        // make a one-box question wrong.
        const bool right = std::all_of(boxes.begin(), boxes.begin() + question.boxCount,
                                       [](bool box) { return box; });
        const int kind = KindOf(question.type).storageKey;
        for (QSqlQuery* q : {&sum, &recent}) {
            q->bindValue(QStringLiteral(":pupil"), handIn.pupil);
            q->bindValue(QStringLiteral(":kind"), kind);
            q->bindValue(QStringLiteral(":form"), question.form);
            q->bindValue(QStringLiteral(":right"), right ? 1 : 0);
            q->bindValue(QStringLiteral(":at"), at);
        }
        recent.bindValue(QStringLiteral(":handin"), handInId);
        recent.bindValue(QStringLiteral(":slot"), i);
        // The order matters. The first statement compares the rows kept with the number answered
        // before this question; after the sum it would see 13 against 12 kept and refuse an older
        // answer although none had been cut off.
        if (!Run(recent) || !Run(sum))
            return false;
        groups.emplace(kind, question.form);
    }
    // Only the latest of each kept.
    QSqlQuery prune(db);
    // Keeps the latest rows up to the limit and removes nothing when there are fewer. It runs once
    // for each kind and form on the paper, after all its answers are in.
    prune.prepare(QStringLiteral(
        "DELETE FROM skill_recent WHERE pupil = :pupil AND kind = :kind AND form = :form"
        " AND (at, handin_id, slot) NOT IN (SELECT at, handin_id, slot FROM skill_recent"
        "  WHERE pupil = :pupil AND kind = :kind AND form = :form"
        "  ORDER BY at DESC, handin_id DESC, slot DESC LIMIT :window)"));
    for (const auto& [kind, form] : groups) {
        prune.bindValue(QStringLiteral(":pupil"), handIn.pupil);
        prune.bindValue(QStringLiteral(":kind"), kind);
        prune.bindValue(QStringLiteral(":form"), form);
        prune.bindValue(QStringLiteral(":window"), kSkillRecentKept);
        if (!Run(prune))
            return false;
    }
    return true;
}

// Takes a paper's share off the sums without counting the pupil's whole history. Only when the
// latest answers left are too few, or the date of the last wrong one can no longer be known, is
// that kind and form counted again. It runs inside DeletePaper's transaction.
bool HistoryStore::RemoveFromSkillSummary(qint64 paperId)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // What the paper's first hand-in gave each kind and form.
    QSqlQuery given(db);
    // One row for each kind and form on the paper. Four answers with three right, handed in at
    // time T, give 4, 3 and T; the last value is 0 when all were right, which the update below
    // takes as no wrong answer to remove.
    given.prepare(AnsweredQuestionsSql(QStringLiteral("p.id = :id")) +
                  QStringLiteral("SELECT pupil, kind, form, handin_id, COUNT(*), SUM(right),"
                                 " MAX(CASE WHEN right THEN 0 ELSE at END) FROM answered"
                                 " GROUP BY kind, form"));
    given.bindValue(QStringLiteral(":id"), paperId);
    if (!Run(given))
        return false;
    struct Given
    {
        QString pupil;
        int kind, form;
        qint64 handInId;
        int answered, right;
        qint64 wrongAt;
    };
    std::vector<Given> groups;
    while (given.next())
        groups.push_back({given.value(0).toString(), given.value(1).toInt(), given.value(2).toInt(),
                          given.value(3).toLongLong(), given.value(4).toInt(),
                          given.value(5).toInt(), given.value(6).toLongLong()});
    // Its answers leave the latest kept and the sums. The latest wrong one before it is
    // among the latest kept, or the only wrong ones were its (-1: not known).
    QSqlQuery out(db);
    out.prepare(QStringLiteral("DELETE FROM skill_recent WHERE pupil = :pupil AND kind = :kind"
                               " AND form = :form AND handin_id = :handin"));
    QSqlQuery less(db);
    // All columns on the right are the values before the update. With 20 answered and 19 right, a
    // paper of 4 and 3 leaves 16 and 16, so no wrong answer remains and last_wrong becomes 0. With
    // 20 and 15 it leaves 16 and 12: the latest wrong answer is then looked for among those kept,
    // and -1 is stored if none is there.
    less.prepare(QStringLiteral(
        "UPDATE skill_summary SET answered = answered - :answered, right = right - :right,"
        " last_seen = MAX(0, COALESCE((SELECT MAX(r.at) FROM skill_recent r"
        "  WHERE r.pupil = :pupil AND r.kind = :kind AND r.form = :form), 0)),"
        " last_wrong = CASE WHEN :wrong_at = 0 OR last_wrong > :wrong_at THEN last_wrong"
        "  WHEN answered - :answered = right - :right THEN 0"
        "  ELSE COALESCE(MAX(0, (SELECT MAX(r.at) FROM skill_recent r WHERE r.pupil = :pupil"
        "   AND r.kind = :kind AND r.form = :form AND NOT r.right)), -1) END"
        " WHERE pupil = :pupil AND kind = :kind AND form = :form"));
    // Too few latest answers left for the window, or the latest wrong one unknown.
    QSqlQuery lost(db);
    // Returns a row when a recount is needed. Three answers left and all three kept is enough,
    // however large the window, because MIN takes the smaller of the two numbers.
    lost.prepare(QStringLiteral(
        "SELECT 1 FROM skill_summary WHERE pupil = :pupil AND kind = :kind AND form = :form"
        " AND (last_wrong < 0 OR (SELECT COUNT(*) FROM skill_recent r WHERE r.pupil = :pupil"
        "  AND r.kind = :kind AND r.form = :form) < MIN(answered, :window))"));
    const auto bindGroup = [](QSqlQuery& q, const Given& group) {
        q.bindValue(QStringLiteral(":pupil"), group.pupil);
        q.bindValue(QStringLiteral(":kind"), group.kind);
        q.bindValue(QStringLiteral(":form"), group.form);
    };
    for (const Given& group : groups) {
        bindGroup(out, group);
        out.bindValue(QStringLiteral(":handin"), group.handInId);
        bindGroup(less, group);
        less.bindValue(QStringLiteral(":answered"), group.answered);
        less.bindValue(QStringLiteral(":right"), group.right);
        less.bindValue(QStringLiteral(":wrong_at"), group.wrongAt);
        bindGroup(lost, group);
        lost.bindValue(QStringLiteral(":window"), kMasteryWindow);
        // The answers must leave skill_recent first, since the update reads its dates from what
        // remains there, and the check judges the outcome of both.
        if (!Run(out) || !Run(less) || !Run(lost))
            return false;
        const bool recount = lost.next();
        lost.finish();
        if (!recount)
            continue;
        // Counted again from the answers, without the paper's.
        const QString condition =
            QStringLiteral("pupil = :pupil AND kind = :kind AND form = :form");
        // The old rows go before the fill, which only inserts. The paper is still in its tables at
        // this point, so the fill's condition has to leave it out by its id.
        QStringList statements{QStringLiteral("DELETE FROM skill_summary WHERE ") + condition,
                               QStringLiteral("DELETE FROM skill_recent WHERE ") + condition};
        statements += SkillSummaryFill(QStringLiteral(
            "p.pupil = :pupil AND q.kind = :kind AND q.form = :form AND p.id <> :id"));
        for (const QString& statement : statements) {
            QSqlQuery q(db);
            q.prepare(statement);
            bindGroup(q, group);
            // The deletes do not mention the paper; only statements that do have an :id to bind.
            if (statement.contains(QStringLiteral(":id")))
                q.bindValue(QStringLiteral(":id"), paperId);
            if (!Run(q))
                return false;
        }
    }
    return true;
}

// An empty list can mean either no such questions or a failed query. QuerySkillQuestions reports
// the difference through its result.
std::vector<SkillQuestion> HistoryStore::RecentSkillQuestions(const QString& pupil, int skill,
                                                              int limit)
{
    std::vector<SkillQuestion> questions;
    QuerySkillQuestions(pupil, skill, limit, &questions);
    return questions;
}

// Finds the answered questions of one skill from the first hand-ins, latest first and, within a
// paper, from its last slot back. False means the store is closed, the skill is no index of
// SkillList or the query failed; the list is then left as it was.
bool HistoryStore::QuerySkillQuestions(const QString& pupil, int skill, int limit,
                                       std::vector<SkillQuestion>* questions)
{
    if (!m_open || skill < 0 || static_cast<std::size_t>(skill) >= SkillList().size())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    // The condition is made of our own numbers; the pupil is bound.
    q.prepare(QStringLiteral("SELECT h.at, MIN(a.right), group_concat(a.typed, char(31)),"
                             " q.kind, q.form, q.box_count, q.text, q.right1, q.right2, q.right3"
                             " FROM papers p JOIN handins h ON h.paper_id = p.id AND h.number = 1"
                             " JOIN questions q ON q.paper_id = p.id"
                             " JOIN answers a ON a.handin_id = h.id AND a.slot = q.slot"
                             " WHERE p.pupil = :pupil AND ") +
              SkillFormsCondition(skill) + QStringLiteral(" GROUP BY h.id, q.slot HAVING MAX(") +
              AnswerTypedSql() +
              QStringLiteral(") ORDER BY h.at DESC, h.id DESC, q.slot DESC LIMIT :limit"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    q.bindValue(QStringLiteral(":limit"), limit);
    if (!Run(q))
        return false;
    // The typed texts arrive as one string joined with character 31, a control character that
    // separates fields, so commas or spaces in an answer do not split it. Empty boxes keep their
    // part: "2", nothing and "5" come back as three strings.
    while (q.next())
        questions->push_back({QuestionFrom(q, 3), FromMillis(q.value(0).toLongLong()),
                              q.value(2).toString().split(QChar(31)), q.value(1).toInt() != 0});
    return true;
}

// Takes older misses of skills that are now mastered out of the book and lowers the caller's
// change by their number. It needs this paper's answers in the skill sums already and reads them
// within the same transaction.
bool HistoryStore::RetireMasteredSkills(const HandIn& handIn, int* change)
{
    // The skills this paper answered right: only they can have become mastered.
    std::set<int> skills;
    for (int i = 0; i < kQuestionsPerPaper; ++i)
        if (!handIn.marking.questionWrong[static_cast<std::size_t>(i)])
            skills.insert(SkillIndexOf(handIn.paper.questions[static_cast<std::size_t>(i)]));
    std::vector<SkillMastery> mastery;
    if (!ReadMastery(handIn.pupil, &mastery))
        return false;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    for (int skill : skills) {
        if (mastery[static_cast<std::size_t>(skill)].state != MasteryState::Mastered)
            continue;
        // Missed before the skill was mastered: practised enough. The condition is made
        // of our own numbers.
        QSqlQuery leave(db);
        // The table is named q because the skill's condition expects it. The comparison is strict,
        // so a question missed on this very paper stays. Only rows still in the book are touched,
        // which makes the number of affected rows exactly the number that left.
        leave.prepare(QStringLiteral("UPDATE mistakes AS q SET in_book = 0"
                                     " WHERE pupil = :pupil AND in_book AND missed_at < :at AND ") +
                      SkillFormsCondition(skill));
        leave.bindValue(QStringLiteral(":pupil"), handIn.pupil);
        leave.bindValue(QStringLiteral(":at"), Millis(handIn.when));
        if (!Run(leave))
            return false;
        *change -= leave.numRowsAffected();
    }
    return true;
}

// Gives pairs of skill index and number of entries, in order of index and without the empty ones:
// counts of 0, 4, 0, 2 become (1, 4) and (3, 2). Forms of the same skill are added together. A
// closed store gives an empty list.
std::vector<std::pair<int, int>> HistoryStore::BookSkillCounts(const QString& pupil)
{
    std::vector<int> counts(SkillList().size());
    if (m_open) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral("SELECT kind, form, COUNT(*) FROM mistakes"
                                 " WHERE pupil = :pupil AND in_book GROUP BY kind, form"));
        q.bindValue(QStringLiteral(":pupil"), pupil);
        if (Run(q))
            while (q.next()) {
                const int skill = StoredSkill(q, 0);
                if (skill >= 0)
                    counts[static_cast<std::size_t>(skill)] += q.value(2).toInt();
            }
    }
    std::vector<std::pair<int, int>> rows;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] > 0)
            rows.emplace_back(static_cast<int>(i), counts[i]);
    return rows;
}

// Nothing is returned when the pupil has made no choice yet, and also when the store is closed or
// the query fails, so the caller needs its own starting choice. A negative largest number is read
// as 0.
std::optional<ChosenPractice> HistoryStore::ChosenPracticeOf(const QString& pupil)
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral(
        "SELECT skills, whole_only, largest FROM chosen_practice WHERE pupil = :pupil"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    if (!Run(q) || !q.next())
        return std::nullopt;
    return ChosenPractice{ChosenSkillsFromText(q.value(0).toString()), q.value(1).toInt() != 0,
                          std::max(0, q.value(2).toInt())};
}

// Each pupil has one row, and a new choice replaces the old one whole. The single statement is its
// own transaction. A history opened only for reading refuses at once, without a database error in
// m_fault.
bool HistoryStore::KeepChosenPractice(const QString& pupil, const ChosenPractice& choice)
{
    if (!m_open || m_readOnlyFolder)
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(
        QStringLiteral("INSERT INTO chosen_practice(pupil, skills, whole_only, largest)"
                       " VALUES(:pupil, :skills, :whole_only, :largest) ON CONFLICT(pupil)"
                       " DO UPDATE SET skills = excluded.skills, whole_only = excluded.whole_only,"
                       " largest = excluded.largest"));
    q.bindValue(QStringLiteral(":pupil"), pupil);
    q.bindValue(QStringLiteral(":skills"), ChosenSkillsText(choice.skills));
    q.bindValue(QStringLiteral(":whole_only"), choice.wholeOnly ? 1 : 0);
    q.bindValue(QStringLiteral(":largest"), choice.largest);
    return Run(q);
}
