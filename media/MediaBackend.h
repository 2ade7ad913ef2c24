#pragma once

#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

// What the media device asks of the sound system it plays on. The implementation lives
// in a plugin beside the program (libquorvale_media_device.so), loaded the first time a
// sound is opened, so a run without music never loads the media framework.

// One opened sound file, looping. Destroying it stops it.
class MediaPlayback
{
public:
    virtual ~MediaPlayback() = default;
    virtual void PlayRepeat() = 0;
    virtual void Pause() = 0;
    virtual qint64 Position() const = 0;
};

// Both run from the event loop, never from inside Open or a member of the playback,
// and never after the playback is gone.
struct MediaPlaybackEvents
{
    // Once: whether the file holds sound that can be played.
    std::function<void(bool opened)> settled;
    // After a successful open, at most once: playback broke down (the file changed
    // under the player, or the player reports an error or spins without playing). The
    // playback has stopped by then.
    std::function<void()> failed;
};

class MediaBackend
{
public:
    virtual ~MediaBackend() = default;
    virtual std::unique_ptr<MediaPlayback> Open(const QString& path,
                                                MediaPlaybackEvents events) = 0;
};

#define QUORVALE_MEDIA_BACKEND_IID "org.quorvale.MediaBackend/1"
Q_DECLARE_INTERFACE(MediaBackend, QUORVALE_MEDIA_BACKEND_IID)
