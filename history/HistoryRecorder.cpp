/*
 * Queues the hand-ins of papers and drills and writes them to the history oldest first, with a
 * JSON spare file for those that must wait. Record and RecordDrill share Add, which queues, opens
 * the history through Store and calls Flush; the timer's Retry and Close lead to Flush too. Flush
 * stops at the first failure that may pass, saves the queue with SaveSpare and starts the timer.
 * LoadSpare puts an earlier run's queue ahead of this run's. A run-local paper number, mapped to
 * the database id in m_paperIds, ties corrections to their paper.
 */
#include "history/HistoryRecorder.h"

#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "platform/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Hand-ins kept while the file cannot be written: a whole day's practice.
constexpr std::size_t kMaxPending = 200;
// Waiting hand-ins are tried again this often.
constexpr int kRetryIntervalMs = 5000;
// Once a lock has held a write up, retries only look: the window never waits on them.
constexpr int kRetryWaitMs = 50;
// A spare file larger than this is not ours.
constexpr qint64 kMaxSpareBytes = 16 * 1024 * 1024;

// The keys must match those FromJson reads. The last two, paper and paperId, are read by LoadSpare
// instead, to join corrections to their paper again in the next run.
QJsonObject ToJson(const HandIn& h, int paper, qint64 paperId)
{
    QJsonArray questions, typed, boxRight, wrong;
    for (std::size_t i = 0; i < kQuestionsPerPaper; ++i) {
        const Question& q = h.paper.questions[i];
        questions.append(QJsonObject{
            {QStringLiteral("text"), q.text},
            {QStringLiteral("type"), static_cast<int>(q.type)},
            {QStringLiteral("form"), q.form},
            {QStringLiteral("boxes"), q.boxCount},
            {QStringLiteral("answer"), QJsonArray{q.answer[0], q.answer[1], q.answer[2]}}});
        typed.append(QJsonArray{h.typed[i][0], h.typed[i][1], h.typed[i][2]});
        boxRight.append(QJsonArray{h.marking.boxRight[i][0], h.marking.boxRight[i][1],
                                   h.marking.boxRight[i][2]});
        wrong.append(h.marking.questionWrong[i]);
    }
    return {{QStringLiteral("pupil"), h.pupil},
            {QStringLiteral("when"), h.when.toMSecsSinceEpoch()},
            {QStringLiteral("type"), static_cast<int>(h.paper.type)},
            {QStringLiteral("title"), h.paper.customTitle},
            {QStringLiteral("questions"), questions},
            {QStringLiteral("typed"), typed},
            {QStringLiteral("boxRight"), boxRight},
            {QStringLiteral("wrong"), wrong},
            {QStringLiteral("score"), h.marking.score},
            {QStringLiteral("seconds"), h.secondsUsed},
            {QStringLiteral("limitOn"), h.timeLimitOn},
            {QStringLiteral("limitMinutes"), h.timeLimitMinutes},
            {QStringLiteral("afterCorrections"), h.afterCorrections},
            {QStringLiteral("number"), h.handInNumber},
            {QStringLiteral("paper"), paper},
            {QStringLiteral("paperId"), paperId}};
}

// LoadSpare picks DrillFromJson by the "drill" key. ToJson writes no such key, and a missing one
// reads as false. A remainder that is not asked is written as null.
QJsonObject DrillToJson(const DrillHandIn& h, int paper, qint64 paperId)
{
    QJsonArray answers;
    for (const DrillAnswer& a : h.answers)
        answers.append(QJsonObject{
            {QStringLiteral("kind"), a.kind},
            {QStringLiteral("question"), a.question},
            {QStringLiteral("answer"), a.answer},
            {QStringLiteral("remainder"), a.remainder ? QJsonValue(*a.remainder) : QJsonValue()},
            {QStringLiteral("typed"), a.typed},
            {QStringLiteral("typedRemainder"), a.typedRemainder},
            {QStringLiteral("answerRight"), a.answerRight},
            {QStringLiteral("remainderRight"), a.remainderRight}});
    return {{QStringLiteral("drill"), true},
            {QStringLiteral("pupil"), h.pupil},
            {QStringLiteral("when"), h.when.toMSecsSinceEpoch()},
            {QStringLiteral("range"), h.range},
            {QStringLiteral("answers"), answers},
            {QStringLiteral("score"), h.score},
            {QStringLiteral("seconds"), h.secondsUsed},
            {QStringLiteral("limitOn"), h.timeLimitOn},
            {QStringLiteral("limitMinutes"), h.timeLimitMinutes},
            {QStringLiteral("paper"), paper},
            {QStringLiteral("paperId"), paperId}};
}

