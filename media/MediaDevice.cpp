#include "media/MediaDevice.h"

#include "media/MediaBackend.h"
#include "platform/AppDirectory.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QPluginLoader>

#include <map>
#include <memory>
#include <utility>

namespace {
struct Device
{
    QString path;
    MediaSettled settled;
    MediaMode mode = MediaMode::Opening;
    std::unique_ptr<MediaPlayback> playback;
};

std::map<MediaDeviceId, std::unique_ptr<Device>>& Devices()
{
    static std::map<MediaDeviceId, std::unique_ptr<Device>> devices;
    return devices;
}

MediaDeviceId g_lastId = 0;
QString g_pluginFile;
bool g_pluginTried = false;
MediaBackend* g_backend = nullptr;
MediaBackend* g_testBackend = nullptr;

Device* Find(MediaDeviceId id)
{
    const auto found = Devices().find(id);
    return found == Devices().end() ? nullptr : found->second.get();
}

// Loaded once and never unloaded: its players may still have work queued.
MediaBackend* Backend()
{
    if (g_testBackend != nullptr)
        return g_testBackend;
    if (!g_pluginTried) {
        g_pluginTried = true;
        const QString file = g_pluginFile.isEmpty()
                                 ? AppFilePath(QStringLiteral("libquorvale_media_device.so"))
                                 : g_pluginFile;
        if (!file.isEmpty()) {
            QPluginLoader loader(file);
            g_backend = qobject_cast<MediaBackend*>(loader.instance());
        }
    }
    return g_backend;
}

// Devices left open when the application object goes away would outlive the audio
// system they play on; closing them first keeps the end of the process quiet.
void CloseAll()
{
    while (!Devices().empty())
        MediaClose(Devices().begin()->first);
}

void Settle(MediaDeviceId id, bool opened)
{
    Device* device = Find(id);
    if (device == nullptr || device->mode != MediaMode::Opening)
        return;
    const MediaSettled settled = std::move(device->settled);
    if (opened)
        device->mode = MediaMode::Stopped;
    else
        MediaClose(id);
    if (settled)
        settled(id, opened);
}

// From the event loop, so `settled` never runs inside MediaOpen.
void Load(MediaDeviceId id)
{
    Device* device = Find(id);
    if (device == nullptr)
        return;
    MediaBackend* backend = IsRegularFile(device->path) ? Backend() : nullptr;
    if (backend == nullptr) {
        Settle(id, false);
        return;
    }
    MediaPlaybackEvents events;
    events.settled = [id](bool opened) { Settle(id, opened); };
    // A broken-down playback is gone, as if it had been closed; nobody is told, and
    // the next start opens the tune afresh.
    events.failed = [id] { MediaClose(id); };
    device->playback = backend->Open(device->path, std::move(events));
    if (!device->playback)
        Settle(id, false);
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
    Devices().emplace(id, std::move(device));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [id] { Load(id); }, Qt::QueuedConnection);
    return id;
}

bool MediaPlayRepeat(MediaDeviceId id)
{
    Device* device = Find(id);
    if (device == nullptr || device->mode == MediaMode::Opening)
        return false;
    device->playback->PlayRepeat();
    device->mode = MediaMode::Playing;
    return true;
}

bool MediaPause(MediaDeviceId id)
{
    Device* device = Find(id);
    if (device == nullptr || device->mode == MediaMode::Opening)
        return false;
    device->playback->Pause();
    device->mode = MediaMode::Paused;
    return true;
}

bool MediaClose(MediaDeviceId id)
{
    const auto found = Devices().find(id);
    if (found == Devices().end())
        return false;
    // Taken out of the table before it goes, so nothing it does on the way finds it.
    const std::unique_ptr<Device> device = std::move(found->second);
    Devices().erase(found);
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
    return device == nullptr || !device->playback ? 0 : device->playback->Position();
}

int MediaOpenCount()
{
    return static_cast<int>(Devices().size());
}

void SetMediaDevicePlugin(const QString& file)
{
    g_pluginFile = file;
    if (g_backend == nullptr)
        g_pluginTried = false;
}

void SetMediaBackend(MediaBackend* backend)
{
    g_testBackend = backend;
}
