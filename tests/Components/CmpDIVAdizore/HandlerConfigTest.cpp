// The handler configured from its section of an INI file or text: the keys and their
// normalisation, device parameters, overloading, the name lookup, the printed configuration.
#include "HandlerRuntime.h"

#include <PLCComBase.h>

#include <dirent.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using plchtest::HandlerProbe;
using plchtest::HandlerRuntime;

// The index in the list is the controller's id, and the name found there selects the section: id 2
// gives Press and so [PLC:Press].
const char kServer[] = "[Server]\nPLCs=3\nPLC0=Alpha\nPLC1=Beta\nPLC2=Press\n";

// One section and what must come out of it. The check runs for the file form and for the text form
// with three line ends, so it may only rely on what both produce.
struct ConfigCase
{
    const char *name;
    std::string lines;  // the section [PLC:Press]
    std::function<void(const PlcConfig &, const PlcDeviceDesc &)> check;
};

std::string param(const PlcDeviceDesc &d, const char *name)
{
    char sz[256] = "";
    return UtlStructReadString(name, "<none>", sz, sizeof(sz), &d) ? sz : "<none>";
}

const ConfigCase kConfigs[] = {
    {"defaults", "interfacetype=ARTI\n",
     [](const PlcConfig &c, const PlcDeviceDesc &d) {
         EXPECT_STREQ(c.pszName, "Press");
         // The id is not read from the section: press() sets it beforehand, and the name above is
         // what the list holds at that index.
         EXPECT_EQ(c.ulId, 2u);
         EXPECT_EQ(c.it, IT_ARTI);
         EXPECT_EQ(c.ulTimeout, 10000u);
         EXPECT_EQ(c.ulNumTries, 3u);
         EXPECT_EQ(c.ulWaitTime, 0u);
         EXPECT_EQ(c.ulReconnectTime, 20000u);
         EXPECT_EQ(c.gwc, nullptr);
         EXPECT_EQ(d.ulNumParams, 0u);
     }},
    {"waittime_all_ones", "waittime=-1\nreconnecttime=-1\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) {
         // -1 is kept as all ones and is not scaled from seconds to milliseconds like other
         // values.
         EXPECT_EQ(c.ulWaitTime, 0xFFFFFFFFu);
         EXPECT_EQ(c.ulReconnectTime, 0xFFFFFFFFu);
     }},
    {"waittime_seconds", "waittime=5\nreconnecttime=3\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) {
         // Both keys are in seconds and the record is in milliseconds: 5 becomes 5000. The timeout
         // key, in contrast, is already in milliseconds.
         EXPECT_EQ(c.ulWaitTime, 5000u);
         EXPECT_EQ(c.ulReconnectTime, 3000u);
     }},
    // Times too long for the record keep the longest it holds; a negative one is none.
    {"huge_times", "timeout=" + std::string(249, '9') + "\nwaittime=4294968\nreconnecttime=99999999999\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) {
         // The time-out stops at the largest signed 32-bit value, even for a number of 249 digits.
         EXPECT_EQ(c.ulTimeout, 0x7FFFFFFFu);
         // 4294968 s are 4294968000 ms, 705 more than 32 bits hold, so this is the smallest number
         // of seconds that no longer fits. The limit is one below all ones, because all ones is
         // what -1 gives.
         EXPECT_EQ(c.ulWaitTime, 0xFFFFFFFEu);
         EXPECT_EQ(c.ulReconnectTime, 0xFFFFFFFEu);
     }},
    {"negative_times", "waittime=-2\nreconnecttime=-5\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) {
         EXPECT_EQ(c.ulWaitTime, 0u);
         // The negative time counts as 0, and 0 is then raised to the minimum of 1000 ms, as in
         // the next case. The wait time has no such minimum and stays 0.
         EXPECT_EQ(c.ulReconnectTime, 1000u);
     }},
    {"reconnecttime_zero", "interfacetype=DIRECT\nreconnecttime=0\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) { EXPECT_EQ(c.ulReconnectTime, 1000u); }},
    {"reconnecttime_zero_simulation", "interfacetype=SIMULATION\nreconnecttime=0\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) { EXPECT_EQ(c.ulReconnectTime, 20000u); }},
    {"reconnecttime_zero_simulation3", "interfacetype=SIMULATION3\nreconnecttime=0\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) { EXPECT_EQ(c.ulReconnectTime, 20000u); }},
    {"hex_timeout", "timeout=16#3E8\n", [](const PlcConfig &c, const PlcDeviceDesc &) { EXPECT_EQ(c.ulTimeout, 1000u); }},
    {"octal_and_binary", "timeout=8#11610\ntries=2#101\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) {
         // The number before # is the base: 8#11610 is 4096 + 512 + 384 + 8 = 5000, and 2#101 is
         // 5.
         EXPECT_EQ(c.ulTimeout, 5000u);
         EXPECT_EQ(c.ulNumTries, 5u);
     }},
    {"normalised", "timeout=500\ntries=0\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) {
         // Values below the minimum are raised to it: 500 ms to 1000 ms, and no try to one try.
         EXPECT_EQ(c.ulTimeout, 1000u);
         EXPECT_EQ(c.ulNumTries, 1u);
     }},
    {"c_hex_is_no_number", "buffersize=0x10\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) { EXPECT_EQ(c.ulBufferSize, 0u); }},
    {"key_case", "Timeout=2000\n", [](const PlcConfig &c, const PlcDeviceDesc &) { EXPECT_EQ(c.ulTimeout, 10000u); }},
    {"gateway_address_keeps_its_blank", "interfacetype=ARTI3\ngatewayaddress= 10.0.0.1\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) {
         // This interface type gets a gateway record, whereas the ARTI type of the first case has
         // none.
         ASSERT_NE(c.gwc, nullptr);
         EXPECT_STREQ(c.gwc->pszAddress, " 10.0.0.1");
         // No port is given, so the default depends on the interface type: 1217 here, 1210 for
         // GATEWAY in the next case.
         EXPECT_EQ(c.gwc->ulPort, 1217u);
         EXPECT_EQ(c.bLogin, 1);
     }},
    {"gateway_port_of_the_v2_gateway", "interfacetype=GATEWAY\ngateway=gw\ngatewaypassword=pw\n",
     [](const PlcConfig &c, const PlcDeviceDesc &d) {
         ASSERT_NE(c.gwc, nullptr);
         EXPECT_EQ(c.gwc->ulPort, 1210u);
         EXPECT_STREQ(c.gwc->pszDeviceName, "gw");
         EXPECT_STREQ(c.gwc->pszPassword, "pw");
         EXPECT_STREQ(d.pszInstance, "DefaultInstance");
     }},
    {"flags", "nologin=1\nactive=0\nmotorola=1\nprecheckidentity=1\nmax4version=4\nproject=P1\ndlldirectory=/x\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) {
         // The key is the inverse of the field: nologin=1 clears bLogin, which is otherwise set.
         EXPECT_EQ(c.bLogin, 0);
         EXPECT_EQ(c.bActive, 0);
         EXPECT_EQ(c.bMotorola, 1);
         EXPECT_EQ(c.bPreCheckIdentity, 1);
         // The single key max4version fills two fields, the version number and the type name on
         // the next line.
         EXPECT_EQ(c.ulHwVersion, 4u);
         EXPECT_STREQ(c.pszHwType, "HwTypeX4");
         EXPECT_STREQ(c.pszProjectName, "P1");
         EXPECT_STREQ(c.pszDllDirectory, "/x");
     }},
    {"logging_only_for_one", "logevents=2\nlogfilter=16#7\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) {
         // Only the value 1 switches logging to a file on; 2 does not count as true. The filter is
         // read regardless.
         EXPECT_EQ(c.bLogToFile, 0);
         EXPECT_EQ(c.ulLogFilter, 7u);
     }},
    {"unknown_interface", "interfacetype=arti\n",
     [](const PlcConfig &c, const PlcDeviceDesc &) { EXPECT_EQ(c.it, IT_INVALID); }},
    {"missing_parameter1", "parameters=2\nparameter0=A\nvalue0=x\nvalue1=y\n",
     [](const PlcConfig &, const PlcDeviceDesc &d) {
         // The count announces two, but value1 has no name to go with it, so the entry is dropped
         // and the count is corrected to 1.
         EXPECT_EQ(d.ulNumParams, 1u);
         EXPECT_EQ(param(d, "A"), "x");
     }},
    {"parameter_without_value", "parameters=3\nparameter0=A\nparameter1=B\nvalue1=b\nparameter2=C\nvalue2=c\n",
     [](const PlcConfig &, const PlcDeviceDesc &d) {
         // A has a name but no value and is left out. The rest close up, so B moves from index 1
         // to 0 and C from 2 to 1.
         ASSERT_EQ(d.ulNumParams, 2u);
         EXPECT_STREQ(d.ppd[0].pszName, "B");
         EXPECT_STREQ(d.ppd[1].pszName, "C");
     }},
    {"wide_device_name", "parameters=1\nparameter0=DeviceName\nvalue0=\\41\\00\\42\\00\n",
     [](const PlcConfig &, const PlcDeviceDesc &d) {
         ASSERT_EQ(d.ulNumParams, 1u);
         // DeviceName becomes a wide string. Each backslash and two hex digits give one byte, the
         // low byte first: 41 00 is the character A and 42 00 is B. The terminating 0 is not part
         // of the value text.
         ASSERT_EQ(d.ppd[0].pParameter->Type, PLC_PT_WSTRING);
         const RTS_WCHAR *pwsz = d.ppd[0].pParameter->Value.pwsz;
         EXPECT_EQ(pwsz[0], u'A');
         EXPECT_EQ(pwsz[1], u'B');
         EXPECT_EQ(pwsz[2], 0);
     }},
    {"brackets_end_the_section", "device=Tcp\nproject=a[b]c\ntimeout=2000\n",
     [](const PlcConfig &c, const PlcDeviceDesc &d) {
         EXPECT_STREQ(d.pszName, "Tcp");
         // The brackets in the project line end the section there. The device before it is read,
         // the project itself is not, and the time-out after it keeps its default of 10000.
         EXPECT_EQ(c.pszProjectName, nullptr);
         EXPECT_EQ(c.ulTimeout, 10000u);
     }},
    {"huge_parameter_count", "parameters=2000000000\nparameter0=A\nvalue0=x\n",
     [](const PlcConfig &, const PlcDeviceDesc &d) { EXPECT_EQ(d.ulNumParams, 1u); }},
    {"handler_flags_from_parameters", "parameters=1\nparameter0=ConnectOnly\nvalue0=1\n",
     [](const PlcConfig &, const PlcDeviceDesc &d) { EXPECT_EQ(param(d, "ConnectOnly"), "1"); }},
};

