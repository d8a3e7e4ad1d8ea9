#pragma once

#include <clientsdk/uasession.h>
#include <clientsdk/uasessioncallback.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uamutex.h>

#include <thread>

namespace qvtest {

// What the server's connection does with its session's reports that a model on a bare
// session needs: at Disconnected, before the session deletes its subscription objects,
// their life ends.
class SessionLives : public UaClientSdk::UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClientSdk::UaClient::ServerStatus status) override
    {
        if (status == UaClientSdk::UaClient::Disconnected)
            QvelGuiQueue::endSessionLife(session);
    }
    // Takes the reports of this session, whose state is state (the session's private
    // part), in place of a connection.
    template <typename State>
    void attach(const void* of, State* state)
    {
        session = of;
        UaMutexGuard guard(&state->mutex());
        state->status().callback = this;
    }
    const void* session = nullptr;
};

// The session disconnects on a thread of its own while this thread, the window's, serves
// nothing: a connection's worker beside a window busy for a moment. Its objects are then
// deleted, as the connection tells.
inline void disconnectWhileTheWindowWaits(UaClientSdk::UaSession& session)
{
    std::thread disconnect([&session] {
        UaClientSdk::ServiceSettings settings;
        session.disconnect(settings, OpcUa_True);
        QvelGuiQueue::sessionObjectsDeleted(&session);
    });
    disconnect.join();
}

} // namespace qvtest
