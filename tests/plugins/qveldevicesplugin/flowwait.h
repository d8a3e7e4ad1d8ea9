// Waiting for the flows of the plug-in's pages and models from a test's own loop.
#pragma once

#include <quenvale/jobs/qvelguiqueue.h>
#include <qvtest/waitfor.h>

namespace qvtest {

// Serves the test's loop until owner (a page, a model, a document) has no call under
// way or waiting: what the calls answer is then in place.
template <class Owner>
bool settle(const Owner& owner, int ms = 20000)
{
    return waitFor([&] { return !owner.busy(); }, ms);
}

// Serves the test's loop until no step of a flow (nor a hand-off) still runs on a
// session, so that the test may disconnect and delete its sessions.
inline bool stepsEnded(int ms = 20000)
{
    return waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }, ms);
}

} // namespace qvtest
