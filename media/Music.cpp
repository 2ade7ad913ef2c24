#include "Music.h"

unsigned int g_musicDevice = 0;

void StartMusic()
{
}

void StopMusic()
{
    g_musicDevice = 0;
}
