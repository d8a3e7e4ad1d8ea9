// Process.h: run a body in a forked child, or in a child inside a new network namespace.
#pragma once

#include <functional>

namespace rtstest {

struct ChildResult
{
    bool exited = false;  // ended by exit: code holds its status
    int code = -1;
    int signal = 0;       // ended by this signal
};

// Forks; the child runs body and exits with its answer (an escaping exception: 99). Tests that
// use it carry the CTest label "fork".
ChildResult runForked(const std::function<int()> &body);

// The same in two halves, for several children at once: fork them all from one thread, then
// wait for each. A child forked while another thread holds a lock (an allocator's, say) can
// wait on that lock for ever. startForked answers -1 when fork fails; waiting for -1 gives a
// result that neither exited nor was signalled.
int startForked(const std::function<int()> &body);
ChildResult waitForked(int pid);

// Forks; the child enters a new network namespace and runs body. Answers false (and leaves
// *result alone) when the namespace is refused for lack of privilege. Label "root".
bool runInNewNetNamespace(const std::function<int()> &body, ChildResult *result);

} // namespace rtstest

// Runs a body (a callable answering 0 for success) in a new network namespace; skips the test
// when the machine gives no network namespace.
#define RTS_RUN_IN_NETNS(...)                                                                               \
    do                                                                                                       \
    {                                                                                                        \
        ::rtstest::ChildResult rts_child_;                                                                   \
        if (!::rtstest::runInNewNetNamespace((__VA_ARGS__), &rts_child_))                                           \
            GTEST_SKIP() << "no permission for a network namespace";                                        \
        ASSERT_TRUE(rts_child_.exited) << "child signal " << rts_child_.signal;                             \
        ASSERT_EQ(rts_child_.code, 0);                                                                       \
    } while (0)
