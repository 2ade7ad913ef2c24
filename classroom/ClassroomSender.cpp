/*
 * Uploads the local history's outbox to the class server on a thread of its own. ClassroomClient
 * lives with the caller, owns that thread and passes kicks in and states out through queued calls.
 * ClassroomSender does the work there: SendNow opens the history and the connection as needed,
 * sends entry after entry, and removes from the outbox what the server has settled. It runs at the
 * start, on every tick of the retry timer and on each kick. The two sides share just two atomic
 * flags, one to stop and one saying that a kick is already waiting.
 */
#include "classroom/ClassroomSender.h"

#include "classroom/ClassroomServer.h"
#include "history/HistoryStore.h"
#include "history/Mastery.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <map>

namespace {
// The record the server keeps, from the hand-in as the history has it.
ServerHandIn ToServer(const StoredPaper& paper, const StoredHandIn& handIn,
                      const OutboxEntry& entry, const QString& className)
{
    ServerHandIn h;
    // The uid comes from the outbox entry and so stays the same on every try, which lets a
    // repeated hand-in be recognised.
    h.uid = entry.uid;
    h.className = className;
    h.pupil = paper.pupil;
    h.kind = paper.kind;
    h.number = handIn.number;
    h.paperUid = entry.paperUid;
    h.at = handIn.at;
    h.score = handIn.score;
    h.secondsUsed = static_cast<int>(handIn.secondsUsed);
    // A limit of 0 stands for a paper done without one.
    h.timeLimitMinutes = handIn.timeLimitOn ? handIn.timeLimitMinutes : 0;
    for (int slot = 0; slot < kQuestionsPerPaper; ++slot) {
        const auto i = static_cast<std::size_t>(slot);
        const Question& q = paper.paper.questions[i];
        ServerAnswer a;
        a.slot = slot;
        a.question = q.text;
        a.skill = SkillList()[static_cast<std::size_t>(SkillIndexOf(q))].name;
        QStringList boxes;
        // One filled box makes the question answered, but it is correct only if every box is
        // right. Of two boxes with "3" and nothing, the text sent is "3、".
        bool right = true;
        for (int k = 0; k < q.boxCount; ++k) {
            const auto box = static_cast<std::size_t>(k);
            boxes << handIn.typed[i][box];
            a.answered = a.answered || !BoxLeftEmpty(handIn.typed[i][box]);
            right = right && handIn.boxRight[i][box];
        }
        // A question left wholly empty is sent with no text, not with bare separators, and is
        // never correct.
        a.typed = a.answered ? boxes.join(QStringLiteral("、")) : QString();
        a.correct = a.answered && right;
        h.answers.push_back(a);
    }
    return h;
}
} // namespace

// Waiting results take precedence over the link's state. Three pending while unreachable reads
// "班级服务器：连接不上，3 份成绩待上传"; with any other link only the waiting part is shown.
QString ClassroomStatusText(const ClassroomState& state)
{
    const bool down = state.link == ClassroomState::Link::Unreachable;
    if (state.pending > 0) {
        const QString waiting = QStringLiteral("%1 份成绩待上传").arg(state.pending);
        return down ? QStringLiteral("班级服务器：连接不上，") + waiting : waiting;
    }
    switch (state.link) {
    case ClassroomState::Link::Unknown:
        return QStringLiteral("班级服务器：正在连接");
    case ClassroomState::Link::Connected:
        return QStringLiteral("班级服务器：已连接");
    case ClassroomState::Link::Unreachable:
        break;
    }
    return QStringLiteral("班级服务器：连接不上");
}