DrillHandIn DrillFromJson(const QJsonObject& o)
{
    DrillHandIn h;
    h.pupil = o.value(QStringLiteral("pupil")).toString();
    // Read with toInteger, as milliseconds since the epoch outgrow a 32-bit int after about 25
    // days.
    h.when = QDateTime::fromMSecsSinceEpoch(o.value(QStringLiteral("when")).toInteger(), Qt::UTC);
    h.range = o.value(QStringLiteral("range")).toInt();
    for (const QJsonValue& value : o.value(QStringLiteral("answers")).toArray()) {
        const QJsonObject a = value.toObject();
        DrillAnswer answer;
        answer.kind = a.value(QStringLiteral("kind")).toInt();
        answer.question = a.value(QStringLiteral("question")).toString();
        answer.answer = a.value(QStringLiteral("answer")).toInt();
        // Null is not a number, so the optional stays empty; a written 0 is one and comes back as
        // a remainder of 0.
        if (a.value(QStringLiteral("remainder")).isDouble())
            answer.remainder = a.value(QStringLiteral("remainder")).toInt();
        answer.typed = a.value(QStringLiteral("typed")).toString();
        answer.typedRemainder = a.value(QStringLiteral("typedRemainder")).toString();
        answer.answerRight = a.value(QStringLiteral("answerRight")).toBool();
        answer.remainderRight = a.value(QStringLiteral("remainderRight")).toBool();
        h.answers.push_back(answer);
    }
    h.score = o.value(QStringLiteral("score")).toInt();
    h.secondsUsed = o.value(QStringLiteral("seconds")).toInteger();
    h.timeLimitOn = o.value(QStringLiteral("limitOn")).toBool();
    h.timeLimitMinutes = o.value(QStringLiteral("limitMinutes")).toInt();
    return h;
}

// A number that ExamTypeFromInt refuses becomes Currency, so a damaged record still yields a valid
// enum value.
ExamType TypeFrom(const QJsonValue& value)
{
    ExamType type{};
    return ExamTypeFromInt(value.toInteger(), &type) ? type : ExamType::Currency;
}

