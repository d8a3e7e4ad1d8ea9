#pragma once

namespace UaClientSdk {

// Told on the calling thread as a synchronous service call of the SDK starts: the
// session's services, connect and disconnect, the subscription's services and the
// discovery calls (the server objects call through their session). object and
// method name the call ("UaSession", "browse") and live as long as the process. A program sets
// one for the whole process to find the calls made on a thread that must not wait
// for a server. Any thread; it must not call the SDK.
using SynchronousCallObserver = void (*)(const char* object, const char* method);

// The observer, or none with nullptr; returns the one it replaces.
SynchronousCallObserver setSynchronousCallObserver(SynchronousCallObserver observer);
SynchronousCallObserver synchronousCallObserver();

// Called by the SDK as a synchronous call starts; tells the observer, if any.
void notifySynchronousCall(const char* object, const char* method);

} // namespace UaClientSdk
