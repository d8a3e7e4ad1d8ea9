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
#include <string>
#include <vector>

namespace {

// Drives the socket component inside a started runtime, by filling the call records of the
// syssock2 functions and checking what the calls write back. Create hands out an interface pointer
// as its handle; its pBase leads to the instance, and the instance's hInstance holds the OS socket
// that the interface functions take. Result fields are preset to values the call should not leave
// there, so a check proves that the call wrote them. Instance counts are compared with a value
// taken inside the same test, which keeps the checks independent of instances that exist already.
class SocketClass : public rtstest::CmRuntimeFixture
{
protected:
    void SetUp() override
    {
        // Appends the socket component to the core list before the start. A failed start is fatal
        // here, so gtest skips the test body.
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysSocket", SysSocket__Entry, 0});
        ASSERT_EQ(startCm(rows), (RTS_RESULT)ERR_OK);
    }
    static SysSocket2_Parameter udp()
    {
        // Value-initialised, so what is not set below stays zero. Tests change single fields of
        // the returned copy, such as i32Type for a TCP or a refused socket.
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
    // The outcome comes back twice: the result code through the pointer to r, the new handle in
    // the last field.
    syssock2create_struct c{&par, &r, nullptr};
    syssock2create(&c);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(c.SysSock2Create));
    EXPECT_EQ(SysSock2InstanceCount(), before + 1);

    // The handle is the interface pointer itself, not a descriptor. Going through pBase to
    // hInstance yields the OS handle, which has to be passed to the interface functions again.
    auto *itf = static_cast<ISysSocket2 *>(c.SysSock2Create);
    IBase *inst = itf->pBase;
    EXPECT_EQ(inst->ClassId, 309u);
    RTS_HANDLE os = inst->hInstance;
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(os));
    EXPECT_EQ(itf->ISysSock2GetClassId(os, &r), 309u);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    SOCKADDRESS a{};
    a.sin_family = AF_INET;
    // The port stays 0, so the kernel picks a free one and the bind cannot collide with another
    // program.
    a.sin_addr.S_un.S_addr = SysSockHtonl(INADDR_LOOPBACK);
    EXPECT_EQ(itf->ISysSock2Bind(os, &a, sizeof a), (RTS_RESULT)ERR_OK);
    // On a bad handle the class id is 0 and the reason is in r, which held ERR_OK from the call
    // before.
    EXPECT_EQ(itf->ISysSock2GetClassId(RTS_INVALID_HANDLE, &r), 0u);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);

    EXPECT_EQ(inst->QueryInterface(inst, 5, &r), nullptr);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NOT_SUPPORTED);

    // Close takes the pointer that create returned, not the OS handle. It deletes the instance, so
    // itf, inst and os must not be used after it.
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
    // The parameter type is still the accepted one, and the socket type alone is wrong. The count
    // must end where it began, or a failed create would leave an instance behind.
    par.specific.stdSockets.i32Type = 9;
    RTS_RESULT r = 99;
    syssock2create_struct c{&par, &r, nullptr};
    syssock2create(&c);
    EXPECT_EQ(c.SysSock2Create, RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(SysSock2InstanceCount(), before);

    par.parameterType = 7;
    // The preset 0x55 must survive: for an unknown parameter type the handle field is not even set
    // to RTS_INVALID_HANDLE. A caller therefore has to preset that field to recognise this case.
    syssock2create_struct none{&par, &r, reinterpret_cast<RTS_HANDLE>(0x55)};
    syssock2create(&none);
    EXPECT_EQ(none.SysSock2Create, reinterpret_cast<RTS_HANDLE>(0x55)) << "an unknown type does nothing";
}