// Values that are missing or of the wrong kind read as 0, false or empty text, so a damaged record
// gives a poorer hand-in and not an error.
HandIn FromJson(const QJsonObject& o)
{
    HandIn h;
    h.pupil = o.value(QStringLiteral("pupil")).toString();
    h.when = QDateTime::fromMSecsSinceEpoch(o.value(QStringLiteral("when")).toInteger(), Qt::UTC);
    h.paper.type = TypeFrom(o.value(QStringLiteral("type")));
    h.paper.customTitle = o.value(QStringLiteral("title")).toString();
    const QJsonArray questions = o.value(QStringLiteral("questions")).toArray();
    const QJsonArray typed = o.value(QStringLiteral("typed")).toArray();
    const QJsonArray boxRight = o.value(QStringLiteral("boxRight")).toArray();
    const QJsonArray wrong = o.value(QStringLiteral("wrong")).toArray();
    // Runs over the fixed number of questions whatever the arrays hold: QJsonArray::at past the
    // end gives an undefined value, which turns into an empty object, array or text.
    for (std::size_t i = 0; i < kQuestionsPerPaper; ++i) {
        const auto at = static_cast<qsizetype>(i);
        const QJsonObject q = questions.at(at).toObject();
        Question& question = h.paper.questions[i];
        question.text = q.value(QStringLiteral("text")).toString();
        question.type = TypeFrom(q.value(QStringLiteral("type")));
        question.form = q.value(QStringLiteral("form")).toInt();
        // Anything but 3 becomes 1, so a stored 0 or 2 also gives one box.
        question.boxCount = q.value(QStringLiteral("boxes")).toInt() == 3 ? 3 : 1;
        for (std::size_t k = 0; k < 3; ++k) {
            const auto box = static_cast<qsizetype>(k);
            question.answer[k] = q.value(QStringLiteral("answer")).toArray().at(box).toDouble();
            h.typed[i][k] = typed.at(at).toArray().at(box).toString();
            h.marking.boxRight[i][k] = boxRight.at(at).toArray().at(box).toBool();
        }
        h.marking.questionWrong[i] = wrong.at(at).toBool();
    }
    h.marking.score = o.value(QStringLiteral("score")).toInt();
    h.secondsUsed = o.value(QStringLiteral("seconds")).toInteger();
    h.timeLimitOn = o.value(QStringLiteral("limitOn")).toBool();
    h.timeLimitMinutes = o.value(QStringLiteral("limitMinutes")).toInt();
    h.afterCorrections = o.value(QStringLiteral("afterCorrections")).toBool();
    // A missing number reads as 0 and is raised to 1, which makes the record a first hand-in for
    // Pending::first.
    h.handInNumber = std::max(1, o.value(QStringLiteral("number")).toInt());
    return h;
}
} // namespace

HistoryRecorder::HistoryRecorder(QString path, HistoryStore::Options options)
    : m_path(std::move(path)), m_options(options)
{
    m_retry.setInterval(kRetryIntervalMs);
    // Single shot: Flush starts it again after a try that leaves something waiting, so the
    // interval counts from the end of that try.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &HistoryRecorder::Retry);
}

HistoryRecorder::~HistoryRecorder()
{
    // Does nothing if Close has already run. Otherwise this is a last try with no wait for a lock
    // and no message box, as there may be no window left to show one.
    Close(false, 0);
}

// Can be called at any time: it makes the store if needed and tries to open it again on each call
// while it is closed, so a fault that has passed needs no restart.
HistoryStore* HistoryRecorder::Store(bool report)
{
    if (m_store == nullptr)
        SetOutboxEnabled(m_outbox); // makes the store
    if (!m_store->isOpen())
        m_store->Open(m_path, m_options);
    // LoadSpare sets m_spareChecked itself, so this block runs once per run, and the Flush below
    // cannot bring it back here.
    if (!m_spareChecked) {
        // What could not be kept last time goes first, before this run's papers (and is
        // in memory before this run's spare file could replace it).
        LoadSpare();
        if (!m_pending.empty() && m_store->isOpen())
            Flush();
    }
    if (report)
        ReportNotes();
    // A history in a read-only folder is open and can be viewed, yet nothing can be added, so that
    // is told as well.
    if (report && !m_openTold &&
        (!m_store->isOpen() || m_store->fault() == HistoryFault::ReadOnlyFolder)) {
        // Set before the box is shown, so a call that comes in while it is open does not show a
        // second one.
        m_openTold = true;
        AfxMessageBox(
            m_store->isOpen()
                ? QStringLiteral("成绩记录只能查看：%1。\n新的成绩暂时记不下来。\n文件：%2")
                      .arg(m_store->faultText(), QDir::toNativeSeparators(m_path))
                : QStringLiteral("成绩记录无法打开：%1。\n文件：%2")
                      .arg(m_store->faultText(), QDir::toNativeSeparators(m_path)));
    }
    return m_store->isOpen() ? m_store.get() : nullptr;
}

