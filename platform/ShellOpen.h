#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>

class QProcess;
class QTimer;

// Hands a file to the desktop's own application for its type, without blocking the
// window: `xdg-mime query default TYPE` names the application, then `xdg-open` opens the
// file. Both run without a shell, found on PATH, each within the time limit.
class DesktopOpener final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{3000};

    explicit DesktopOpener(QObject* parent = nullptr);
    ~DesktopOpener() override;

    void setTimeLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    // Starts opening the file; false (and nothing started) while an earlier request is
    // still on its way. finished() follows once, later, from the event loop.
    bool open(const QString& path, const QString& mimeType);
    bool busy() const { return m_busy; }

Q_SIGNALS:
    // True once the application is started (xdg-open succeeded, or still runs it when the
    // time is up); false when no application answers in time or it cannot be started.
    void finished(bool opened);

private:
    void QueryAnswered();
    void StartOpening();
    void Finish(bool opened);
    QProcess* NewProcess();

    std::chrono::milliseconds m_limit = kDefaultTimeLimit;
    bool m_busy = false;
    QString m_path;
    QPointer<QProcess> m_query;
    QPointer<QProcess> m_opening;
    QTimer* m_timer = nullptr;
};
