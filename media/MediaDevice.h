#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// Our stand-in for the system's media control interface: a sound file opened by path
// becomes a device under an id of our own (never 0) that plays in an endless loop,
// pauses and closes. Every device that is opened must be closed again.
//
// Opening is asynchronous. MediaOpen hands out the id at once and leaves the window
// responsive; `settled` runs later from the event loop, never from inside MediaOpen,
// with the outcome. A file that is missing, empty or holds no sound fails, and a failed
// device is closed before `settled` hears of it. A device closed before it settles never
// reports. Only a regular file is opened (a FIFO in its place would hang the player).
// After an open has succeeded, a device whose playback breaks down (the file changed
// under it, a player error) stops and closes itself; a later open tries afresh.
//
// The sound system is a plugin beside the program, loaded by the first open; without
// it every open fails, silently.

using MediaDeviceId = unsigned int;
using MediaSettled = std::function<void(MediaDeviceId id, bool opened)>;

enum class MediaMode
{
    NotOpen,
    Opening,
    Stopped,
    Playing,
    Paused
};

MediaDeviceId MediaOpen(const QString& path, MediaSettled settled);

// Plays from the current position and starts again at the beginning whenever the end
// is reached. False when no such device is open.
bool MediaPlayRepeat(MediaDeviceId id);
bool MediaPause(MediaDeviceId id);
bool MediaClose(MediaDeviceId id);

// What a device is doing and where it stands, in milliseconds; for the tests and for
// anyone who wants to show it.
MediaMode MediaStatusMode(MediaDeviceId id);
qint64 MediaStatusPosition(MediaDeviceId id);
// Devices opened and not yet closed, settled or not.
int MediaOpenCount();

// The plugin file that plays the sound: by default libquorvale_media_device.so beside
// the program. For tests, before the first open.
void SetMediaDevicePlugin(const QString& file);

class MediaBackend;
// For tests: the sound system that opens from now on, instead of the plugin's; null
// goes back to the plugin. Devices already open keep the one they were opened on.
void SetMediaBackend(MediaBackend* backend);