// The reference points into the record and lasts as long as this Pending; Flush copies the name
// before it erases the entry.
const QString& HistoryRecorder::Pending::pupil() const
{
    return std::visit([](const auto& h) -> const QString& { return h.pupil; }, record);
}

// A drill has no corrections, so it counts as the first hand-in of its own paper.
bool HistoryRecorder::Pending::first() const
{
    const auto* handIn = std::get_if<HandIn>(&record);
    return handIn == nullptr || handIn->handInNumber <= 1;
}

bool HistoryRecorder::Record(HandIn handIn)
{
    return Add({std::move(handIn), 0});
}

bool HistoryRecorder::RecordDrill(DrillHandIn handIn)
{
    return Add({std::move(handIn), 0});
}

bool HistoryRecorder::Add(Pending pending)
{
    if (pending.first())
        ++m_paperCount;
    pending.paper = m_paperCount;
    m_pending.push_back(std::move(pending));
    // The queue is capped by giving up its oldest entry: the 201st hand-in pushes out the first.
    if (m_pending.size() > kMaxPending)
        m_pending.erase(m_pending.begin());
    // Called for its effects: it makes and opens the store and brings in the spare file. The
    // pointer is not needed, as Flush goes through m_store.
    Store(false);
    // True when the whole queue is empty, not just when this hand-in is written; one still waiting
    // ahead of it makes this false.
    const bool written = Flush();
    ReportNotes();
    if (!written)
        ReportWaiting();
    return written;
}

// Keeps the choice in m_outbox, so it holds for a store made later. Making the store here does not
// open the file.
void HistoryRecorder::SetOutboxEnabled(bool on)
{
    m_outbox = on;
    if (m_store == nullptr)
        m_store = std::make_unique<HistoryStore>();
    m_store->SetOutboxEnabled(on);
}

// Unlike Add, it does not call ReportWaiting, so a fault that goes on does not raise a box at each
// tick of the timer.
bool HistoryRecorder::Retry()
{
    if (m_pending.empty())
        return true;
    Store(false);
    const bool written = Flush();
    ReportNotes();
    return written;
}

// Writes from the front of the queue, then brings the ids, the busy timeout, the spare file and
// the timer into line with what is left. True when nothing waits.
bool HistoryRecorder::Flush()
{
    if (m_store == nullptr)
        SetOutboxEnabled(m_outbox); // makes the store
    if (m_lockedOut)
        m_store->SetBusyTimeout(kRetryWaitMs);
    // Counts the entries dealt with, written or dropped. With five waiting, two written, the
    // third's paper gone and the fourth locked out, done is 3 and the last two stay.
    std::size_t done = 0;
    std::vector<QString> kept;
    for (; done < m_pending.size(); ++done) {
        const Pending& p = m_pending[done];
        const bool first = p.first();
        const auto known = m_paperIds.find(p.paper);
        // 0 stands for no known id: a first hand-in gets its id from the store, while a correction
        // passes the one saved when its paper was written.
        qint64 paperId = first || known == m_paperIds.end() ? 0 : known->second;
        const auto* drill = std::get_if<DrillHandIn>(&p.record);
        if (drill != nullptr ? m_store->RecordDrill(*drill, &paperId)
                             : m_store->Record(std::get<HandIn>(p.record), &paperId)) {
            // Later entries in this same loop may be corrections of this paper and look the id up
            // here.
            if (first)
                m_paperIds[p.paper] = paperId;
            kept.push_back(p.pupil());
        } else if (m_store->fault() == HistoryFault::PaperGone) {
            ++m_dropped; // its paper is gone for good: waiting would hold up the rest
        } else {
            // Stops instead of skipping ahead, so a correction is not written before the paper it
            // belongs to and the order of the hand-ins is kept.
            break;
        }
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(done));
    // Ids of papers no later hand-in can name are let go: only the latest paper gets
    // corrections, besides those that wait.
    for (auto it = m_paperIds.begin(); it != m_paperIds.end();) {
        // Read before the erase, which ends the iterator's life; erase returns the next one to go
        // on with.
        const int paper = it->first;
        const bool waitedFor = paper == m_paperCount ||
                               std::any_of(m_pending.begin(), m_pending.end(),
                                           [paper](const Pending& p) { return p.paper == paper; });
        it = waitedFor ? std::next(it) : m_paperIds.erase(it);
    }
    // Taken while fault() still speaks of the write that ended the loop. A queue that has emptied
    // clears the flag whatever the last fault was.
    const bool lockedOut = !m_pending.empty() && m_store->fault() == HistoryFault::Locked;
    // The normal wait comes back on the change from locked to not locked, as it was shortened just
    // for the retries.
    if (m_lockedOut && !lockedOut)
        m_store->SetBusyTimeout(m_options.busyTimeoutMs);
    m_lockedOut = lockedOut;
    if (m_pending.empty()) {
        m_faultTold = false; // a later fault is news again
        m_retry.stop();
        // Removed just when m_spareOwned says its records are in this queue; a file LoadSpare
        // could not read in full is left where it is.
        if (m_spareOwned)
            QFile::remove(sparePath());
        m_spareOwned = false;
    } else {
        // Kept on disk as well, so a crash loses nothing either.
        SaveSpare();
        m_retry.start();
    }
    // Signalled last, when the queue and the flags are settled, because a connected slot may call
    // back into the recorder. The names are copies, as their entries are erased by now.
    for (const QString& pupil : kept)
        Q_EMIT handInKept(pupil);
    return m_pending.empty();
}

