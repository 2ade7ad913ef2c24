#include "platform/ShellOpen.h"

#include <QProcess>
#include <QTimer>

DesktopOpener::DesktopOpener(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_query != nullptr) {
            // The desktop does not answer in time: it is not waited for any longer.
            m_query->disconnect(this);
            m_query->kill();
            Finish(false);
        } else if (m_opening != nullptr) {
            // xdg-open still runs the application it started (on a desktop without its
            // own launcher it waits for it): the application is up.
            m_opening->disconnect(this);
            Finish(true);
        }
    });
}

DesktopOpener::~DesktopOpener()
{
    // Nothing reports any more. A query still on its way is not needed; an xdg-open that
    // waits for the application it started is ended, the application itself keeps running.
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
}

QProcess* DesktopOpener::NewProcess()
{
    auto* process = new QProcess(this);
    // A finished process is freed; until then it stays a child of this object.
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    return process;
}

bool DesktopOpener::open(const QString& path, const QString& mimeType)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_path = path;
    m_query = NewProcess();
    m_query->setStandardErrorFile(QProcess::nullDevice());
    connect(m_query, &QProcess::finished, this, &DesktopOpener::QueryAnswered);
    connect(m_query, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_query = nullptr;
            Finish(false);
        }
    });
    m_timer->start(m_limit);
    m_query->start(QStringLiteral("xdg-mime"),
                   {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    return true;
}

void DesktopOpener::QueryAnswered()
{
    const bool answered = m_query->exitStatus() == QProcess::NormalExit &&
                          m_query->exitCode() == 0 &&
                          !m_query->readAllStandardOutput().trimmed().isEmpty();
    m_query = nullptr;
    if (answered)
        StartOpening();
    else
        Finish(false);
}

void DesktopOpener::StartOpening()
{
    m_opening = NewProcess();
    // What the application prints is nobody's business here, and would pile up unread.
    m_opening->setStandardOutputFile(QProcess::nullDevice());
    m_opening->setStandardErrorFile(QProcess::nullDevice());
    connect(m_opening, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        m_opening = nullptr;
        Finish(status == QProcess::NormalExit && code == 0);
    });
    connect(m_opening, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_opening = nullptr;
            Finish(false);
        }
    });
    m_timer->start(m_limit);
    m_opening->start(QStringLiteral("xdg-open"), {m_path});
}

void DesktopOpener::Finish(bool opened)
{
    m_timer->stop();
    m_busy = false;
    Q_EMIT finished(opened);
}
