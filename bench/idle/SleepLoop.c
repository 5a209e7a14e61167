/* The baseline of the idle benchmark: a loop that does nothing but sleep to the next 60 fps frame,
 * on the same absolute-deadline clock a frame loop uses. */
#include <time.h>

int main(void) {
    const long frameNs = 1000000000L / 60;
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        next.tv_nsec += frameNs;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            next.tv_sec += 1;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
    }
}
