// Two nodes, each a forked process with the router and the serial-line driver on its own
// pseudo-terminal; a relay thread joins the two far ends into one line. The nodes agree on
// their addresses (or on half-duplex roles) and exchange packages both ways.
#include "BlkDrvComFixture.h"
#include "rtstest/Process.h"

#include <sys/wait.h>

#include <poll.h>
#include <termios.h>

#include <set>

#include <atomic>
#include <chrono>
#include <thread>

using namespace rtstest;

namespace {

// Copies every byte between the two far ends until stopped.
class Relay
{
public:
    Relay(int a, int b) : m_thread([this, a, b] { run(a, b); }) {}
    ~Relay()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run(int a, int b)
    {
        while (!m_stop) {
            pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (poll(fds, 2, 20) <= 0)
                continue;
            copy(a, b);
            copy(b, a);
        }
    }
    static void copy(int from, int to)
    {
        RTS_UI8 buf[1024];
        ssize_t n;
        while ((n = ::read(from, buf, sizeof buf)) > 0) {
            ssize_t done = 0;
            while (done < n) {
                ssize_t w = ::write(to, buf + done, static_cast<size_t>(n - done));
                if (w > 0)
                    done += w;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

constexpr int kNodeFailed = 1;

// One node: runs until it has received the peer's package and sent its own a few times more.
// Answers 10 + its half-duplex role, or kNodeFailed.
int runNode(const std::string &device, int localAddress, int peerAddress, bool halfDuplex)
{
    TempDir dir;
    IniWriter ini;
    ini.section("SysCom").key("Linux.Devicefile.1", device).key("Linux.Devicefile", dir.file("none"));
    ini.section("CmpBlkDrvCom").key("Com.0.Port", 1).key("Com.0.LocalAddress", localAddress);
    ini.key(halfDuplex ? "Com.0.HalfDuplexAutoNegotiate" : "Com.0.EnableAutoAddressing", 1);
    std::string path = ini.writeTo(dir, "node.cfg");
    LogCapture log;
    FakeLoader loader;
    loader.provide("CmpBlkDrvCom", CmpBlkDrvCom__Entry);
    std::vector<StaticComponent> rows = nodeComponents();
    rows.push_back({"", nullptr, 0});
    if (CMInit3(path.c_str(), rows.data(), CM_INIT_SETTINGS_OPTIONAL) != ERR_OK)
        return kNodeFailed;
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE hCmp = CMLoadComponent("CmpBlkDrvCom", &r);
    if (r != ERR_OK || CMInitComponent(hCmp) != ERR_OK)
        return kNodeFailed;
    int answer = kNodeFailed;
    {
        ProtocolRecorder layer4(PID_LAYER4);
        NETWORKADDRESS peerNet{};
        peerNet.nLength = 1;
        peerNet.address[0] = static_cast<RTS_UI8>(peerAddress);
        Bytes payload = {'f', 'r', 'o', 'm', static_cast<RTS_UI8>(localAddress)};
        int sentAfter = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until && sentAfter < 4) {
            CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
            NODEADDRESS peerNode{};
            if (RouterCalculateNodeAddr(RTR_BLKDRV_TYPE_COM, 8, &peerNet, &peerNode) == ERR_OK) {
                Bytes data = payload;
                PEERADDRESS to{AT_ABSOLUTE, 0, peerNode.nLength, peerNode.address};
                RTS_RESULT sent = RouterSend2(nullptr, to, PID_LAYER4, 0, RPRIO_NORMAL,
                                              PROTOCOL_DATA_UNIT{data.data(), static_cast<RTS_UI32>(data.size())}, 0);
                bool received = false;
                for (const Delivery &d : layer4.deliveries())
                    received |= d.content == Bytes{'f', 'r', 'o', 'm', static_cast<RTS_UI8>(peerAddress)};
                if (received && sent == ERR_OK)
                    ++sentAfter;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Serve the line a while longer: the peer may still need this node's answers for its
        // own last sends (in half duplex it cannot send at all once this node is gone).
        const auto linger = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (sentAfter >= 4 && std::chrono::steady_clock::now() < linger) {
            CMCallHook(CH_COMM_CYCLE, 0, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const COMPORT &p = g_com.ports[0];
        bool addressed = p.ucLocalAddr == localAddress && p.ucPeerAddr == peerAddress &&
                         p.ui32ProtocolExtensionType == (halfDuplex ? COM_EXT_HALFDUPLEX : COM_EXT_AUTOADDR);
        if (sentAfter >= 4 && addressed)
            answer = 10 + p.ucHdxRole;
        else
            fprintf(stderr, "node %d: sent after receipt %d, local %d, peer %d, extension %u, state %d\n",
                    localAddress, sentAfter, p.ucLocalAddr, p.ucPeerAddr, p.ui32ProtocolExtensionType,
                    static_cast<int>(p.pendingOp));
    }
    CMExitComponent(hCmp);
    CMExit();
    if (log.count("Pool leak") != 0)
        return kNodeFailed;
    return answer;
}

// Both children are forked before the relay thread starts: a child forked while another thread
// holds an allocator lock would wait on it for ever.
pid_t forkNode(const std::function<int()> &body)
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

ChildResult waitNode(pid_t pid)
{
    ChildResult r;
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid)
        return r;
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}

std::pair<ChildResult, ChildResult> runTwoNodes(bool halfDuplex)
{
    Pty a, b;
    // Raw from the start: a line that echoes would hand a node its own frames before the
    // driver sets the line up.
    for (const Pty *p : {&a, &b}) {
        termios t{};
        tcgetattr(p->slave, &t);
        cfmakeraw(&t);
        tcsetattr(p->slave, TCSANOW, &t);
    }
    pid_t pa = forkNode([&] { return runNode(a.device, 5, 9, halfDuplex); });
    pid_t pb = forkNode([&] { return runNode(b.device, 9, 5, halfDuplex); });
    Relay relay(a.master, b.master);
    ChildResult ra = waitNode(pa);
    ChildResult rb = waitNode(pb);
    return {ra, rb};
}

TEST(ComTwoNodes, AutomaticAddressingCarriesPackagesBothWays)
{
    auto r = runTwoNodes(false);
    EXPECT_TRUE(r.first.exited && r.first.code == 10) << r.first.code << " signal " << r.first.signal;
    EXPECT_TRUE(r.second.exited && r.second.code == 10) << r.second.code << " signal " << r.second.signal;
}

TEST(ComTwoNodes, HalfDuplexNegotiatesRolesAndCarriesPackagesBothWays)
{
    auto r = runTwoNodes(true);
    ASSERT_TRUE(r.first.exited && r.second.exited) << r.first.signal << " " << r.second.signal;
    std::set<int> roles = {r.first.code, r.second.code};
    EXPECT_EQ(roles, (std::set<int>{10 + COM_ROLE_INITIATOR, 10 + COM_ROLE_RESPONDER}));
}

} // namespace
