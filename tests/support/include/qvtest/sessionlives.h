#pragma once

#include <clientsdk/uasession.h>
#include <clientsdk/uasessioncallback.h>
#include <quenvale/jobs/qvelguiqueue.h>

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
    const void* session = nullptr;
};

// The session disconnects on a thread of its own while this thread, the window's, serves
// nothing: a connection's worker beside a window busy for a moment.
inline void disconnectWhileTheWindowWaits(UaClientSdk::UaSession& session)
{
    std::thread disconnect([&session] {
        UaClientSdk::ServiceSettings settings;
        session.disconnect(settings, OpcUa_True);
    });
    disconnect.join();
}

} // namespace qvtest
