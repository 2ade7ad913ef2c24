#pragma once

#include "history/HistoryPaths.h"
#include "history/HistoryStore.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <variant>
#include <vector>

// Keeps every hand-in in the history. The file is opened at the first use, never at
// start-up. When it cannot be written the paper goes on as ever: the program says why
// once, and the hand-ins wait, in memory and in a spare file beside the history, to be
// written by a retry, at close or at the next start. A record that can never be written
// (a correction whose paper was removed) is dropped with a word, never holding up those
// behind it.
class HistoryRecorder final : public QObject
{
    Q_OBJECT

public:
    explicit HistoryRecorder(QString path = HistoryDatabasePath(),
                             HistoryStore::Options options = {});
    ~HistoryRecorder() override;

    // Writes the hand-in (and any that wait); false when it could not be written now.
    bool Record(HandIn handIn);
    // The same for a "口算练习": it waits in line with the papers when it must.
    bool RecordDrill(DrillHandIn handIn);

    // The open history; nullptr when it cannot be opened. With report, a fault is told
    // (once per run).
    HistoryStore* Store(bool report = true);

    // At the program's close: one last try, waiting at most waitMs for a lock; what is
    // still waiting goes to the spare file, and with report the pupil is told how many.
    void Close(bool report = true, int waitMs = 2000);

    // The file of hand-ins waiting to be written, beside the history.
    static QString SparePath(const QString& path) { return path + QStringLiteral(".waiting"); }
    QString sparePath() const { return SparePath(m_path); }
    std::size_t pendingCount() const { return m_pending.size(); }
    const QString& path() const { return m_path; }
    // Tries the waiting hand-ins again (the retry timer's work).
    bool Retry();
    // Every hand-in kept from now on also waits in the outbox for the school's server.
    void SetOutboxEnabled(bool on);

Q_SIGNALS:
    // A hand-in of the pupil's is in the history now.
    void handInKept(const QString& pupil);

private:
    struct Pending
    {
        std::variant<HandIn, DrillHandIn> record;
        int paper = 0; // this run's own count of papers

        const QString& pupil() const;
        bool first() const; // the first hand-in of its paper
    };
    bool Add(Pending pending);
    bool Flush();
    void ReportWaiting();
    void ReportNotes();
    void LoadSpare();
    bool SaveSpare();

    QString m_path;
    HistoryStore::Options m_options;
    std::unique_ptr<HistoryStore> m_store;
    std::vector<Pending> m_pending;
    std::map<int, qint64> m_paperIds; // this run's paper -> its id in the file
    int m_paperCount = 0;
    QTimer m_retry;
    bool m_spareChecked = false; // the spare file was looked for
    bool m_spareOwned = false;   // it holds this run's waiting hand-ins
    bool m_closed = false;
    bool m_faultTold = false;
    bool m_openTold = false;
    bool m_setAsideTold = false;
    int m_dropped = 0;        // corrections dropped and not yet told
    bool m_lockedOut = false; // the last write found a lock held long: retries wait briefly
    bool m_outbox = false;
};