class HandlerConfig : public HandlerRuntime
{
protected:
    // A handler for controller 2 of the file or text.
    std::unique_ptr<HandlerProbe> press()
    {
        auto h = handler();
        // The id has to be set before SetConfig, which finds the controller's name, and through it
        // the section, by this index.
        h->config()->ulId = 2;
        return h;
    }
    static std::string text(const std::string &lines) { return std::string(kServer) + "[PLC:Press]\n" + lines; }
    // Null pointers on entry ask GetConfig for the handler's own records instead of copies, so the
    // caller must not free them. The function returns void because ASSERT_EQ needs that.
    static void records(HandlerProbe &h, PlcConfig *&pConfig, PlcDeviceDesc *&pDevice)
    {
        pConfig = nullptr;
        pDevice = nullptr;
        ASSERT_EQ(h.GetConfig(&pConfig, &pDevice), 0);
    }
};

class ConfigFile : public HandlerConfig, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigFile, ReadsTheSection)
{
    const std::string file = dir.write("plc.ini", text(GetParam().lines));
    auto h = press();
    ASSERT_EQ(h->SetConfig(file.c_str()), 0);
    PlcConfig *pConfig;
    PlcDeviceDesc *pDevice;
    // The records are fetched through GetConfig, so the checks see what a caller of the handler
    // would get.
    records(*h, pConfig, pDevice);
    GetParam().check(*pConfig, *pDevice);
}

