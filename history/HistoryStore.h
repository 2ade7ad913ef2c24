#pragma once

#include "history/ChosenPaper.h"
#include "history/Mastery.h"
#include "questions/DrillHandIn.h"
#include "questions/HandIn.h"
#include "questions/Paper.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QSqlError;
class QSqlQuery;

// The kinds of paper a record names: the storage key of a kind in the table of paper
// kinds, or this key of the practice paper. Stored files keep them: never renumbered.
constexpr int kPracticeKind = 5;
constexpr int kAdaptiveKind = 6; // "智能练习"
constexpr int kChosenKind = 7;   // "自选练习"
// "口算练习": mental arithmetic, not conversions. Its questions are kept apart from the
// papers' (drill_questions), so the mistake book, the skills and the school's server,
// which read the papers' questions, never meet them.
constexpr int kDrillKind = 8;
int PaperKind(const Paper& paper);
// Every box of the question left empty (not answered, or the time ran out).
bool QuestionUnanswered(const HandIn& handIn, int slot);
// The kind's short name ("货币单位换算" ...), "错题练习"; empty for an unknown key.
QString PaperKindName(int kind);

// One paper of a pupil's history, as the table of the history window lists it.
struct PaperRow
{
    qint64 paperId = 0;
    int kind = 0;
    QDateTime firstAt; // the first hand-in
    int firstScore = 0;
    std::optional<int> correctedScore; // the last later hand-in
    qint64 secondsUsed = 0;            // of the first hand-in
    bool blank = false;                // the first hand-in had every box empty: no real score
};

// A first score, as the chart draws it.
struct ScorePoint
{
    int kind = 0;
    qint64 at = 0; // ms since the epoch
    int score = 0;
};

struct StoredHandIn
{
    int number = 1;
    QDateTime at;
    int score = 0;
    TypedAnswers typed;
    std::array<std::array<bool, 3>, kQuestionsPerPaper> boxRight{};
    qint64 secondsUsed = 0;
    bool timeLimitOn = false;
    int timeLimitMinutes = 0;
    bool afterCorrections = false;
};

// A paper rebuilt from the history, with its hand-ins in order.
struct StoredPaper
{
    qint64 id = 0;
    QString pupil;
    int kind = 0;
    Paper paper;
    std::vector<StoredHandIn> handIns;
};

// A question of the mistake book.
struct BookEntry
{
    Question question;
    QDateTime missedAt; // the last first hand-in that got it wrong
    int rightCount = 0; // practice papers that got it right since
};

// A question of one skill as it was answered at a first hand-in.
struct SkillQuestion
{
    Question question;
    QDateTime at;
    QStringList typed; // one text per box
    bool right = false;
};

struct BookSize
{
    QDateTime at;
    int size = 0;
};

// A hand-in waiting to go to the school's server.
struct OutboxEntry
{
    QString uid;      // the hand-in's id on the server
    QString paperUid; // its paper's
    qint64 paperId = 0;
    int number = 1;
    int kind = 0;
    QString pupil;
};

// Why the history cannot be kept.
enum class HistoryFault
{
    None,
    NoDriver,   // Qt's SQLite driver is not installed
    NoFolder,   // no data folder, or it cannot be made
    CannotOpen, // the file cannot be opened (a folder in its place, no permission)
    Locked,     // another program holds it
    ReadOnly,
    DiskFull,
    Damaged,        // corrupt, or not a database: set aside
    TooNew,         // written by a later version of the program
    ReadOnlyFolder, // the folder cannot be written: the history opened for reading only
    PaperGone,      // a correction whose paper is no longer in the history (removed)
    Other
};

// The score history and the mistake book in one SQLite file, through Qt SQL. Every
// write is one transaction; values are always bound, never spliced into the text. A
// damaged file is renamed aside (name.corrupt-YYYYMMDD-HHMMSS), never overwritten, and a
// new one started.
class HistoryStore
{
public:
    struct Options
    {
        // How long a write waits for another program's lock: a normal writer holds it
        // for milliseconds, a busy one for a second now and then.
        int busyTimeoutMs = 2000;
        bool readOnly = false;
        qint64 maxPageCount = 0; // a cap on the file's pages (0: none), as a full disk
    };

    HistoryStore();
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens the file (creating it and its folder) and brings its layout up to date.
    bool Open(const QString& path, const Options& options);
    bool Open(const QString& path) { return Open(path, Options()); }
    void Close();
    bool isOpen() const { return m_open; }
    const QString& path() const { return m_path; }
    // Open for reading only because its folder cannot be written.
    bool readOnlyFolder() const { return m_readOnlyFolder; }
    // How long the next writes wait for a lock.
    void SetBusyTimeout(int ms);

    // The last fault, and its reason in words a teacher understands.
    HistoryFault fault() const { return m_fault; }
    QString faultText() const;
    // Where a damaged file was put aside while opening or writing; empty when none was.
    const QString& setAsidePath() const { return m_setAside; }
    // The file vanished while open (deleted by hand) and was started anew; cleared by
    // the caller once told.
    bool recreated() const { return m_recreated; }
    void ClearRecreated() { m_recreated = false; }

