// A session whose channel and activated session are opened with the layer's calls
// and attached to the SDK's session state, as connect will do. Needs the stack
// tests' net_support.h and the SDK's private headers on the include path.
#pragma once

#include <clientsdk/uasession.h>

#include "net_support.h"
#include "uasession_p.h"

#include <qvtest/peer.h>

#include <memory>
#include <string>

namespace qvtest {

class ChannelSessionFixture : public nettest::ChannelFixture
{
protected:
    // Opens the session on the test-server instance whose URL file is named.
    void open(const char* urlFile)
    {
        m_state = new UaClientSdk::UaSessionPrivate;
        OpcUa_Channel_Delete(&m_state->calls().hChannel);
        m_state->calls().hChannel = channel;
        const std::string url = qvtest::peerUrl(urlFile);
        ASSERT_EQ(connect(url), OpcUa_Good);
        openSession(url);
        m_state->attachActivatedSession(UaNodeId(authToken));
        m_session.reset(new UaClientSdk::UaSession(m_state));
    }

    void TearDown() override
    {
        m_session.reset();
        if (m_state != nullptr) {
            channel = nullptr; // the session deletes it
            m_state->release();
        }
        nettest::ChannelFixture::TearDown();
    }

    UaClientSdk::UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaClientSdk::UaSession> m_session;
};

} // namespace qvtest
