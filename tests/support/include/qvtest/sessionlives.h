#pragma once

#include <clientsdk/uasessioncallback.h>
#include <quenvale/jobs/qvelguiqueue.h>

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

} // namespace qvtest
