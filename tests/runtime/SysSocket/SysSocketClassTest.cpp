// The socket class 309 under the real manager: the syssock2 twins create an instance with its
// OS socket and delete it on close, interface 304 answers through the kept OS handle, other
// interfaces are refused, and the syslog backend of an instance reports that nothing is sent.
#include "SysSocket.h"

#include "CmpLog.h"
#include "rtstest/CmRuntime.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

class SocketClass : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysSocket", SysSocket__Entry, 0});
        ASSERT_EQ(startCm(rows), (RTS_RESULT)ERR_OK);
    }
    static SysSocket2_Parameter udp()
    {
        SysSocket2_Parameter p{};
        p.parameterType = 1;
        p.specific.stdSockets.i32AddressFamily = AF_INET;
        p.specific.stdSockets.i32Type = SOCK_DGRAM;
        return p;
    }
};

TEST_F(SocketClass, CreateGivesClass309AndCloseDeletesTheInstance)
{
    int before = SysSock2InstanceCount();
    SysSocket2_Parameter par = udp();
    RTS_RESULT r = 99;
    syssock2create_struct c{&par, &r, nullptr};
    syssock2create(&c);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(c.SysSock2Create));
    EXPECT_EQ(SysSock2InstanceCount(), before + 1);

    auto *itf = static_cast<ISysSocket2 *>(c.SysSock2Create);
    IBase *inst = itf->pBase;
    EXPECT_EQ(inst->ClassId, 309u);
    RTS_HANDLE os = inst->hInstance;
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(os));
    EXPECT_EQ(itf->ISysSock2GetClassId(os, &r), 309u);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    SOCKADDRESS a{};
    a.sin_family = AF_INET;
    a.sin_addr.S_un.S_addr = SysSockHtonl(INADDR_LOOPBACK);
    EXPECT_EQ(itf->ISysSock2Bind(os, &a, sizeof a), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(itf->ISysSock2GetClassId(RTS_INVALID_HANDLE, &r), 0u);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);

    EXPECT_EQ(inst->QueryInterface(inst, 5, &r), nullptr);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NOT_SUPPORTED);

    syssock2close_struct cl{c.SysSock2Create, 99};
    syssock2close(&cl);
    EXPECT_EQ(cl.SysSock2Close, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysSock2InstanceCount(), before);

    syssock2close_struct bad{RTS_INVALID_HANDLE, 99};
    syssock2close(&bad);
    EXPECT_EQ(bad.SysSock2Close, (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(SocketClass, ARefusedSocketDeletesTheInstanceAgain)
{
    int before = SysSock2InstanceCount();
    SysSocket2_Parameter par = udp();
    par.specific.stdSockets.i32Type = 9;
    RTS_RESULT r = 99;
    syssock2create_struct c{&par, &r, nullptr};
    syssock2create(&c);
    EXPECT_EQ(c.SysSock2Create, RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSock2InstanceCount(), before);

    par.parameterType = 7;
    syssock2create_struct none{&par, &r, reinterpret_cast<RTS_HANDLE>(0x55)};
    syssock2create(&none);
    EXPECT_EQ(none.SysSock2Create, reinterpret_cast<RTS_HANDLE>(0x55)) << "an unknown type does nothing";
}

TEST_F(SocketClass, SyslogBackendAcceptsEntriesAndReportsNotSupported)
{
    RTS_RESULT r = 99;
    IBase *inst = CMCreateInstance(SYSSOCKET_CLASS, &r);
    ASSERT_NE(inst, nullptr);
    auto *log = static_cast<ICmpLogBackend *>(inst->QueryInterface(inst, LOG_ITF_BACKEND, &r));
    ASSERT_NE(log, nullptr);
    LogOptions o{};
    strcpy(o.szName, LOG_STD_LOGGER_NAME);
    RTS_HANDLE b = log->ILogBackendCreate(nullptr, SYSSOCKET_CLASS, &o);
    EXPECT_EQ(b, reinterpret_cast<RTS_HANDLE>(1));
    LogEntry e{};
    r = 99;
    EXPECT_EQ(log->ILogBackendAdd(b, &o, &e, &r), b);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NOT_SUPPORTED);
    EXPECT_EQ(log->ILogBackendDelete(b), (RTS_RESULT)ERR_OK);
    CMDeleteInstance2(SYSSOCKET_CLASS, inst);
}

} // namespace
