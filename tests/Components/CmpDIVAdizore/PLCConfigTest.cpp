#include <PLCConfig.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A device description built from rows, freed with the delete function as the handler does.
struct ParamRow
{
    const char *name;
    PlcParameterType type;
    uint32_t dw;
    const char *text;
};

class DeviceDesc
{
public:
    explicit DeviceDesc(std::initializer_list<ParamRow> rows)
    {
        desc.ulNumParams = static_cast<uint32_t>(rows.size());
        desc.ppd = rows.size() ? new PlcParameterDesc[rows.size()]() : nullptr;
        uint32_t i = 0;
        for (const ParamRow &row : rows) {
            PlcParameterDesc &pd = desc.ppd[i++];
            pd.pszName = UtlStrDup(row.name);
            pd.pParameter = new PlcParameter{};
            pd.pParameter->Type = row.type;
            if (row.type == PLC_PT_STRING)
                pd.pParameter->Value.psz = UtlStrDup(row.text);
            else if (row.type == PLC_PT_WSTRING)
                pd.pParameter->Value.pwsz = Widen(row.text);
            else if (row.type == PLC_PT_REAL)
                pd.pParameter->Value.r = 1.5f;
            else
                pd.pParameter->Value.dw = row.dw;
        }
    }
    ~DeviceDesc() { UtlDeletePlcDeviceDesc(&desc); }
    DeviceDesc(const DeviceDesc &) = delete;
    DeviceDesc &operator=(const DeviceDesc &) = delete;

    static RTS_WCHAR *Widen(const char *psz)
    {
        const size_t n = std::strlen(psz);
        RTS_WCHAR *pwsz = new RTS_WCHAR[n + 1];
        for (size_t i = 0; i <= n; i++)
            pwsz[i] = static_cast<RTS_WCHAR>(static_cast<unsigned char>(psz[i]));
        return pwsz;
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < desc.ulNumParams; i++)
            names.emplace_back(desc.ppd[i].pszName);
        return names;
    }

    PlcDeviceDesc desc;
};

TEST(PlcRecords, DefaultsOfTheConstructors)
{
    PlcConfig config;
    EXPECT_EQ(config.it, IT_ARTI);
    EXPECT_EQ(config.bActive, 1);
    EXPECT_EQ(config.bLogin, 1);
    EXPECT_EQ(config.bMotorola, 0);
    EXPECT_EQ(config.ulTimeout, 10000u);
    EXPECT_EQ(config.ulNumTries, 3u);
    EXPECT_EQ(config.ulReconnectTime, 20000u);
    EXPECT_EQ(config.ulLogFilter, 15u);
    EXPECT_EQ(config.gwc, nullptr);
    GatewayConnection gwc;
    EXPECT_EQ(gwc.ulPort, 1210u);
    PlcDeviceDesc desc;
    EXPECT_EQ(desc.ulNumParams, 0u);
    EXPECT_EQ(desc.ppd, nullptr);
}

struct ULongCase
{
    const char *name;
    const char *text;
    uint32_t expected;
};

const ULongCase kULongText[] = {
    {"hex", "16#2DCC", 11724},
    {"octal", "8#17", 15},
    {"binary", "2#101", 5},
    {"minus_one", "-1", 4294967295u},
    {"not_a_number", "abc", 0},
    {"decimal", "1217", 1217},
};

class ReadULongText : public ::testing::TestWithParam<ULongCase> {};