    // Writes a hand-in. For the first hand-in of a paper *paperId receives the new
    // paper's id; a later one is kept as a correction of the paper *paperId names, which
    // must still be the same pupil's (else false, fault PaperGone). A write that
    // succeeds clears the fault.
    bool Record(const HandIn& handIn, qint64* paperId);
    // Writes a "口算练习" hand-in as a paper of its own; *paperId receives its id.
    bool RecordDrill(const DrillHandIn& handIn, qint64* paperId);

    QStringList Pupils();
    std::vector<PaperRow> PaperRows(const QString& pupil);
    // count rows of the pupil's table from the first'th, in the table's order.
    std::vector<PaperRow> PaperRows(const QString& pupil, int first, int count);
    int PaperCount(const QString& pupil);
    // Every first score of the pupil's, in time order; a blank paper's is none.
    std::vector<ScorePoint> ScorePoints(const QString& pupil);
    // A paper of the five kinds or a practice paper; nullopt for a "口算练习".
    std::optional<StoredPaper> LoadPaper(qint64 paperId);
    // A "口算练习" as it was handed in; nullopt for any other paper.
    std::optional<DrillHandIn> LoadDrill(qint64 paperId);
    // Removes every record of the pupil, the mistake book included.
    bool DeletePupil(const QString& pupil);
    // Removes one paper with all its hand-ins; the mistake book stays as it is.
    bool DeletePaper(qint64 paperId);

    // The questions still in the pupil's book, most recently missed first; limit < 0:
    // all of them.
    std::vector<BookEntry> Book(const QString& pupil, int limit = -1);
    int BookCount(const QString& pupil);
    std::vector<BookSize> BookSizes(const QString& pupil);

    // Every answered question of the pupil's first hand-ins, by skill, in time order
    // (an empty question is no answer), and the mastery of every skill they give, read
    // from the sums kept at each hand-in.
    std::vector<SkillAnswer> SkillAnswers(const QString& pupil);
    std::vector<SkillMastery> Mastery(const QString& pupil);
    // The skill's latest answered questions, the latest first.
    std::vector<SkillQuestion> RecentSkillQuestions(const QString& pupil, int skill, int limit);
    // The skills with questions in the pupil's book and how many each, in SkillList()
    // order.
    std::vector<std::pair<int, int>> BookSkillCounts(const QString& pupil);

    // The pupil's last choice for "自选练习"; nullopt when none is kept (or unreadable).
    std::optional<ChosenPractice> ChosenPracticeOf(const QString& pupil);
    bool KeepChosenPractice(const QString& pupil, const ChosenPractice& choice);
    // With the outbox on (a school's server is set up), each hand-in written also waits
    // in the outbox, in the same transaction, until the server has it.
    void SetOutboxEnabled(bool on) { m_outbox = on; }
    // The oldest limit entries of the outbox, oldest first.
    std::vector<OutboxEntry> Outbox(int limit);
    int OutboxCount();
    // The entries the server has, gone in one transaction: one short write lock for a
    // batch rather than one for each, so a hand-in being kept rarely waits on them.
    bool RemoveFromOutbox(const std::vector<QString>& uids);

private:
    enum class OpenMode
    {
        Normal,
        ReadOnly,
        Immutable // read-only, and no -shm needed beside it
    };
    bool OpenConnection();
    bool OpenConnection(OpenMode mode);
    bool Migrate();
    bool Exec(const QString& statement);
    bool Run(QSqlQuery& query);
    bool Fail(const QSqlError& error);
    bool SetAside();
    // Runs a write of a hand-in with the checks around it: a file replaced or deleted by
    // hand, a folder writable again, a file found damaged (set aside, then once more
    // unless it is a correction, whose paper went with it).
    bool Keep(const std::function<bool()>& write, bool correction);
    bool WriteHandIn(const HandIn& handIn, qint64* paperId);
    bool WriteDrill(const DrillHandIn& handIn, qint64* paperId);
    // The row of a hand-in in handins; *handInId receives its id.
    bool InsertHandIn(qint64 paperId, int number, const QDateTime& at, int score,
                      qint64 secondsUsed, bool timeLimitOn, int timeLimitMinutes,
                      bool afterCorrections, qint64* handInId);
    bool UpdateBook(const HandIn& handIn, qint64 paperId);
    // Adds a first hand-in's answers to skill_summary and skill_recent.
    bool UpdateSkillSummary(const HandIn& handIn, qint64 handInId);
    // Takes a paper about to be removed out of them.
    bool RemoveFromSkillSummary(qint64 paperId);
    bool ReadMastery(const QString& pupil, std::vector<SkillMastery>* mastery);
    bool QueueOutbox(qint64 handInId, qint64 paperId);
    // Takes out of the book the questions of a skill this hand-in made mastered.
    bool RetireMasteredSkills(const HandIn& handIn, int* change);
    bool QuerySkillQuestions(const QString& pupil, int skill, int limit,
                             std::vector<SkillQuestion>* questions);
    bool Rollback();
    bool FileChanged() const;
    std::vector<PaperRow> QueryRows(const QString& pupil, int first, int count);

    QString m_connection;
    QString m_path;
    Options m_options;
    bool m_open = false;
    HistoryFault m_fault = HistoryFault::None;
    QString m_faultDetail;
    QString m_setAside;
    bool m_readOnlyFolder = false;
    bool m_recreated = false;
    bool m_outbox = false;
    // The open file's identity, so a file deleted or replaced under us is noticed.
    quint64 m_device = 0;
    quint64 m_inode = 0;
};
