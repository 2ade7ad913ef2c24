#include "MediaDevice.h"

#include <QAudioOutput>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {
bool ShownWindowsExposed()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::all_of(windows.begin(), windows.end(), [](const QWindow* window) {
        return !window->isVisible() || window->isExposed();
    });
}

// Starting the audio system keeps the thread and a processor busy for a few hundred
// milliseconds, more on a slow machine. A window that has been shown but is not on the
// screen yet is painted first, and the display gets a moment to put that on the screen,
// so a program's start-up is not held up by its music. A window that does not reach the
// screen (started minimised, covered) holds the work back a second at most.
class CWhenWindowsShown final : public QObject
{
    static constexpr int kAfterShownMs = 250;
    static constexpr int kLongestWaitMs = 1000;

public:
    explicit CWhenWindowsShown(std::function<void()> work) : m_work(std::move(work)) {}

    // From the event loop, where the windows of a start-up have been shown by then.
    void Schedule()
    {
        QTimer::singleShot(0, this, [this] {
            if (ShownWindowsExposed()) {
                Run();
                return;
            }
            QCoreApplication::instance()->installEventFilter(this);
            QTimer::singleShot(kLongestWaitMs, this, [this] { Run(); });
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window is exposed already while its expose event is on its way; the work
        // comes well after the paint that the event brings.
        if (event->type() == QEvent::Expose && ShownWindowsExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(kAfterShownMs, this, [this] { Run(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Run()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        if (m_work)
            std::exchange(m_work, nullptr)();
    }

    std::function<void()> m_work;
};

struct Device
{
    QString path;
    MediaSettled settled;
    MediaMode mode = MediaMode::Opening;
    // Puts off loading the player; its queued work is dropped with the device.
    std::unique_ptr<CWhenWindowsShown> loader;
    // The player refers to the output, so it is declared after it and goes first.
    std::unique_ptr<QAudioOutput> output;
    std::unique_ptr<QMediaPlayer> player;
};

std::map<MediaDeviceId, std::unique_ptr<Device>>& Devices()
{
    static std::map<MediaDeviceId, std::unique_ptr<Device>> devices;
    return devices;
}

MediaDeviceId g_lastId = 0;

Device* Find(MediaDeviceId id)
{
    const auto found = Devices().find(id);
    return found == Devices().end() ? nullptr : found->second.get();
}

// Devices left open when the application object goes away would outlive the audio
// system they play on; closing them first keeps the end of the process quiet.
void CloseAll()
{
    while (!Devices().empty())
        MediaClose(Devices().begin()->first);
}

void Settle(MediaDeviceId id)
{
    Device* device = Find(id);
    if (device == nullptr || device->mode != MediaMode::Opening)
        return;
    // A picture opens too, as a video without sound; only sound counts.
    const bool opened =
        device->player->mediaStatus() != QMediaPlayer::InvalidMedia && device->player->hasAudio();
    const MediaSettled settled = std::move(device->settled);
    if (opened)
        device->mode = MediaMode::Stopped;
    else
        MediaClose(id);
    if (settled)
        settled(id, opened);
}

void Load(MediaDeviceId id)
{
    Device* device = Find(id);
    if (device == nullptr)
        return;
    device->output = std::make_unique<QAudioOutput>();
    device->player = std::make_unique<QMediaPlayer>();
    device->player->setAudioOutput(device->output.get());
    device->player->setLoops(QMediaPlayer::Infinite);
    // Judged by the media status alone: the error signal repeats itself and the playback
    // state does not tell a failed open. The verdict is delivered from the event loop, where
    // closing the device cannot pull the player out from under its own signal.
    QObject::connect(
        device->player.get(), &QMediaPlayer::mediaStatusChanged, device->loader.get(),
        [id](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia)
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [id] { Settle(id); }, Qt::QueuedConnection);
        });
    device->player->setSource(QUrl::fromLocalFile(device->path));
}
} // namespace

MediaDeviceId MediaOpen(const QString& path, MediaSettled settled)
{
    static const bool closesAtExit = [] {
        qAddPostRoutine(CloseAll);
        return true;
    }();
    Q_UNUSED(closesAtExit);

    do {
        ++g_lastId;
    } while (g_lastId == 0 || Find(g_lastId) != nullptr);
    const MediaDeviceId id = g_lastId;

    auto device = std::make_unique<Device>();
    device->path = path;
    device->settled = std::move(settled);
    device->loader = std::make_unique<CWhenWindowsShown>([id] { Load(id); });
    device->loader->Schedule();
    Devices().emplace(id, std::move(device));
    return id;
}

bool MediaPlayRepeat(MediaDeviceId id)
{
    Device* device = Find(id);
    if (device == nullptr || device->mode == MediaMode::Opening)
        return false;
    device->player->play();
    device->mode = MediaMode::Playing;
    return true;
}

bool MediaPause(MediaDeviceId id)
{
    Device* device = Find(id);
    if (device == nullptr || device->mode == MediaMode::Opening)
        return false;
    device->player->pause();
    device->mode = MediaMode::Paused;
    return true;
}

bool MediaClose(MediaDeviceId id)
{
    const auto found = Devices().find(id);
    if (found == Devices().end())
        return false;
    const std::unique_ptr<Device> device = std::move(found->second);
    Devices().erase(found);
    if (device->player)
        device->player->stop();
    return true;
}

MediaMode MediaStatusMode(MediaDeviceId id)
{
    const Device* device = Find(id);
    return device == nullptr ? MediaMode::NotOpen : device->mode;
}

qint64 MediaStatusPosition(MediaDeviceId id)
{
    const Device* device = Find(id);
    return device == nullptr || !device->player ? 0 : device->player->position();
}

int MediaOpenCount()
{
    return static_cast<int>(Devices().size());
}