// The text form gives the same records with each kind of line end.
TEST_P(ConfigFile, TextFormGivesTheSameWithAnyLineEnd)
{
    for (const char *eol : {"\n", "\r", "\r\n"}) {
        // Printed as an escaped literal, since a raw line end would be unreadable in the failure
        // message.
        SCOPED_TRACE(testing::PrintToString(std::string(eol)));
        std::string t = text(GetParam().lines);
        std::string converted;
        // Every line end of the text is replaced by the whole of eol, so with "\r\n" the text
        // grows by one character a line.
        for (char c : t)
            converted += c == '\n' ? std::string(eol) : std::string(1, c);
        auto h = press();
        // The length excludes the terminating 0, and the line end in use is passed along with the
        // text.
        ASSERT_EQ(h->SetConfig(converted.c_str(), static_cast<uint32_t>(converted.size()), eol), 0);
        PlcConfig *pConfig;
        PlcDeviceDesc *pDevice;
        records(*h, pConfig, pDevice);
        GetParam().check(*pConfig, *pDevice);
    }
}
INSTANTIATE_TEST_SUITE_P(HandlerConfig, ConfigFile, ::testing::ValuesIn(kConfigs),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HandlerConfig, MissingEntryOrFileGivesNoConfiguration)
{
    auto h = press();
    EXPECT_EQ(h->SetConfig(dir.file("missing.ini").c_str()), -1);
    EXPECT_EQ(h->GetState(), STATE_NO_CONFIGURATION);
    // The file is readable, but its list stops at index 0 and has no entry for id 2. The outcome
    // is the same as for a missing file.
    const std::string file = dir.write("other.ini", "[Server]\nPLCs=1\nPLC0=Alpha\n");
    auto other = press();
    EXPECT_EQ(other->SetConfig(file.c_str()), -1);
    EXPECT_EQ(other->GetState(), STATE_NO_CONFIGURATION);
}

