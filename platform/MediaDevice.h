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
// reports.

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
