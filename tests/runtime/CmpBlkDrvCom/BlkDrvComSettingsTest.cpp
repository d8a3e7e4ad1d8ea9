// The port table from the settings (both key formats), the one write-back the driver makes,
// the driver's life with its thread, and its fault handler.
#include "BlkDrvComFixture.h"

#include <chrono>
#include <thread>

using namespace rtstest;

namespace {

struct SettingsCase
{
    const char *name;
    Keys keys;
    RTS_UI32 entries;
    COMPORT_OPERATION op;  // of entry 0 after the start
    RTS_I32 nPort;
    RTS_UI32 extension;
    RTS_UI8 localAddress;
    bool oldFormat;
    const char *iniLine;  // a line the INI file holds afterwards, or null
};

const SettingsCase kSettings[] = {
    {"no_settings", {}, 1, CPOP_PORT_UNUSED, 1, COM_EXT_NONE, 0, false, nullptr},
    {"old_keys", {{"ComPort", "1"}, {"LocalAddress", "7"}, {"EnableAutoAddressing", "1"}}, 1, CPOP_ACTIVE, 1,
     COM_EXT_AUTOADDR, 7, true, nullptr},
    {"local_address_255", {{"Com.0.Port", "1"}, {"Com.0.LocalAddress", "255"}}, 1, CPOP_ACTIVE, 1, COM_EXT_NONE, 0,
     false, "Com.0.LocalAddress=0"},
    {"old_local_address_255", {{"ComPort", "1"}, {"LocalAddress", "255"}}, 1, CPOP_ACTIVE, 1, COM_EXT_NONE, 0, true,
     "LocalAddress=0"},
    {"both_extensions", {{"Com.0.Port", "1"}, {"Com.0.EnableAutoAddressing", "1"},
                         {"Com.0.HalfDuplexAutoNegotiate", "1"}}, 1, CPOP_ACTIVE, 1, COM_EXT_HALFDUPLEX, 1, false,
     nullptr},
    {"address_defaults_to_port", {{"Com.0.Port", "2"}, {"Com.0.EnableAutoAddressing", "1"}}, 1, CPOP_ACTIVE, 2,
     COM_EXT_AUTOADDR, 2, false, nullptr},
    {"second_index_only", {{"Com.1.Port", "2"}}, 2, CPOP_PORT_UNUSED, 1, COM_EXT_NONE, 0, false, nullptr},
    {"port_without_device", {{"Com.0.Port", "9"}}, 1, CPOP_NONE, 9, COM_EXT_NONE, 9, false, nullptr},
    {"rts_toggle_record", {{"Com.0.Port", "1"}, {"Com.0.EnableRtsToggleHandshake", "1"}, {"Com.0.Baudrate", "9600"}},
     1, CPOP_ACTIVE, 1, COM_EXT_NONE, 1, false, nullptr},
    {"stop_bits_the_line_refuses", {{"Com.0.Port", "1"}, {"Com.0.Stopbit", "2"}}, 1, CPOP_NONE, 1, COM_EXT_NONE, 1,
     false, nullptr},
};

class ComSettings : public BlkDrvComFixture, public ::testing::WithParamInterface<SettingsCase>
{
};

TEST_P(ComSettings, BuildTheTable)
{
    const SettingsCase &c = GetParam();
    ASSERT_EQ(startDriver(c.keys), ERR_OK);
    EXPECT_EQ(g_com.nNumPorts, c.entries);
    EXPECT_EQ(port().pendingOp, c.op);
    EXPECT_EQ(port().nPort, c.nPort);
    EXPECT_EQ(port().ui32ProtocolExtensionType, c.extension);
    EXPECT_EQ(port().ucLocalAddr, c.localAddress);
    EXPECT_EQ(port().bUseOldSettingsFormat != 0, c.oldFormat);
    EXPECT_EQ(log.count("Successfully opened COM interface"), (c.op == CPOP_ACTIVE ? 1u : 0u) + (c.entries - 1));
    EXPECT_EQ(port().hNetwork != RTS_INVALID_HANDLE, c.op == CPOP_ACTIVE);
    if (c.iniLine != nullptr) {
        EXPECT_NE(iniText().find(std::string("\n") + c.iniLine + "\n"), std::string::npos) << iniText();
    }
    if (c.entries == 2) {
        EXPECT_EQ(port(1).pendingOp, CPOP_ACTIVE);
        EXPECT_EQ(port(1).nPort, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Com, ComSettings, ::testing::ValuesIn(kSettings),
                         [](const auto &info) { return std::string(info.param.name); });

// A peer on the line hands this node its address for the run; the settings stay as written.
TEST_F(BlkDrvComFixture, LearnedAddressLeavesTheSettingsAlone)
{
    for (const Keys &keys : {Keys{{"Com.0.Port", "1"}, {"Com.0.LocalAddress", "5"}, {"Com.0.EnableAutoAddressing", "1"}},
                             Keys{{"ComPort", "1"}, {"LocalAddress", "5"}, {"EnableAutoAddressing", "1"}}}) {
        ASSERT_EQ(startDriver(keys), ERR_OK);
        std::string before = iniText();
        ptys[0].write(addressFrame({12, 9, 0xF3, 0xF6}));
        cycles(3, 1);
        EXPECT_EQ(port().ucLocalAddr, 12);
        EXPECT_EQ(log.count("Reregister port <com>1</com>, local address: 0x0c"), 1u);
        EXPECT_EQ(iniText(), before);
        stopDriver();
        stopCm();
        EXPECT_EQ(iniText(), before);
        log.clear();
    }
}

// With its thread the driver carries blocks both ways, and starts and stops twice in one process.
TEST_F(BlkDrvComFixture, ThreadCarriesBlocksAndStopsCleanly)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(startDriver({{"Com.0.Port", "1"}, {"Com.0.EnableAutoAddressing", "0"},
                               {"Com.0.HalfDuplexAutoNegotiate", "0"}},
                              true),
                  ERR_OK);
        ASSERT_FALSE(RTS_HANDLE_IS_BAD(g_com.hTask));
        ProtocolRecorder layer4(PID_LAYER4);
        NODEADDRESS host{};
        ASSERT_EQ(RouterGetHostAddress(nullptr, &host), ERR_OK);
        PackageSpec spec;
        spec.receiver = bytesOf(host);
        spec.sender = {0x00, 0x01};
        spec.content = {'p', 'i', 'n', 'g'};
        ptys[0].write(blockFrame(buildPackage(spec)));
        ASSERT_EQ(sendBlock({'a', 'b', 'c'}), ERR_OK);
        Bytes out;
        for (int i = 0; i < 2000 && (layer4.deliveries().empty() || out.size() < 9); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Bytes part = ptys[0].read();
            out.insert(out.end(), part.begin(), part.end());
        }
        EXPECT_EQ(out, blockFrame({'a', 'b', 'c'}));
        ASSERT_EQ(layer4.deliveries().size(), 1u);
        EXPECT_EQ(layer4.deliveries()[0].content, spec.content);
        stopDriver();
        EXPECT_TRUE(RTS_HANDLE_IS_BAD(g_com.hTask));
        stopCm();
        EXPECT_EQ(log.count("Pool leak"), 0u);
    }
}

// A fault in the thread is logged and stops the driver: no new thread on a table the fault may
// have left half written, and the router's blocks are refused from then on.
TEST_F(BlkDrvComFixture, FaultStopsTheDriver)
{
    ASSERT_EQ(startDriver({{"Com.0.Port", "1"}, {"Com.0.EnableAutoAddressing", "0"},
                           {"Com.0.HalfDuplexAutoNegotiate", "0"}},
                          true),
              ERR_OK);
    RTS_HANDLE task = g_com.hTask;
    RegContext ctx{0x1234, 0x5678, 0x9ABC};
    EXPECT_EQ(CmpBlkDrvComExceptionHandler(task, 11, ctx), ERR_FAILED);
    EXPECT_EQ(log.count("*EXCEPTION* task=<task>BlkDrvCom</task>, IP=<IP>0x1234</IP>, BP=<BP>0x5678</BP>, "
                        "SP=<SP>0x9abc</SP>"),
              1u);
    EXPECT_EQ(g_com.hTask, task) << "no new thread";
    EXPECT_EQ(sendBlock({'a'}), ERR_FAILED);
    // Nothing works the line any more, neither the thread (once its pass in flight is done)
    // nor the communication cycle.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ptys[0].write(framed('<', {0x01}, '>'));
    commCycle(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ComLock();
    RTS_I32 pos = port().rec.nPos;
    ComUnlock();
    EXPECT_EQ(pos, 0) << "the block was not read";
    EXPECT_TRUE(ptys[0].read().empty());
}

} // namespace

namespace {

// A line that goes away: the write error closes the port and unregisters it; reopening is
// tried every 1500 ms without a log entry of its own.
TEST_F(BlkDrvComFixture, WriteErrorClosesThePortAndReopeningIsRetried)
{
    ASSERT_EQ(startDriver({{"Com.0.Port", "1"}}), ERR_OK);
    ASSERT_NE(port().hNetwork, RTS_INVALID_HANDLE);
    close(ptys[0].master);
    ptys[0].master = -1;
    ASSERT_EQ(sendBlock({1}), ERR_OK);
    cycles(1, 0);
    EXPECT_EQ(log.count("Send: SysComWrite failed with result <result>1</result>"), 1u);
    EXPECT_EQ(log.count("Close port <com>1</com>"), 1u);
    EXPECT_EQ(port().hNetwork, RTS_INVALID_HANDLE);
    EXPECT_EQ(port().pendingOp, CPOP_OPEN);
    EXPECT_EQ(sendBlock({1}), ERR_FAILED);
    cycles(1, 0);
    EXPECT_EQ(port().pendingOp, CPOP_NONE);
    RTS_UI32 failedAt = port().ulLastAction;
    clock.advanceMs(failedAt + 1500 - SysTimeGetMs());
    cycles(1, 0);
    EXPECT_EQ(port().pendingOp, CPOP_NONE);
    cycles(1, 1);
    EXPECT_EQ(port().pendingOp, CPOP_OPEN);
    cycles(1, 0);
    EXPECT_EQ(port().pendingOp, CPOP_NONE);
    EXPECT_EQ(log.count("Successfully opened COM interface"), 1u);
}

} // namespace

namespace {

// Without its thread the communication cycle runs the driver.
TEST_F(BlkDrvComFixture, CommunicationCycleStandsInForAMissingThread)
{
    ASSERT_EQ(startDriver({{"Com.0.Port", "1"}}), ERR_OK);
    ASSERT_TRUE(RTS_HANDLE_IS_BAD(g_com.hTask));
    ASSERT_EQ(sendBlock({'a', 'b', 'c'}), ERR_OK);
    commCycle();
    EXPECT_EQ(ptys[0].read(), blockFrame({'a', 'b', 'c'}));
}

} // namespace
