#pragma once

// The looping background tune, Rizadu.mp3 beside the program. Opening it settles a
// moment later from the event loop; until then nothing is recorded and nothing plays.
// At most one tune plays: a start while a device is open ends with the older device
// closed and the tune playing from its beginning.

// Identifier of the open music device; 0 when none is open.
extern unsigned int g_musicDevice;

void StartMusic();
// Pauses and closes the music device, and calls off a start still on its way.
void StopMusic();