ClassroomSender::ClassroomSender(ServerAddress address, QString className, QString historyPath,
                                 SenderOptions options, std::shared_ptr<std::atomic<bool>> stop,
                                 std::shared_ptr<std::atomic<bool>> kicked)
    : m_address(std::move(address)), m_className(std::move(className)),
      m_historyPath(std::move(historyPath)), m_options(options), m_stop(std::move(stop)),
      m_kicked(std::move(kicked)), m_retry(new QTimer(this))
{
    // The timer is a child of this object, so it moves along to the worker thread. It is only set
    // up here, because a timer has to be started on the thread it lives on.
    m_retry->setInterval(m_options.retryMs);
    connect(m_retry, &QTimer::timeout, this, &ClassroomSender::SendNow);
}

ClassroomSender::~ClassroomSender()
{
    Disconnect();
}

void ClassroomSender::Start()
{
    m_retry->start();
    SendNow();
}

// Returns at once if the connection is open. Otherwise it clears away what is left of the old one
// and builds both connection and call anew, leaving the reason in lastError on failure.
bool ClassroomSender::Connect()
{
    if (m_db != nullptr && m_db->isOpen())
        return true;
    Disconnect();
    m_db = std::make_unique<ServerConnection>();
    QString error;
    if (!ApplyAddress(m_address, *m_db, &error)) {
        m_state.lastError = error;
        return false;
    }
    // Blocks this thread only, for at most the connect timeout.
    if (!m_db->open()) {
        m_state.lastError = m_db->lastError().text().trimmed();
        m_db.reset();
        return false;
    }
    m_call = std::make_unique<AddHandInCall>(*m_db);
    return true;
}

void ClassroomSender::Disconnect()
{
    // The call was made on the connection, so it goes first.
    m_call.reset();
    m_db.reset();
}

int ClassroomSender::CountPending()
{
    return m_store != nullptr && m_store->isOpen() ? m_store->OutboxCount() : 0;
}

// Returns false when the pass should end and the entry stay. A true result with gone set means
// that the server has settled the entry, whether by taking it, having it already or refusing it.
bool ClassroomSender::SendEntry(const OutboxEntry& entry, bool* gone)
{
    *gone = false;
    const std::optional<StoredPaper> paper = m_store->LoadPaper(entry.paperId);
    const StoredHandIn* handIn = nullptr;
    if (paper) {
        for (const StoredHandIn& h : paper->handIns)
            if (h.number == entry.number)
                handIn = &h;
    }
    if (handIn == nullptr) {
        m_state.lastError = m_store->faultText();
        return false;
    }
    QString error;
    switch (m_call->Send(ToServer(*paper, *handIn, entry, m_className), &error)) {
    case SendResult::Added:
    case SendResult::AlreadyThere:
        ++m_state.sent;
        *gone = true;
        return true;
    case SendResult::Refused:
        // Never taken, however often sent: it stays in the local history only.
        ++m_state.refused;
        m_state.lastError = error;
        *gone = true;
        return true;
    case SendResult::Failed:
        break;
    }
    m_state.lastError = error;
    return false;
}

void ClassroomSender::SendNow()
{
    // Cleared before the work begins, so that a Kick arriving during this pass queues another one
    // and its hand-in is not overlooked.
    m_kicked->store(false);
    if (m_stop->load())
        return;
    // The history is opened once it exists: the program makes it at the first hand-in.
    if (m_store == nullptr && QFileInfo::exists(m_historyPath)) {
        m_store = std::make_unique<HistoryStore>();
        m_store->Open(m_historyPath);
    } else if (m_store != nullptr && !m_store->isOpen()) {
        m_store->Open(m_historyPath);
    }
    // A connection kept open may have died since (a restarted server, a pulled cable):
    // asked first, and opened anew once when it does not answer.
    const bool reused = m_db != nullptr;
    bool ok = Connect();
    if (ok && reused && !QSqlQuery(*m_db).exec(QStringLiteral("SELECT 1"))) {
        Disconnect();
        ok = Connect();
    }
    while (ok && m_store != nullptr && m_store->isOpen() && !m_stop->load()) {
        const std::vector<OutboxEntry> entries = m_store->Outbox(m_options.batch);
        if (entries.empty())
            break;
        // Collects what is settled even if a later entry fails: when the fourth of ten fails, the
        // first three are still removed below.
        std::vector<QString> sent;
        for (const OutboxEntry& entry : entries) {
            // Checked before each entry, so that a shutdown waits for at most the one being sent.
            if (m_stop->load())
                break;
            bool gone = false;
            ok = SendEntry(entry, &gone);
            if (!ok) {
                Disconnect(); // the next try starts afresh
                break;
            }
            if (gone)
                sent.push_back(entry.uid);
        }
        // A history busy with a hand-in keeps them until the next try; sending them again
        // then adds nothing on the server, and this pass does not spin on them meanwhile.
        if (!m_store->RemoveFromOutbox(sent))
            break;
    }
    m_state.link = ok ? ClassroomState::Link::Connected : ClassroomState::Link::Unreachable;
    if (ok)
        m_state.lastError.clear();
    // Counted after the removals, so the state shows what is really still waiting.
    m_state.pending = CountPending();
    Q_EMIT stateChanged(m_state);
}

