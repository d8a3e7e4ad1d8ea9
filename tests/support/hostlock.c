/* Linked into a test whose resource is the host's, not the run's (the UDP block driver's
 * fixed ports): before main the process takes an exclusive lock on a file named after it
 * under /tmp, so two test runs on one machine (two trees, CI beside a developer) take turns.
 * The lock goes with the process, whichever way it ends; the descriptor is not passed on to
 * the programs a test starts, so a simulator left running never holds it.
 *
 * The wait is not the test's time: CTest's limit leaves room for it (qv_host_lock), and the
 * test's own limit, QV_HOST_LOCK_LIMIT seconds, runs from the moment the lock is held. */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#ifndef QV_HOST_LOCK
#error "QV_HOST_LOCK names the lock"
#endif

#define QV_HOST_LOCK_PATH "/tmp/quenvale-test-" QV_HOST_LOCK ".lock"

static char s_overrun[160];

static void qvHostLockOverrun(int sig)
{
    (void)sig;
    ssize_t n = write(STDERR_FILENO, s_overrun, strlen(s_overrun));
    (void)n;
    _exit(124);
}

static double qvSeconds(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* The test's own limit from now; the variable is not passed on to the programs it starts. */
static void qvHostLockStartLimit(void)
{
    const char *text = getenv("QV_HOST_LOCK_LIMIT");
    unsigned long limit = text != NULL ? strtoul(text, NULL, 10) : 0;
    unsetenv("QV_HOST_LOCK_LIMIT");
    if (limit == 0)
        return;
    snprintf(s_overrun, sizeof s_overrun, "past its limit of %lu s after taking the host lock %s; stopped\n", limit,
             QV_HOST_LOCK_PATH);
    signal(SIGALRM, qvHostLockOverrun);
    alarm((unsigned)limit);
}

__attribute__((constructor)) static void qvHostLock(void)
{
    const char *path = QV_HOST_LOCK_PATH;
    int fd = open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        fprintf(stderr, "host lock %s: %s; going on without it\n", path, strerror(errno));
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const double since = qvSeconds();
        fprintf(stderr, "waiting for the host lock %s: another test run holds it\n", path);
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        fprintf(stderr, "took the host lock %s after %.1f s; the test's time starts now\n", path,
                qvSeconds() - since);
    }
    qvHostLockStartLimit();
}
