// GatewayRoundTrip.h: a connect, a channel and requests through the gateway client over any
// registered comm driver; each step runs the caller's cycle until it completes.
#pragma once

#include "CmpZaDezezu.h"

#include <atomic>
#include <functional>
#include <vector>

namespace zdtest {

class GatewayRoundTrip
{
public:
    // One communication cycle, with whatever pause the driver's peer needs.
    explicit GatewayRoundTrip(std::function<void()> cycle) : m_cycle(std::move(cycle)) {}

    // Each answers the End's result; 0xDEAD when the request never completed.
    RTS_RESULT connect(RTS_HANDLE hDriver, std::vector<PARAMETER> params)
    {
        if (ZADezezuBeginConnectToGateway2(hDriver, static_cast<RTS_I32>(params.size()), params.data(), 0, &gw,
                                           record()) != ERR_PENDING || !run())
            return 0xDEAD;
        return ZADezezuEndConnectToGateway(&m_rec, &gw);
    }

    RTS_RESULT openChannel()
    {
        ADDRESSCOMPONENT node[2] = {{{0x00, 0x01}}, {{0x00, 0x02}}};
        NODEADDRESS_OLD addr{node, 2};
        CHANNELQOS q{};
        q.dwCommBuffer = 0x1000;
        if (ZADezezuBeginOpenChannel(gw, addr, q, nullptr, nullptr, nullptr, record()) != ERR_PENDING || !run())
            return 0xDEAD;
        RTS_UI32 buffer = 0;
        RTS_UI8 bigEndian = 0;
        return ZADezezuEndOpenChannel(&m_rec, &channel, &buffer, &bigEndian);
    }

    RTS_RESULT request(std::vector<RTS_UI8> req, std::vector<RTS_UI8> &reply)
    {
        if (ZADezezuBeginSendRequest(gw, channel, PROTOCOL_DATA_UNIT{req.data(), static_cast<RTS_UI32>(req.size())},
                                     nullptr, record()) != ERR_PENDING || !run())
            return 0xDEAD;
        RTS_UI8 buf[256] = {};
        PROTOCOL_DATA_UNIT resp{buf, sizeof buf};
        RTS_RESULT r = ZADezezuEndSendRequest(&m_rec, &resp);
        reply.assign(buf, buf + (r == ERR_OK ? resp.ulCount : 0));
        return r;
    }

    RTS_HANDLE gw = RTS_INVALID_HANDLE;
    RTS_HANDLE channel = RTS_INVALID_HANDLE;

private:
    static void done(ASYNCRESULT *pAsync) { static_cast<std::atomic<int> *>(pAsync->pUser)->fetch_add(1); }
    ASYNCRESULT *record()
    {
        m_done = 0;
        m_rec = ASYNCRESULT{};
        m_rec.pUser = &m_done;
        m_rec.pfCallback = done;
        return &m_rec;
    }
    bool run()
    {
        for (int i = 0; i < 5000 && m_done.load() == 0; ++i)
            m_cycle();
        return m_done.load() > 0;
    }

    std::function<void()> m_cycle;
    ASYNCRESULT m_rec{};
    std::atomic<int> m_done{0};
};

} // namespace zdtest
