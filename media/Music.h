#pragma once

// The looping background tune. Its player is not wired up yet: starting plays
// nothing and no device is ever recorded.

// Identifier of the open music device; 0 when none is open.
extern unsigned int g_musicDevice;

void StartMusic();
void StopMusic();
