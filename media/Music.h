#pragma once

// The looping background tune, Rizadu.mp3 beside the program. Opening it settles a
// moment later from the event loop; until then nothing is recorded and nothing plays.
// At most one tune plays: a start while a device is open ends with the older device
// closed and the tune playing from its beginning.

// Identifier of the music device; 0 when none is open. A device whose playback broke
// down has closed itself and keeps its number here until the next start or stop.
extern unsigned int g_musicDevice;

void StartMusic();
// Pauses and closes the music device, and calls off a start still on its way.
void StopMusic();
