/* Linked into a test whose resource is the host's, not the run's (the UDP block driver's
 * fixed ports): before main the process takes an exclusive lock on a file named after it
 * under /tmp, so two test runs on one machine (two trees, CI beside a developer) take turns.
 * The lock goes with the process, whichever way it ends; the descriptor is not passed on to
 * the programs a test starts, so a simulator left running never holds it. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#ifndef QV_HOST_LOCK
#error "QV_HOST_LOCK names the lock"
#endif

__attribute__((constructor)) static void qvHostLock(void)
{
    const char *path = "/tmp/quenvale-test-" QV_HOST_LOCK ".lock";
    int fd = open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        fprintf(stderr, "host lock %s: %s; going on without it\n", path, strerror(errno));
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        fprintf(stderr, "waiting for the host lock %s: another test run holds it\n", path);
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}
