#include "rtstest/Process.h"

#include <errno.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace rtstest {

namespace {

constexpr int kNoNamespace = 77;

ChildResult waitChild(pid_t pid)
{
    ChildResult r;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return r;
    if (WIFEXITED(status))
    {
        r.exited = true;
        r.code = WEXITSTATUS(status);
    }
    else if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    return r;
}

int runBody(const std::function<int()> &body)
{
    try
    {
        return body();
    }
    catch (...)
    {
        return 99;
    }
}

} // namespace

int startForked(const std::function<int()> &body)
{
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        _exit(runBody(body));
    return pid < 0 ? -1 : static_cast<int>(pid);
}

ChildResult waitForked(int pid)
{
    return pid < 0 ? ChildResult{} : waitChild(static_cast<pid_t>(pid));
}

ChildResult runForked(const std::function<int()> &body)
{
    return waitForked(startForked(body));
}

bool runInNewNetNamespace(const std::function<int()> &body, ChildResult *result)
{
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(errno == EPERM || errno == EINVAL || errno == ENOSYS ? kNoNamespace : 98);
        _exit(runBody(body));
    }
    ChildResult r = waitChild(pid);
    if (r.exited && r.code == kNoNamespace)
        return false;
    if (result != nullptr)
        *result = r;
    return true;
}

} // namespace rtstest
