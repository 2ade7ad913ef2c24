#pragma once

#include "classroom/ServerAddress.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>

class AddHandInCall;
class HistoryStore;
class QThread;
class QTimer;
struct OutboxEntry;

// What the pupil's computer knows of the school's server.
struct ClassroomState
{
    enum class Link
    {
        Unknown,    // not tried yet
        Connected,  // the last try reached it
        Unreachable // it could not be reached, or refused the login
    };
    Link link = Link::Unknown;
    int pending = 0; // hand-ins in the outbox
    int sent = 0;    // hand-ins this run has sent (new ones and ones the server had)
    int refused = 0; // hand-ins the server will never take, given up on
    QString lastError;
};
Q_DECLARE_METATYPE(ClassroomState)

// The discreet line: "班级服务器：已连接", "3 份成绩待上传", ...
QString ClassroomStatusText(const ClassroomState& state);

struct SenderOptions
{
    int retryMs = 60 * 1000; // besides at each hand-in
    int batch = 50;          // outbox entries read at a time
};

// The worker: lives on its own thread with its own connections, to the server and to the
// history file, and sends the outbox oldest first through add_hand_in. An entry leaves
// the outbox only once the server has committed it, so a hand-in is sent again until it
// has arrived, and arrives once (the server knows its id).
class ClassroomSender final : public QObject
{
    Q_OBJECT

public:
    ClassroomSender(ServerAddress address, QString className, QString historyPath,
                    SenderOptions options, std::shared_ptr<std::atomic<bool>> stop,
                    std::shared_ptr<std::atomic<bool>> kicked);
    ~ClassroomSender() override;

    // On its thread: the first try and the retry timer.
    void Start();
    // Sends what waits, as far as the server lets it.
    void SendNow();

Q_SIGNALS:
    void stateChanged(const ClassroomState& state);

private:
    bool Connect();
    void Disconnect();
    bool SendEntry(const OutboxEntry& entry, bool* gone);
    int CountPending();

    ServerAddress m_address;
    QString m_className;
    QString m_historyPath;
    SenderOptions m_options;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<std::atomic<bool>> m_kicked;
    std::unique_ptr<ServerConnection> m_db;
    std::unique_ptr<AddHandInCall> m_call; // on m_db: goes before it
    std::unique_ptr<HistoryStore> m_store;
    QTimer* m_retry = nullptr;
    ClassroomState m_state;
};

// The window's side of the sender: starts its thread, passes each hand-in kept on to it
// without waiting, relays its state, and stops it at the end, waiting a bounded time.
class ClassroomClient final : public QObject
{
    Q_OBJECT

public:
    // How long the window waits for the sender at its close: a sender held up by a dead
    // server is left to end by itself.
    static constexpr int kStopWaitMs = 1000;

    ClassroomClient(ServerAddress address, QString className, QString historyPath,
                    SenderOptions options = {}, QObject* parent = nullptr);
    ~ClassroomClient() override;

    // A hand-in was kept: the sender tries at once (on its thread).
    void Kick();
    // Stops the sender, waiting at most waitMs; true when it ended in that time.
    bool Shutdown(int waitMs = kStopWaitMs);

    const ClassroomState& state() const { return m_state; }
    // The sender's thread has ended (after Shutdown, possibly later than it returned).
    bool ended() const { return m_thread == nullptr && m_abandoned.isNull(); }

Q_SIGNALS:
    void stateChanged(const ClassroomState& state);

private:
    QThread* m_thread = nullptr;
    ClassroomSender* m_sender = nullptr;
    QPointer<QThread> m_abandoned; // left to end by itself at Shutdown
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<std::atomic<bool>> m_kicked;
    ClassroomState m_state;
};
