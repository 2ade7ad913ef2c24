// The sound system of the media device: Qt Multimedia's player on its GStreamer
// backend. Built as a plugin and loaded only when a tune is opened, so the media
// framework and the dozens of libraries it pulls in stay out of a run without music.

#include "media/MediaBackend.h"

#include <QAudioOutput>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemWatcher>
#include <QMediaPlayer>
#include <QObject>
#include <QUrl>

#include <deque>
#include <sys/stat.h>

namespace {
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified = {};
};

bool Identify(const QString& path, FileIdentity& identity)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    identity = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return true;
}

class QtPlayback final : public QObject, public MediaPlayback
{
public:
    QtPlayback(const QString& path, MediaPlaybackEvents events)
        : m_path(path), m_events(std::move(events))
    {
        Identify(path, m_opened);
        m_player.setAudioOutput(&m_output);
        m_player.setLoops(QMediaPlayer::Infinite);
        // Judged by the media status: the error signal repeats itself while opening and
        // the playback state does not tell a failed open.
        connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, &QtPlayback::OnStatus);
        connect(&m_player, &QMediaPlayer::errorOccurred, this, &QtPlayback::OnError);
        connect(&m_player, &QMediaPlayer::positionChanged, this, &QtPlayback::OnPosition);
        connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &QtPlayback::OnFileChanged);
        m_watcher.addPath(path);
        m_player.setSource(QUrl::fromLocalFile(path));
    }

    ~QtPlayback() override { m_player.stop(); }

    void PlayRepeat() override
    {
        if (!m_failed)
            m_player.play();
    }
    void Pause() override { m_player.pause(); }
    qint64 Position() const override { return m_player.position(); }

private:
    // Reports go out from the event loop, where the device may close this playback.
    template <typename Report> void Queue(Report report)
    {
        QMetaObject::invokeMethod(this, std::move(report), Qt::QueuedConnection);
    }

    void OnStatus(QMediaPlayer::MediaStatus status)
    {
        if (!m_settled) {
            if (status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::InvalidMedia)
                return;
            m_settled = true;
            // A picture opens too, as a video without sound; only sound counts.
            const bool opened = status == QMediaPlayer::LoadedMedia && m_player.hasAudio();
            m_playable = opened;
            Queue([this, opened] {
                if (m_events.settled)
                    m_events.settled(opened);
            });
            return;
        }
        // An endless loop never reaches the end of its media.
        if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
            Fail();
    }

    void OnError(QMediaPlayer::Error error)
    {
        if (m_playable && error != QMediaPlayer::NoError)
            Fail();
    }

    // Qt's GStreamer backend says nothing when the file under a looping player turns to
    // something it cannot decode: it turns around at once, again and again, keeping a
    // core busy. Written in place, the file gives itself away; any other way, the loop
    // does, turning faster than the tune could be played.
    void OnFileChanged()
    {
        FileIdentity now;
        if (!Identify(m_path, now))
            return; // removed or renamed away: the player still reads the file it opened
        if (now.device != m_opened.device || now.inode != m_opened.inode) {
            m_watcher.addPath(m_path); // a new file in its place; the old one plays on
            return;
        }
        if (now.size != m_opened.size || now.modified.tv_sec != m_opened.modified.tv_sec ||
            now.modified.tv_nsec != m_opened.modified.tv_nsec)
            Fail();
    }

    void OnPosition(qint64 position)
    {
        const qint64 duration = m_player.duration();
        const bool turned = position + duration / 2 < m_lastPosition;
        m_lastPosition = position;
        if (!turned || !m_playable)
            return;
        if (!m_clock.isValid())
            m_clock.start();
        const qint64 now = m_clock.elapsed();
        m_turns.push_back(now);
        while (!m_turns.empty() && now - m_turns.front() > kTurnWindowMs)
            m_turns.pop_front();
        // Twice as many turns as real time allows, and a few to spare.
        const qint64 allowed = 2 * kTurnWindowMs / std::max<qint64>(duration, 1) + 3;
        if (qint64(m_turns.size()) > allowed)
            Fail();
    }

    void Fail()
    {
        if (m_failed || !m_playable)
            return;
        m_failed = true;
        m_player.stop();
        Queue([this] {
            if (m_events.failed)
                m_events.failed();
        });
    }

    static constexpr qint64 kTurnWindowMs = 5000;

    QString m_path;
    MediaPlaybackEvents m_events;
    FileIdentity m_opened;
    // The player refers to the output, so it is declared after it and goes first.
    QAudioOutput m_output;
    QMediaPlayer m_player;
    QFileSystemWatcher m_watcher;
    bool m_settled = false;
    bool m_playable = false;
    bool m_failed = false;
    qint64 m_lastPosition = 0;
    QElapsedTimer m_clock;
    std::deque<qint64> m_turns;
};
} // namespace

class QtMediaBackend final : public QObject, public MediaBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QUORVALE_MEDIA_BACKEND_IID)
    Q_INTERFACES(MediaBackend)

public:
    std::unique_ptr<MediaPlayback> Open(const QString& path, MediaPlaybackEvents events) override
    {
        return std::make_unique<QtPlayback>(path, std::move(events));
    }
};

#include "QtMediaBackend.moc"