TEST_P(ReadULongText, ConvertsTheString)
{
    DeviceDesc dd({{"Port", PLC_PT_STRING, 0, GetParam().text}});
    EXPECT_EQ(UtlStructReadULong("Port", 77, &dd.desc), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(PlcRecords, ReadULongText, ::testing::ValuesIn(kULongText),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlcRecords, ReadULongTakesTheFirstMatchOnly)
{
    DeviceDesc dd({{"Other", PLC_PT_ULONG, 1, nullptr},
                   {"Rate", PLC_PT_REAL, 0, nullptr},
                   {"Rate", PLC_PT_ULONG, 9, nullptr},
                   {"Wide", PLC_PT_WSTRING, 0, "12"}});
    EXPECT_EQ(UtlStructReadULong("Rate", 44, &dd.desc), 44u);   // a REAL first gives the default
    EXPECT_EQ(UtlStructReadULong("Other", 44, &dd.desc), 1u);
    EXPECT_EQ(UtlStructReadULong("Wide", 44, &dd.desc), 44u);
    EXPECT_EQ(UtlStructReadULong("other", 44, &dd.desc), 44u);  // names are case-sensitive
    EXPECT_EQ(UtlStructReadULong(nullptr, 44, &dd.desc), 44u);
    EXPECT_EQ(UtlStructReadULong("Rate", 44, nullptr), 44u);
}

TEST(PlcRecords, ReadStringPassesOverOtherTypes)
{
    DeviceDesc dd({{"Rate", PLC_PT_REAL, 0, nullptr},
                   {"Rate", PLC_PT_ULONG, 1217, nullptr},
                   {"Name", PLC_PT_WSTRING, 0, "Line1"},
                   {"Host", PLC_PT_STRING, 0, "localhost"}});
    char sz[3] = {'x', 'x', 'x'};
    EXPECT_EQ(UtlStructReadString("Rate", "d", sz, sizeof(sz), &dd.desc), 1);
    EXPECT_STREQ(sz, "12");

    char szBig[32];
    EXPECT_EQ(UtlStructReadString("Name", "d", szBig, sizeof(szBig), &dd.desc), 1);
    EXPECT_STREQ(szBig, "Line1");
    EXPECT_EQ(UtlStructReadString("Host", "d", szBig, 5, &dd.desc), 1);
    EXPECT_STREQ(szBig, "loca");
    EXPECT_EQ(UtlStructReadString("Missing", "default", szBig, sizeof(szBig), &dd.desc), 0);
    EXPECT_STREQ(szBig, "default");

    std::strcpy(szBig, "kept");
    EXPECT_EQ(UtlStructReadString("Host", "d", szBig, 0, &dd.desc), 0);
    EXPECT_EQ(UtlStructReadString("Host", nullptr, szBig, sizeof(szBig), &dd.desc), 0);
    EXPECT_STREQ(szBig, "kept");
}

TEST(PlcRecords, ReadWStringWidensAndTerminates)
{
    DeviceDesc dd({{"Dev", PLC_PT_ULONG, 5, nullptr}, {"Dev", PLC_PT_STRING, 0, "abcdef"}});
    RTS_WCHAR wsz[4];
    const RTS_WCHAR wszDefault[] = {u'd', 0};
    EXPECT_EQ(UtlStructReadWString("Dev", wszDefault, wsz, 4, &dd.desc), 1);
    EXPECT_EQ(std::u16string(wsz), u"abc");
    EXPECT_EQ(UtlStructReadWString("None", wszDefault, wsz, 4, &dd.desc), 0);
    EXPECT_EQ(std::u16string(wsz), u"d");
    EXPECT_EQ(UtlStructReadWString("Dev", wszDefault, wsz, 0, &dd.desc), 0);
}

TEST(PlcRecords, RemoveParameterKeepsTheOrderOfTheRest)
{
    DeviceDesc dd({{"A", PLC_PT_ULONG, 1, nullptr},
                   {"Dup", PLC_PT_STRING, 0, "x"},
                   {"B", PLC_PT_ULONG, 2, nullptr},
                   {"Dup", PLC_PT_ULONG, 3, nullptr},
                   {"C", PLC_PT_ULONG, 4, nullptr}});
    UtlStructRemoveParameter("Dup", &dd.desc);
    EXPECT_EQ(dd.Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(UtlStructReadULong("C", 0, &dd.desc), 4u);

    DeviceDesc single({{"Only", PLC_PT_STRING, 0, "x"}});
    UtlStructRemoveParameter("Only", &single.desc);
    EXPECT_EQ(single.desc.ppd, nullptr);
    EXPECT_EQ(single.desc.ulNumParams, 0u);
}

TEST(PlcRecords, ConfigCopyIsDeepAndDropsEmptyStrings)
{
    PlcConfig src;
    src.ulId = 4;
    src.it = IT_ARTI3;
    src.bMotorola = 1;
    src.bPreCheckIdentity = 1;
    src.ulWaitTime = 0xFFFFFFFFu;
    src.ulLogFilter = 0x1F;
    src.pszName = UtlStrDup("PLC1");
    src.pszHwType = new char[1]{'\0'};  // "" as a caller may hand it in
    src.gwc = new GatewayConnection();
    src.gwc->pszAddress = UtlStrDup("10.0.0.1");
    src.gwc->ulPort = 1217;

    PlcConfig dest;
    dest.pszProjectName = UtlStrDup("old");
    ASSERT_EQ(UtlCopyPlcConfig(&dest, &src), 1);
    EXPECT_EQ(dest.ulId, 4u);
    EXPECT_EQ(dest.it, IT_ARTI3);
    EXPECT_EQ(dest.bMotorola, 1);
    EXPECT_EQ(dest.bPreCheckIdentity, 1);
    EXPECT_EQ(dest.ulWaitTime, 0xFFFFFFFFu);
    EXPECT_EQ(dest.ulLogFilter, 0x1Fu);
    ASSERT_NE(dest.pszName, nullptr);
    EXPECT_NE(dest.pszName, src.pszName);
    EXPECT_STREQ(dest.pszName, "PLC1");
    EXPECT_EQ(dest.pszHwType, nullptr);
    EXPECT_EQ(dest.pszProjectName, nullptr);
    ASSERT_NE(dest.gwc, nullptr);
    EXPECT_NE(dest.gwc, src.gwc);
    EXPECT_STREQ(dest.gwc->pszAddress, "10.0.0.1");
    EXPECT_EQ(dest.gwc->pszDeviceName, nullptr);
    EXPECT_EQ(dest.gwc->ulPort, 1217u);

    EXPECT_EQ(UtlCopyPlcConfig(nullptr, &src), 0);
    EXPECT_EQ(UtlCopyPlcConfig(&dest, nullptr), 0);
}

// The handler hands its own records out and may get them back as the source of a copy.
TEST(PlcRecords, SelfCopiesKeepTheRecord)
{
    GatewayConnection gwc;
    gwc.pszDeviceName = UtlStrDup("Gateway-1");
    gwc.pszPassword = UtlStrDup("secret");
    gwc.ulPort = 1217;
    EXPECT_EQ(UtlCopyGatewayConnection(&gwc, &gwc), 1);
    EXPECT_STREQ(gwc.pszDeviceName, "Gateway-1");
    EXPECT_STREQ(gwc.pszPassword, "secret");
    EXPECT_EQ(gwc.pszAddress, nullptr);
    EXPECT_EQ(gwc.ulPort, 1217u);

    PlcConfig config;
    config.pszName = UtlStrDup("PLC1");
    EXPECT_EQ(UtlCopyPlcConfig(&config, &config), 1);
    EXPECT_STREQ(config.pszName, "PLC1");

    DeviceDesc dd({{"A", PLC_PT_STRING, 0, "x"}});
    EXPECT_EQ(UtlCopyPlcDeviceDesc(&dd.desc, &dd.desc), 1);
    EXPECT_EQ(dd.Names(), std::vector<std::string>{"A"});
}

TEST(PlcRecords, DeviceDescCopyIsDeep)
{
    DeviceDesc src({{"Host", PLC_PT_STRING, 0, "h"},
                    {"Dev", PLC_PT_WSTRING, 0, "w"},
                    {"Port", PLC_PT_ULONG, 11740, nullptr},
                    {"Rate", PLC_PT_REAL, 0, nullptr}});
    src.desc.pszName = UtlStrDup("dev");
    DeviceDesc dest({{"Old", PLC_PT_STRING, 0, "o"}});
    ASSERT_EQ(UtlCopyPlcDeviceDesc(&dest.desc, &src.desc), 1);
    UtlDeletePlcDeviceDesc(&src.desc);  // the copy owns its own strings

    EXPECT_STREQ(dest.desc.pszName, "dev");
    EXPECT_EQ(dest.desc.pszInstance, nullptr);
    EXPECT_EQ(dest.Names(), (std::vector<std::string>{"Host", "Dev", "Port", "Rate"}));
    char sz[16];
    EXPECT_EQ(UtlStructReadString("Dev", "", sz, sizeof(sz), &dest.desc), 1);
    EXPECT_STREQ(sz, "w");
    EXPECT_EQ(UtlStructReadULong("Port", 0, &dest.desc), 11740u);
    EXPECT_EQ(dest.desc.ppd[3].pParameter->Value.r, 1.5f);
}

TEST(PlcRecords, DeletesTakeNullAndKeepScalars)
{
    DeletePlcParameter(nullptr);
    DeletePlcParameterDesc(nullptr);
    UtlDeletePlcDeviceDesc(nullptr);
    DeleteGatewayConnection(nullptr);
    UtlDeletePlcConfig(nullptr);

    PlcParameter param{};
    param.Type = PLC_PT_STRING;
    param.Value.psz = UtlStrDup("x");
    DeletePlcParameter(&param);
    EXPECT_EQ(param.Type, PLC_PT_STRING);
    EXPECT_EQ(param.Value.psz, nullptr);

    PlcConfig config;
    config.ulTimeout = 5;
    config.pszDllDirectory = UtlStrDup("/lib");
    config.gwc = new GatewayConnection();
    UtlDeletePlcConfig(&config);
    EXPECT_EQ(config.gwc, nullptr);
    EXPECT_EQ(config.pszDllDirectory, nullptr);
    EXPECT_EQ(config.ulTimeout, 5u);
}

} // namespace
