#pragma once

#include "history/HistoryPaths.h"
#include "history/HistoryStore.h"

#include <map>
#include <memory>
#include <vector>

// Keeps every hand-in in the history. The file is opened at the first use, never at
// start-up. When it cannot be written the paper goes on as ever: the program says why
// once per run, and the hand-ins of this run wait in memory for the next write that
// succeeds, so a file locked for a moment loses nothing.
class HistoryRecorder
{
public:
    explicit HistoryRecorder(QString path = HistoryDatabasePath(),
                             HistoryStore::Options options = {});
    ~HistoryRecorder();

    // Writes the hand-in (and any that wait); false when it could not be written now.
    bool Record(HandIn handIn);

    // The open history; nullptr when it cannot be opened. With report, a fault is told
    // (once per run).
    HistoryStore* Store(bool report = true);

    std::size_t pendingCount() const { return m_pending.size(); }
    const QString& path() const { return m_path; }

private:
    struct Pending
    {
        HandIn handIn;
        int paper = 0; // this run's own count of papers
    };
    bool Flush();
    void Report();

    QString m_path;
    HistoryStore::Options m_options;
    std::unique_ptr<HistoryStore> m_store;
    std::vector<Pending> m_pending;
    std::map<int, qint64> m_paperIds; // this run's paper -> its id in the file
    int m_paperCount = 0;
    bool m_faultTold = false;
    bool m_setAsideTold = false;
};