ClassroomClient::ClassroomClient(ServerAddress address, QString className, QString historyPath,
                                 SenderOptions options, QObject* parent)
    : QObject(parent), m_stop(std::make_shared<std::atomic<bool>>(false)),
      m_kicked(std::make_shared<std::atomic<bool>>(false))
{
    // The state crosses threads in a queued signal, for which Qt must know its type.
    qRegisterMetaType<ClassroomState>();
    // The thread has no parent, since Shutdown may leave it running after this object is gone. The
    // sender has none either, because Qt does not move an object with a parent to another thread.
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("classroom sender"));
    m_sender = new ClassroomSender(std::move(address), std::move(className), std::move(historyPath),
                                   options, m_stop, m_kicked);
    m_sender->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_sender, &ClassroomSender::Start);
    // Its connections are closed on its own thread, as it ends.
    connect(m_thread, &QThread::finished, m_sender, &QObject::deleteLater);
    // With this as the context the lambda runs on the client's thread, so m_state needs no lock.
    connect(m_sender, &ClassroomSender::stateChanged, this, [this](const ClassroomState& state) {
        m_state = state;
        Q_EMIT stateChanged(state);
    });
    // Started last, so that the connections above are in place when started is emitted.
    m_thread->start();
}

ClassroomClient::~ClassroomClient()
{
    Shutdown();
}

// May be called for every hand-in: exchange returns the former value, so only the first call since
// the last pass began queues a new one. After Shutdown it does nothing.
void ClassroomClient::Kick()
{
    // One try waiting is enough: it sends everything in the outbox.
    if (m_sender != nullptr && !m_kicked->exchange(true))
        QMetaObject::invokeMethod(m_sender, &ClassroomSender::SendNow, Qt::QueuedConnection);
}

// Returns whether the thread ended within waitMs. A second call, such as the destructor's, finds
// no thread and returns true.
bool ClassroomClient::Shutdown(int waitMs)
{
    if (m_thread == nullptr)
        return true;
    // Cut first, so that no state reaches a client that is shutting down.
    disconnect(m_sender, nullptr, this, nullptr);
    // quit() takes effect only once SendNow has returned to the event loop, and this flag makes it
    // return early.
    m_stop->store(true);
    m_thread->quit();
    const bool ended = m_thread->wait(QDeadlineTimer(waitMs));
    if (ended) {
        delete m_thread;
    } else {
        // Still waiting on the network: it ends by itself within its timeouts, and its
        // thread object goes then.
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        // Asking for deletion twice is harmless, as Qt deletes the object once.
        if (m_thread->isFinished()) // it ended meanwhile
            m_thread->deleteLater();
        m_abandoned = m_thread;
    }
    // Cleared in either case, because the thread and the sender now see to their own end and must
    // not be touched from here.
    m_thread = nullptr;
    m_sender = nullptr;
    return ended;
}
