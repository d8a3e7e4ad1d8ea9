// The V2 interface kinds refuse: status "not supported", every operation they supply -1 with
// its out parameters untouched, and the gateway kind's records its own.
#include <PLCComV2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

struct KindCase
{
    const char *name;
    std::function<CPLCComBase *(PlcConfig *, PlcDeviceDesc *)> make;
};

const KindCase kKinds[] = {
    {"Sim", [](PlcConfig *c, PlcDeviceDesc *d) { return new CPLCComSim(c, d, RTS_INVALID_HANDLE); }},
    {"ARTI", [](PlcConfig *c, PlcDeviceDesc *d) { return new CPLCComARTI(c, d, RTS_INVALID_HANDLE); }},
    {"Gateway", [](PlcConfig *c, PlcDeviceDesc *d) { return new CPLCComGateway(c, d, RTS_INVALID_HANDLE); }},
    {"Direct", [](PlcConfig *c, PlcDeviceDesc *d) { return new CPLCComDirect(c, d, RTS_INVALID_HANDLE); }},
};

class V2Kind : public ::testing::TestWithParam<KindCase>
{
protected:
    void SetUp() override
    {
        config.pszName = UtlStrDup("Press");
        config.gwc = new GatewayConnection();
        config.gwc->pszAddress = UtlStrDup("127.0.0.1");
        config.gwc->pszPassword = UtlStrDup("secret");
        com.reset(GetParam().make(&config, &device));
    }

    PlcConfig config;
    PlcDeviceDesc device;
    std::unique_ptr<CPLCComBase> com;
};

TEST_P(V2Kind, IsNotSupported)
{
    EXPECT_EQ(com->GetStatus(), PLCCOMSTATUS_NOT_SUPPORTED);
}

TEST_P(V2Kind, OperationsRefuseAndLeaveOutParameters)
{
    CPLCComBase &c = *com;
    char szName[8] = "keep";
    PlcSymbolDesc *pSymbols = reinterpret_cast<PlcSymbolDesc *>(0x1234);
    PlcVarValue **ppValues = reinterpret_cast<PlcVarValue **>(0x1234);
    uint32_t ul = 77, ul2 = 78;
    int bSync = 5;
    long lResult = 4711;
    char *names[] = {szName};
    unsigned char *values[] = {reinterpret_cast<unsigned char *>(szName)};
    HVARLIST list = reinterpret_cast<HVARLIST>(0x10);

    EXPECT_EQ(c.Open(), -1);
    EXPECT_EQ(c.Close(), -1);
    EXPECT_EQ(c.Login(), -1);
    EXPECT_EQ(c.Logout(), -1);
    EXPECT_EQ(c.CheckProjectIds(), -1);
    EXPECT_EQ(c.GetPlcProjectName(szName, sizeof(szName)), -1);
    EXPECT_EQ(c.LoadSymbols(), -1);
    EXPECT_EQ(c.DeleteSymbols(), -1);
    EXPECT_EQ(c.GetSymbols(&pSymbols, &ul), -1);
    EXPECT_EQ(c.DefineVarList(names, 1, 1, 0, &lResult), nullptr);
    EXPECT_EQ(c.DeleteVarList(list, 0), -1);
    EXPECT_EQ(c.SendVarList(list, RTS_INVALID_HANDLE, RTS_INVALID_HANDLE, &bSync, 0, &ul2), -1);
    EXPECT_EQ(c.GetVarList(list, &ppValues, &ul), -1);
    EXPECT_EQ(c.GetValues(list, &ppValues, &ul), -1);
    EXPECT_EQ(c.WriteVarList(list, 1, values, &ul2), -1);
    EXPECT_EQ(c.WriteVars(names, 1, values, &ul2), -1);

    EXPECT_STREQ(szName, "keep");
    EXPECT_EQ(pSymbols, reinterpret_cast<PlcSymbolDesc *>(0x1234));
    EXPECT_EQ(ppValues, reinterpret_cast<PlcVarValue **>(0x1234));
    EXPECT_EQ(ul, 77u);
    EXPECT_EQ(ul2, 78u);
    EXPECT_EQ(bSync, 5);
    EXPECT_EQ(lResult, 4711);
}