// A TCP conversation on loopback through the syssock2 twins only: the accepted connection is
// an instance of the listening socket's class.
TEST_F(SocketClass, ATcpConversationThroughTheInstanceTwins)
{
    SysSocket2_Parameter par = udp();
    par.specific.stdSockets.i32Type = SOCK_STREAM;
    RTS_RESULT r = 99;
    syssock2create_struct ls{&par, &r, nullptr}, cs{&par, &r, nullptr};
    syssock2create(&ls);
    syssock2create(&cs);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(ls.SysSock2Create));
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(cs.SysSock2Create));
    RTS_HANDLE l = ls.SysSock2Create, c = cs.SysSock2Create;
    // Taken after the listener and the client exist. If the count was 0 at first, this is 2, the
    // accepted connection makes it 3, and closing all three brings it to 0, which is before - 2.
    int before = SysSock2InstanceCount();

    int one = 1;
    syssock2setoption_struct so{l, SOCKET_SOL, SOCKET_SO_REUSEADDR, reinterpret_cast<char *>(&one), 4, 99};
    syssock2setoption(&so);
    EXPECT_EQ(so.SysSock2SetOption, (RTS_RESULT)ERR_OK);
    // Starts at 0 so that a nonzero value must come from the call. Nonzero is all that is checked,
    // not the exact number.
    int got = 0;
    RTS_IEC_DINT gotLen = 4;
    syssock2getoption_struct go{l, SOCKET_SOL, SOCKET_SO_REUSEADDR, reinterpret_cast<char *>(&got), &gotLen, 99};
    syssock2getoption(&go);
    EXPECT_EQ(go.SysSock2GetOption, (RTS_RESULT)ERR_OK);
    EXPECT_NE(got, 0);

    SOCKADDRESS a{};
    a.sin_family = AF_INET;
    a.sin_addr.S_un.S_addr = SysSockHtonl(INADDR_LOOPBACK);
    syssock2bind_struct b{l, &a, sizeof a, 99};
    syssock2bind(&b);
    ASSERT_EQ(b.SysSock2Bind, (RTS_RESULT)ERR_OK);
    syssock2listen_struct li{l, 4, 99};
    syssock2listen(&li);
    ASSERT_EQ(li.SysSock2Listen, (RTS_RESULT)ERR_OK);
    // Bind used port 0, so the real port has to be read back into a. Connect then uses the same
    // record; without this step it would aim at port 0.
    RTS_IEC_DINT len = sizeof a;
    syssock2getsockname_struct sn{l, &a, &len, 99};
    syssock2getsockname(&sn);
    ASSERT_EQ(sn.SysSock2GetSockName, (RTS_RESULT)ERR_OK);
    // One thread can connect before it accepts, because the kernel completes the handshake for a
    // listening socket and queues the connection.
    syssock2connect_struct co{c, &a, sizeof a, 99};
    syssock2connect(&co);
    ASSERT_EQ(co.SysSock2Connect, (RTS_RESULT)ERR_OK);

    SOCKADDRESS peer{};
    // The length goes in as the room available and comes back as the size used, 16 bytes for an
    // IPv4 address.
    RTS_IEC_DINT peerLen = sizeof peer;
    syssock2accept_struct ac{l, &peer, &peerLen, &r, nullptr};
    syssock2accept(&ac);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(ac.SysSock2Accept));
    RTS_HANDLE s = ac.SysSock2Accept;
    EXPECT_EQ(SysSock2InstanceCount(), before + 1);
    EXPECT_EQ(static_cast<ISysSocket2 *>(s)->pBase->ClassId, 309u);
    EXPECT_EQ(peerLen, 16);
    // The address accept reported and the one asked for later must name the same client port.
    SOCKADDRESS p2{};
    RTS_IEC_DINT p2Len = sizeof p2;
    syssock2getpeername_struct pn{s, &p2, &p2Len, 99};
    syssock2getpeername(&pn);
    EXPECT_EQ(pn.SysSock2GetPeerName, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(p2.sin_port, peer.sin_port);

    char msg[] = "hello";
    syssock2send_struct se{c, msg, 5, 0, &r, 0};
    syssock2send(&se);
    EXPECT_EQ(se.SysSock2Send, 5);

    SOCKET_FD_SET set{};
    syssock2fdinit_struct fi{s, &set, 99};
    syssock2fdinit(&fi);
    EXPECT_EQ(fi.SysSock2FdInit, (RTS_RESULT)ERR_OK);
    // The five bytes are already sent, so select should return long before this second is over.
    // The limit keeps a failure from hanging the test.
    SOCKET_TIMEVAL tv{1, 0};
    RTS_IEC_DINT ready = 0;
    syssock2select_struct sel{s, 0, &set, nullptr, nullptr, &tv, &ready, 99};
    syssock2select(&sel);
    EXPECT_EQ(sel.SysSock2Select, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(ready, 1);
    syssock2fdisset_struct is{s, &set, 0};
    syssock2fdisset(&is);
    EXPECT_TRUE(is.SysSock2FdIsset);
    // Has to run before the receive below, which takes the five bytes out of the queue.
    RTS_IEC_DINT avail = 0;
    syssock2ioctl_struct io{s, SOCKET_FIONREAD, &avail, 99};
    syssock2ioctl(&io);
    EXPECT_EQ(io.SysSock2Ioctl, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(avail, 5);

    char in[8] = "";
    syssock2recv_struct re{s, in, sizeof in, 0, &r, 0};
    syssock2recv(&re);
    EXPECT_EQ(re.SysSock2Recv, 5);
    EXPECT_EQ(std::string(in, 5), "hello");
    // The connection is already established, so no address is given. Two bytes travel the other
    // way, from the accepted side to the client.
    syssock2sendto_struct st{s, msg, 2, 0, nullptr, 0, &r, 0};
    syssock2sendto(&st);
    EXPECT_EQ(st.SysSock2SendTo, 2);
    syssock2recvfrom_struct rf{c, in, sizeof in, 0, nullptr, 0, &r, 0};
    syssock2recvfrom(&rf);
    EXPECT_EQ(rf.SysSock2RecvFrom, 2);

    // The value 2 ends both directions. The client then reads 0 bytes with ERR_SOCK_CLOSED, so the
    // result code has to be read along with the count.
    syssock2shutdown_struct sh{s, 2, 99};
    syssock2shutdown(&sh);
    EXPECT_EQ(sh.SysSock2Shutdown, (RTS_RESULT)ERR_OK);
    syssock2recv(&(re = {c, in, sizeof in, 0, &r, 0}));
    EXPECT_EQ(re.SysSock2Recv, 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_SOCK_CLOSED);

    for (RTS_HANDLE h : {s, c, l}) {
        syssock2close_struct cl{h, 99};
        syssock2close(&cl);
        EXPECT_EQ(cl.SysSock2Close, (RTS_RESULT)ERR_OK);
    }
    EXPECT_EQ(SysSock2InstanceCount(), before - 2);
}

TEST_F(SocketClass, InstanceTwinsRefuseAMissingSocket)
{
    // Both values that stand for no socket are tried. The twins use the handle as an interface
    // pointer, so a missing check would show as a crash.
    for (RTS_HANDLE bad : {RTS_INVALID_HANDLE, static_cast<RTS_HANDLE>(nullptr)}) {
        RTS_RESULT r = 99;
        // The other arguments point to real storage, which leaves the handle as the reason for the
        // refusal.
        SOCKADDRESS a{};
        SOCKET_FD_SET set{};
        RTS_IEC_DINT n = 16;
        char buf[4];
        syssock2bind_struct b{bad, &a, 16, 99};
        syssock2bind(&b);
        syssock2connect_struct co{bad, &a, 16, 99};
        syssock2connect(&co);
        syssock2listen_struct li{bad, 1, 99};
        syssock2listen(&li);
        syssock2shutdown_struct sh{bad, 2, 99};
        syssock2shutdown(&sh);
        syssock2setoption_struct so{bad, 0xFFFF, 4, buf, 4, 99};
        syssock2setoption(&so);
        syssock2getoption_struct go{bad, 0xFFFF, 4, buf, &n, 99};
        syssock2getoption(&go);
        syssock2ioctl_struct io{bad, 1, &n, 99};
        syssock2ioctl(&io);
        syssock2select_struct se{bad, 0, &set, nullptr, nullptr, nullptr, &n, 99};
        syssock2select(&se);
        syssock2fdinit_struct fi{bad, &set, 99};
        syssock2fdinit(&fi);
        syssock2getpeername_struct pn{bad, &a, &n, 99};
        syssock2getpeername(&pn);
        syssock2getsockname_struct sn{bad, &a, &n, 99};
        syssock2getsockname(&sn);
        for (RTS_RESULT got : {b.SysSock2Bind, co.SysSock2Connect, li.SysSock2Listen, sh.SysSock2Shutdown,
                               so.SysSock2SetOption, go.SysSock2GetOption, io.SysSock2Ioctl, se.SysSock2Select,
                               fi.SysSock2FdInit, pn.SysSock2GetPeerName, sn.SysSock2GetSockName})
            EXPECT_EQ(got, (RTS_RESULT)ERR_PARAMETER);

        // The counts are preset to 7, so the 0 checked below was written by the call. r has to be
        // still 99 afterwards: with a missing socket these four calls report nothing but the
        // count.
        syssock2recv_struct re{bad, buf, 4, 0, &r, 7};
        syssock2recv(&re);
        syssock2send_struct sd{bad, buf, 4, 0, &r, 7};
        syssock2send(&sd);
        syssock2recvfrom_struct rf{bad, buf, 4, 0, &a, 16, &r, 7};
        syssock2recvfrom(&rf);
        syssock2sendto_struct st{bad, buf, 4, 0, &a, 16, &r, 7};
        syssock2sendto(&st);
        for (RTS_INTPTR got : {re.SysSock2Recv, sd.SysSock2Send, rf.SysSock2RecvFrom, st.SysSock2SendTo})
            EXPECT_EQ(got, 0);
        EXPECT_EQ(r, 99u) << "counts leave the result alone";
        syssock2fdisset_struct is{bad, &set, 1};
        syssock2fdisset(&is);
        EXPECT_FALSE(is.SysSock2FdIsset);
        // Unlike the four calls above, accept does write r. It has to come after the check for 99.
        syssock2accept_struct ac{bad, &a, &n, &r, nullptr};
        syssock2accept(&ac);
        EXPECT_EQ(ac.SysSock2Accept, RTS_INVALID_HANDLE);
        EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    }
    syssock2bind(nullptr);  // a null record does nothing
}

TEST_F(SocketClass, InstancesBeyondTheStaticAreaComeFromTheHeapAndAllGoBack)
{
    int before = SysSock2InstanceCount();
    std::vector<IBase *> made;
    RTS_RESULT r = 99;
    // Twelve reaches the heap path as long as the static area holds fewer instances. If that area
    // grows, this number must grow with it.
    for (int i = 0; i < 12; ++i) {
        IBase *inst = CMCreateInstance(SYSSOCKET_CLASS, &r);
        ASSERT_NE(inst, nullptr) << i;
        EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
        EXPECT_EQ(inst->iRefCount, 1);
        // Creating an instance directly opens no OS socket. It starts with one reference and an
        // invalid handle, and it can be deleted in that state.
        EXPECT_EQ(inst->hInstance, RTS_INVALID_HANDLE);
        made.push_back(inst);
    }
    EXPECT_EQ(SysSock2InstanceCount(), before + 12);
    // Both calls return the new count, here 2 and then 1. The pair is balanced, so the instance
    // reaches its deletion with its single first reference.
    EXPECT_EQ(made[3]->AddRef(made[3]), 2u);
    EXPECT_EQ(made[3]->Release(made[3]), 1u);
    for (IBase *inst : made)
        EXPECT_EQ(CMDeleteInstance2(SYSSOCKET_CLASS, inst), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(SysSock2InstanceCount(), before);
    // Stopped by hand rather than at teardown, so that the messages of the shutdown are in the log
    // when it is searched.
    stopCm();
    EXPECT_FALSE(log.contains("leak")) << "every block went back before the pool was deleted";
}

TEST_F(SocketClass, SyslogBackendAcceptsEntriesAndReportsNotSupported)
{
    RTS_RESULT r = 99;
    IBase *inst = CMCreateInstance(SYSSOCKET_CLASS, &r);
    ASSERT_NE(inst, nullptr);
    // This local hides the fixture's log member used in the test above. The interface comes from
    // an instance without a socket, since the backend calls below need none.
    auto *log = static_cast<ICmpLogBackend *>(inst->QueryInterface(inst, LOG_ITF_BACKEND, &r));
    ASSERT_NE(log, nullptr);
    LogOptions o{};
    strcpy(o.szName, LOG_STD_LOGGER_NAME);
    // The backend handle is the fixed value 1, not a pointer, so it must not be followed.
    RTS_HANDLE b = log->ILogBackendCreate(nullptr, SYSSOCKET_CLASS, &o);
    EXPECT_EQ(b, reinterpret_cast<RTS_HANDLE>(1));
    LogEntry e{};
    r = 99;
    // Add returns the handle it was given even though nothing is sent. The code in r is the only
    // sign of that, which is why r is reset to 99 first.
    EXPECT_EQ(log->ILogBackendAdd(b, &o, &e, &r), b);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NOT_SUPPORTED);
    EXPECT_EQ(log->ILogBackendDelete(b), (RTS_RESULT)ERR_OK);
    CMDeleteInstance2(SYSSOCKET_CLASS, inst);
}

} // namespace
