/* Preloaded into the program (LD_PRELOAD) by screens.sh: time() answers one fixed moment,
 * so the random source the program seeds from it at start-up deals the same papers on
 * every run. Everything else keeps the real clock: timers, the caret and the countdown
 * run as usual.
 *
 * Build: gcc -shared -fPIC -O2 -o fixed_time.so fixed_time.c
 */
#include <time.h>

#ifndef QUORVALE_FIXED_TIME
#define QUORVALE_FIXED_TIME 1700000000
#endif

time_t time(time_t* out)
{
    const time_t now = (time_t)QUORVALE_FIXED_TIME;
    if (out != NULL)
        *out = now;
    return now;
}
