/* The manager's short waits (exit-communication processing) without a task component. */
#define _GNU_SOURCE
#include "CMInternal.h"

#include <errno.h>
#include <time.h>

void CMSleepMs(RTS_UI32 ms)
{
    struct timespec ts = { (time_t)(ms / 1000u), (long)(ms % 1000u) * 1000000L };
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}