TEST_P(V2Kind, SendServiceLeavesTheReplyAlone)
{
    unsigned char abyRequest[] = {16};
    unsigned char *pbyReply = nullptr;
    uint32_t ulReply = 99;
    EXPECT_EQ(com->SendService(abyRequest, sizeof(abyRequest), &pbyReply, &ulReply), -1);
    EXPECT_EQ(pbyReply, nullptr);
    EXPECT_EQ(ulReply, 99u);
    // The base services over it therefore fail without a reply to read.
    PLC_STATUS status = PLC_STATE_UNKNOWN;
    EXPECT_EQ(com->GetPlcStatus(&status), -1);
    EXPECT_EQ(status, PLC_STATE_UNKNOWN);
    ProjectInfoTag *pPrj = reinterpret_cast<ProjectInfoTag *>(0x1234);
    EXPECT_EQ(com->GetPrjInfo(&pPrj), -1);
    EXPECT_EQ(pPrj, nullptr);
}

INSTANTIATE_TEST_SUITE_P(PLCComV2, V2Kind, ::testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PLCComV2, OnlyTheGatewayRefusesTheInteractiveConfiguration)
{
    PlcConfig config;
    PlcDeviceDesc device;
    EXPECT_EQ(CPLCComGateway(nullptr, nullptr, RTS_INVALID_HANDLE).GetConfigInteractive(&config, &device), -1);
    EXPECT_EQ(CPLCComDirect(nullptr, nullptr, RTS_INVALID_HANDLE).GetConfigInteractive(&config, &device), -2);
}

class GatewayProbe : public CPLCComGateway
{
public:
    using CPLCComGateway::CPLCComGateway;
    using CPLCComGateway::m_DeviceDesc;
    using CPLCComGateway::m_gwc;
};

TEST(PLCComV2, GatewayKeepsItsOwnRecordsAndPassword)
{
    auto config = std::make_unique<PlcConfig>();
    config->gwc = new GatewayConnection();
    config->gwc->pszDeviceName = UtlStrDup("gw");
    config->gwc->pszAddress = UtlStrDup("127.0.0.1");
    config->gwc->ulPort = 1217;
    config->gwc->pszPassword = UtlStrDup("secret");
    auto device = std::make_unique<PlcDeviceDesc>();
    device->pszName = UtlStrDup("Tcp/Ip");
    device->ulNumParams = 1;
    device->ppd = new PlcParameterDesc[1]();
    device->ppd[0].pszName = UtlStrDup("Address");
    device->ppd[0].pParameter = new PlcParameter{PLC_PT_STRING, {}};
    device->ppd[0].pParameter->Value.psz = UtlStrDup("127.0.0.2");

    GatewayProbe gateway(config.get(), device.get(), RTS_INVALID_HANDLE);
    EXPECT_EQ(gateway.SetGWPwd("other"), -1);
    EXPECT_STREQ(gateway.m_gwc.pszPassword, "secret");

    // The caller's records go; the kind's copies stay whole.
    EXPECT_NE(gateway.m_gwc.pszAddress, config->gwc->pszAddress);
    config.reset();
    UtlDeletePlcDeviceDesc(device.get());
    device.reset();
    EXPECT_STREQ(gateway.m_gwc.pszDeviceName, "gw");
    EXPECT_STREQ(gateway.m_gwc.pszAddress, "127.0.0.1");
    EXPECT_EQ(gateway.m_gwc.ulPort, 1217u);
    EXPECT_STREQ(gateway.m_gwc.pszPassword, "secret");
    EXPECT_STREQ(gateway.m_DeviceDesc.pszName, "Tcp/Ip");
    char szAddress[32] = "";
    EXPECT_EQ(UtlStructReadString("Address", "", szAddress, sizeof(szAddress), &gateway.m_DeviceDesc), 1);
    EXPECT_STREQ(szAddress, "127.0.0.2");
}

} // namespace
