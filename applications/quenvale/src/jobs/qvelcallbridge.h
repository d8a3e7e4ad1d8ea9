#pragma once

#include <functional>

class QObject;

// The one way SDK threads reach the GUI thread. On the GUI thread the call runs at
// once; from any other thread it is queued, a queued Qt call only wakes the GUI
// thread, and the caller waits until the call has run there. Data passes through
// the call's captures, never through the Qt event.
namespace QvelCallBridge {

// False when the call could not run (the application is going down).
bool runOnGuiThread(const std::function<void()>& call);
// Queues the call for the GUI thread and returns at once (on the GUI thread too).
void postToGuiThread(const std::function<void()>& call);

} // namespace QvelCallBridge