// Runs once; later calls, the destructor's among them, return at once. With nothing waiting it
// does not even open the history.
void HistoryRecorder::Close(bool report, int waitMs)
{
    if (m_closed)
        return;
    m_closed = true;
    m_retry.stop();
    if (m_pending.empty())
        return;
    Store(false);
    // Set after Store, which may have flushed with a timeout of its own.
    m_store->SetBusyTimeout(waitMs);
    // Without this Flush would take the short retry wait in place of waitMs.
    m_lockedOut = false;
    Flush();
    // Flush starts the timer again when something is left, and no retry should come after closing.
    m_retry.stop();
    if (m_pending.empty() || !report)
        return;
    // Flush has saved the queue already; saving again gives the result that decides between the
    // two messages.
    const bool spared = SaveSpare();
    AfxMessageBox(
        spared ? QStringLiteral("有%1份成绩这次没能记进成绩记录，已暂存在：\n%2\n下次启动时再记。")
                     .arg(m_pending.size())
                     .arg(QDir::toNativeSeparators(sparePath()))
               : QStringLiteral("有%1份成绩没能记进成绩记录，也无法暂存（%2）。")
                     .arg(m_pending.size())
                     .arg(m_store ? m_store->faultText() : QString()));
}

// Writes the whole queue each time, replacing the file's earlier content, so the file mirrors
// m_pending and is not a log that grows.
bool HistoryRecorder::SaveSpare()
{
    if (m_pending.empty())
        return true;
    QJsonArray records;
    for (const Pending& p : m_pending) {
        // A correction may wait for a paper that is already in the history; its id goes along, as
        // m_paperIds does not outlive the run. 0 means the paper has no id yet.
        const auto known = m_paperIds.find(p.paper);
        const qint64 paperId = known == m_paperIds.end() ? 0 : known->second;
        const auto* drill = std::get_if<DrillHandIn>(&p.record);
        records.append(drill != nullptr ? DrillToJson(*drill, p.paper, paperId)
                                        : ToJson(std::get<HandIn>(p.record), p.paper, paperId));
    }
    // Whole or not at all: a disk too full for the history may cut this short as well.
    m_spareOwned =
        WriteWholeFile(sparePath(), QJsonDocument(records).toJson(QJsonDocument::Compact),
                       nullptr); // ours now: removed once all is written
    return m_spareOwned;
}