TEST_F(HandlerConfig, TextFormWritesNoFile)
{
    // The runtime is up before the working folder changes: only the text form runs there.
    auto h = press();
    // A folder of its own, apart from the fixture's dir, so that it starts empty and any entry
    // found later was written by SetConfig.
    rtstest::TempDir work;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(work.path().c_str()), 0);
    const std::string t = text("timeout=3000\n");
    // An expectation and not an assertion: a failure must not leave the test before the working
    // folder, which belongs to the whole process, is set back.
    EXPECT_EQ(h->SetConfig(t.c_str(), static_cast<uint32_t>(t.size()), "\n"), 0);
    EXPECT_EQ(h->config()->ulTimeout, 3000u);
    EXPECT_EQ(chdir(previous), 0);
    DIR *pDir = opendir(work.path().c_str());
    ASSERT_NE(pDir, nullptr);
    int entries = 0;
    // readdir also returns the folder itself and its parent; these two are not counted.
    while (dirent *pEntry = readdir(pDir))
        if (std::string(pEntry->d_name) != "." && std::string(pEntry->d_name) != "..") {
            ADD_FAILURE() << pEntry->d_name;
            entries++;
        }
    closedir(pDir);
    EXPECT_EQ(entries, 0);
}

TEST_F(HandlerConfig, PlcIdByName)
{
    const std::string file = dir.write("plc.ini", text(""));
    auto h = handler();
    EXPECT_EQ(h->GetPlcIdbyName("Press", file.c_str()), 2u);
    EXPECT_EQ(h->GetPlcIdbyName("Alpha", file.c_str()), 0u);
    // The lookup is case-sensitive. Not found is all ones and not 0, since 0 is the valid id of
    // Alpha.
    EXPECT_EQ(h->GetPlcIdbyName("press", file.c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(h->GetPlcIdbyName(nullptr, file.c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(h->GetPlcIdbyName("Press", nullptr), 0xFFFFFFFFu);
    // Only the listed count is searched.
    const std::string two = dir.write("two.ini", "[Server]\nPLCs=2\nPLC0=A\nPLC1=B\nPLC2=Press\n");
    // PLC2=Press is in the file, but PLCs=2 limits the search to the indexes 0 and 1.
    EXPECT_EQ(h->GetPlcIdbyName("Press", two.c_str()), 0xFFFFFFFFu);
    // The handler made from a name reads its own section.
    SetSettingsFileName(settings.c_str());
    // No id is set here: the constructor looks the name up in the file and takes the id 2 from it.
    HandlerProbe byName("Press", file.c_str(), nullptr);
    EXPECT_EQ(byName.GetId(), 2u);
    EXPECT_STREQ(byName.GetName(), "Press");
}

TEST_F(HandlerConfig, OverloadingKeepsWhatTheFileDoesNotSet)
{
    auto h = press();
    PlcConfig config;
    config.ulId = 2;
    config.ulTimeout = 5000;
    // All ones is also a value the file form could reset to its default of 0, so it shows that the
    // old wait time is really kept.
    config.ulWaitTime = 0xFFFFFFFFu;
    config.pszProjectName = UtlStrDup("Keep");
    PlcDeviceDesc device;
    device.ulNumParams = 2;
    device.ppd = new PlcParameterDesc[2]();
    device.ppd[0].pszName = UtlStrDup("ConfigIsOverloadable");
    device.ppd[0].pParameter = new PlcParameter{PLC_PT_ULONG, {}};
    // This parameter, set to 1 in the records given first, makes the later file form add to them
    // instead of replacing them.
    device.ppd[0].pParameter->Value.dw = 1;
    device.ppd[1].pszName = UtlStrDup("Address");
    device.ppd[1].pParameter = new PlcParameter{PLC_PT_STRING, {}};
    device.ppd[1].pParameter->Value.psz = UtlStrDup("127.0.0.1");
    ASSERT_EQ(h->SetConfig(&config, &device), 0);
    // The handler holds its own copy of the device description, so this one can be freed at once;
    // Address still turns up in the records below.
    UtlDeletePlcDeviceDesc(&device);

    const std::string file = dir.write("over.ini", text("tries=7\nparameters=1\nparameter0=Port\nvalue0=11740\n"));
    ASSERT_EQ(h->SetConfig(file.c_str()), 0);
    PlcConfig *pConfig;
    PlcDeviceDesc *pDevice;
    records(*h, pConfig, pDevice);
    // Only tries comes from the file. The time-out stays at 5000 and does not fall back to the
    // default of 10000 that an absent key gives otherwise.
    EXPECT_EQ(pConfig->ulNumTries, 7u);
    EXPECT_EQ(pConfig->ulTimeout, 5000u);
    EXPECT_EQ(pConfig->ulWaitTime, 0xFFFFFFFFu);
    EXPECT_STREQ(pConfig->pszProjectName, "Keep");
    // The file's parameter comes first and the kept Address follows. The switch parameter itself
    // is not carried over, so the count is 2 and not 3.
    ASSERT_EQ(pDevice->ulNumParams, 2u);
    EXPECT_STREQ(pDevice->ppd[0].pszName, "Port");
    EXPECT_STREQ(pDevice->ppd[1].pszName, "Address");
    EXPECT_EQ(param(*pDevice, "ConfigIsOverloadable"), "<none>");
}

TEST_F(HandlerConfig, GetConfigCopiesOrHandsOutTheRecords)
{
    const std::string file = dir.write("plc.ini", text("timeout=3000\ndevice=Tcp\n"));
    auto h = press();
    ASSERT_EQ(h->SetConfig(file.c_str()), 0);
    PlcConfig copy;
    PlcDeviceDesc deviceCopy;
    // GetConfig goes by what the pointer holds on entry: a record of the caller is filled with a
    // copy, a null pointer is set to the handler's own record.
    PlcConfig *pCopy = &copy;
    PlcDeviceDesc *pDeviceCopy = &deviceCopy;
    ASSERT_EQ(h->GetConfig(&pCopy, &pDeviceCopy), 0);
    EXPECT_EQ(copy.ulTimeout, 3000u);
    // The strings are duplicated too: the copy's name lies at another address than the handler's.
    EXPECT_NE(copy.pszName, h->config()->pszName);
    EXPECT_STREQ(deviceCopy.pszName, "Tcp");
    UtlDeletePlcDeviceDesc(&deviceCopy);
    PlcConfig *pOwn = nullptr;
    // The device description is not wanted here, and null may be passed in its place.
    ASSERT_EQ(h->GetConfig(&pOwn, nullptr), 0);
    EXPECT_EQ(pOwn, h->config());
    // A record handed out stays valid across a new file form.
    ASSERT_EQ(h->SetConfig(file.c_str()), 0);
    // The second SetConfig refills the same record instead of allocating another. The name is read
    // again through the record, not from a string pointer kept from before.
    EXPECT_EQ(pOwn, h->config());
    EXPECT_STREQ(pOwn->pszName, "Press");
}

TEST_F(HandlerConfig, InteractiveAndSaving)
{
    auto h = handler();
    PlcConfig config;
    config.it = IT_GATEWAY;
    ASSERT_EQ(h->SetConfig(&config, nullptr), 0);
    // The result depends on the interface type: -1 for IT_GATEWAY, 11 for IT_ARTI3 and 8 for
    // IT_INVALID.
    EXPECT_EQ(h->SetConfigInteractive(), -1);
    config.it = IT_ARTI3;
    ASSERT_EQ(h->SetConfig(&config, nullptr), 0);
    EXPECT_EQ(h->SetConfigInteractive(), 11);
    // Written straight into the handler's own record, so the next call sees it without another
    // SetConfig.
    h->config()->it = IT_INVALID;
    EXPECT_EQ(h->SetConfigInteractive(), 8);
    EXPECT_EQ(h->SaveConfigInFile(dir.file("saved.ini").c_str()), -1);
    // The refused save must not leave an empty file behind; access fails when the file does not
    // exist.
    EXPECT_NE(access(dir.file("saved.ini").c_str(), F_OK), 0);
}

TEST_F(HandlerConfig, PrintedConfigurationHidesPasswords)
{
    auto h = loggingHandler("Press");
    ASSERT_EQ(h->SetLogFile(dir.file("press.log").c_str()), RESULT_OK);
    h->config()->ulId = 2;
    const std::string t = text("interfacetype=GATEWAY\nlogevents=1\nlogfilter=16#FFFFFFFF\nproject=Line\n"
                               "gateway=gw\ngatewayaddress=127.0.0.1\ngatewaypassword=gwsecret\ndevice=Tcp/Ip\n"
                               "parameters=2\nparameter0=Password\nvalue0=plcsecret\nparameter1=Address\n"
                               "value1=127.0.0.2\n");
    ASSERT_EQ(h->SetConfig(t.c_str(), static_cast<uint32_t>(t.size()), "\n"), 0);
    // Drops what SetConfig logged, so that the exact comparison below sees only the lines of
    // PrintConfig.
    log.clear();
    h->PrintConfig();
    std::vector<std::string> lines;
    // The other log classes are filtered out here, because the log filter lets all of them
    // through.
    for (const rtstest::LogLine &line : log.lines())
        if (line.classId == LOG_INFO)
            lines.push_back(line.text);
    // Number and order of the lines count. Values absent from the text appear with their defaults,
    // such as port 1210 and DefaultInstance. The password is masked in both places, in the gateway
    // record and as the value of the parameter named Password.
    const std::vector<std::string> expected = {
        "[Press]: ---------- Configuration ----------",
        "[Press]: DIVAdizore Version: 3.5.17.20",
        "[Press]: m_pPlcConfig->ulId = 2, m_pPlcConfig->pszName = Press",
        "[Press]: m_pPlcConfig->it = IT_GATEWAY, m_pPlcConfig->bActive = 1",
        "[Press]: m_pPlcConfig->bLogToFile = 1, m_pPlcConfig->ulLogFilter = 0xFFFFFFFF",
        "[Press]: m_pPlcConfig->bMotorola = 0, m_pPlcConfig->bLogin = 1",
        "[Press]: m_pPlcConfig->ulBufferSize = 0, m_pPlcConfig->bPreCheckIdentity = 0",
        "[Press]: m_pPlcConfig->ulHwVersion = 0",
        "[Press]: m_pPlcConfig->ulTimeout = 10000, m_pPlcConfig->ulNumTries = 3",
        "[Press]: m_pPlcConfig->ulWaitTime = 0, m_pPlcConfig->ulReconnectTime = 20000",
        "[Press]: m_pPlcConfig->pszProjectName = Line",
        "[Press]: m_pPlcConfig->gwc->pszDeviceName = gw",
        "[Press]: m_pPlcConfig->gwc->pszAddress = 127.0.0.1, m_pPlcConfig->gwc->ulPort = 1210",
        "[Press]: m_pPlcConfig->gwc->pszPassword = XXX :-)",
        "[Press]: m_pDeviceDesc->pszName = Tcp/Ip",
        "[Press]: m_pDeviceDesc->pszInstance = DefaultInstance",
        "[Press]: m_pDeviceDesc->ulNumParams = 2",
        "[Press]: parameter0 = Password, value0 = XXX :-)",
        "[Press]: parameter1 = Address, value1 = 127.0.0.2",
        "[Press]: -----------------------------------",
    };
    EXPECT_EQ(lines, expected);
    // Both passwords in the text end in this word, so one search covers them, and it runs over the
    // whole log and not just the lines compared above.
    EXPECT_FALSE(log.contains("secret"));
    // The passwords stay in the records: stored files rely on them.
    EXPECT_STREQ(h->config()->gwc->pszPassword, "gwsecret");
}

} // namespace
