#pragma once

#include <qvtest/waitfor.h>

namespace qvtest {

// A disconnect runs beside the window: serves events until it has ended. Node is a
// server node or its connection; the result is disconnectServer's.
template <class Node>
bool disconnectAndWait(Node& node)
{
    const bool started = node.disconnectServer();
    waitFor([&] { return !node.disconnecting(); });
    return started;
}

} // namespace qvtest