void HistoryRecorder::LoadSpare()
{
    // Set before anything can fail, so a missing or unreadable file is not looked for again in
    // this run.
    m_spareChecked = true;
    // Only a regular file is opened: a pipe in its place would block.
    RegularFile file(sparePath(), kMaxSpareBytes);
    QByteArray bytes;
    if (file.status() != RegularFile::Status::Open ||
        file.ReadAll(bytes) != RegularFile::Read::Whole)
        return;
    // Text that is not a JSON array gives an empty one, and the loop below has nothing to do.
    const QJsonArray records = QJsonDocument::fromJson(bytes).array();
    m_spareOwned = true;
    std::vector<Pending> spare;
    std::map<int, int> renumbered; // the earlier run's paper -> this run's
    for (const QJsonValue& value : records) {
        const QJsonObject o = value.toObject();
        Pending pending{o.value(QStringLiteral("drill")).toBool()
                            ? std::variant<HandIn, DrillHandIn>(DrillFromJson(o))
                            : std::variant<HandIn, DrillHandIn>(FromJson(o)),
                        0};
        // An entry that is not an object ends up here too, as its pupil reads as empty.
        if (pending.pupil().isEmpty())
            continue;
        const int earlier = o.value(QStringLiteral("paper")).toInt();
        // Hand-ins that shared a number in the earlier run share a new one here. With m_paperCount
        // at 0, earlier papers 4, 4 and 5 become 1, 1 and 2.
        auto [it, added] = renumbered.try_emplace(earlier, 0);
        if (added) {
            it->second = ++m_paperCount;
            // An id above 0 means the paper itself was written before; its waiting corrections can
            // then be recorded under it.
            if (const qint64 id = o.value(QStringLiteral("paperId")).toInteger(); id > 0)
                m_paperIds[it->second] = id;
        }
        pending.paper = it->second;
        spare.push_back(std::move(pending));
    }
    // This run's own hand-ins come after the earlier ones.
    m_pending.insert(m_pending.begin(), std::make_move_iterator(spare.begin()),
                     std::make_move_iterator(spare.end()));
}

// Tells of a fault once until Flush empties the queue and clears m_faultTold. m_openTold is set
// too, so Store does not tell of the same trouble again.
void HistoryRecorder::ReportWaiting()
{
    if (m_store == nullptr || m_faultTold)
        return;
    m_faultTold = true;
    m_openTold = true;
    AfxMessageBox(
        QStringLiteral(
            "成绩记录无法保存：%1。\n试卷照常批改和订正，只是成绩暂时记不下来。\n文件：%2")
            .arg(m_store->faultText(), QDir::toNativeSeparators(m_path)));
}

// Tells what the store or Flush has noted since the last call. It is kept apart from ReportWaiting
// because these notes can follow a write that succeeded.
void HistoryRecorder::ReportNotes()
{
    if (m_store == nullptr)
        return;
    if (!m_setAsideTold && !m_store->setAsidePath().isEmpty()) {
        m_setAsideTold = true;
        AfxMessageBox(
            QStringLiteral("成绩记录文件已损坏，已改名保存为：\n%1\n以后的成绩记在新的文件里。")
                .arg(QDir::toNativeSeparators(m_store->setAsidePath())));
    }
    if (m_store->recreated()) {
        // Cleared before the box is shown, so a call made while it is open does not repeat the
        // message.
        m_store->ClearRecreated();
        AfxMessageBox(QStringLiteral("成绩记录文件不见了，已重新建立：\n%1")
                          .arg(QDir::toNativeSeparators(m_path)));
    }
    if (m_dropped > 0) {
        AfxMessageBox(QStringLiteral("订正的试卷已从成绩记录里删除，这%1次订正的成绩不再记录。")
                          .arg(m_dropped));
        m_dropped = 0;
    }
}
