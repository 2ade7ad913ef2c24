#include "media/Music.h"

#include "media/MediaDevice.h"
#include "platform/AppDirectory.h"

unsigned int g_musicDevice = 0;

namespace {
// The device of a start whose open has not settled yet; 0 when none is on its way.
MediaDeviceId g_openingDevice = 0;

void CloseMusicDevice(MediaDeviceId& device)
{
    if (device == 0)
        return;
    MediaPause(device);
    MediaClose(device);
    device = 0;
}

void OnMusicOpened(MediaDeviceId device, bool opened)
{
    g_openingDevice = 0;
    if (opened) {
        // Two copies of the tune would play over each other, and the older could never
        // be stopped: the new device takes the place of the old one.
        CloseMusicDevice(g_musicDevice);
        g_musicDevice = device;
    }
    // A failed open leaves a recorded device in charge, told to play.
    if (g_musicDevice != 0)
        MediaPlayRepeat(g_musicDevice);
}
} // namespace

void StartMusic()
{
    // Only the latest start counts.
    CloseMusicDevice(g_openingDevice);
    const QString tune = AppFilePath(QStringLiteral("Rizadu.mp3"));
    if (tune.isEmpty())
        return; // the program's folder cannot be named: silence, as for a missing tune
    g_openingDevice = MediaOpen(tune, OnMusicOpened);
}

void StopMusic()
{
    // Nothing may begin to play after a stop, also not a start that was still opening.
    CloseMusicDevice(g_openingDevice);
    CloseMusicDevice(g_musicDevice);
}
