// The component's functions for IEC code: all 74 twins in the externals table with their
// signature numbers, found by name in any case and with their signature; the TLS twins forward
// to the TLS functions and answer under their IEC names.
#include "RorIredOZETwins.h"

#include "rtstest/FrameDriver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

namespace {

TEST(RorIredOZETwins, AllSeventyFourAreRegisteredWithTheirSignatures)
{
    std::set<std::string> names;
    std::map<std::string, RTS_UI32> sig;
    for (const CMP_EXT_FUNCTION_REF *t = RorIredOZE__Info.pExternals; t->pfExtCall != nullptr; ++t) {
        EXPECT_TRUE(names.insert(t->pszExtCallName).second) << t->pszExtCallName;
        EXPECT_EQ(t->version, RTS_EXT_VERSION) << t->pszExtCallName;
        for (const char *c = t->pszExtCallName; *c; ++c)
            EXPECT_FALSE(std::isupper(static_cast<unsigned char>(*c))) << t->pszExtCallName;
        sig[t->pszExtCallName] = t->signature;
    }
    EXPECT_EQ(names.size(), 74u);
    EXPECT_EQ(sig["cmptlswrite"], 0xA1D9E8A7u);
    EXPECT_EQ(sig["cryptogetalgorithmbyid"], 0x3D0776D3u);
    EXPECT_EQ(sig["x509certgetbinary"], 0x6F7D6C42u);
    std::set<RTS_UI32> distinct;
    for (const auto &s : sig) {
        bool unchecked = s.first == "cryptogetasymmetrickeylength" || s.first == "x509certstoresearchgetfirst" ||
                         s.first == "x509certstoresearchgetnext";
        EXPECT_EQ(s.second == 0, unchecked) << s.first;
        if (!unchecked) {
            EXPECT_TRUE(distinct.insert(s.second).second) << s.first;
        }
    }

    rtstest::FrameDriver driver;
    ASSERT_EQ(driver.start({&RorIredOZE__Info}, false), 0u);
    RTS_VOID_FCTPTR fn = nullptr;
    for (const CMP_EXT_FUNCTION_REF *t = RorIredOZE__Info.pExternals; t->pfExtCall != nullptr; ++t) {
        std::string upper = t->pszExtCallName;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(driver.getApi(upper.c_str(), &fn, 1), 0u) << upper;
        EXPECT_EQ(fn, t->pfExtCall);
        EXPECT_EQ(driver.getApi(t->pszExtCallName, &fn, 1, t->signature, RTS_EXT_VERSION), 0u) << t->pszExtCallName;
    }
    driver.stop();
}

TEST(RorIredOZETwins, TlsTwinsAnswerUnderTheirIecNames)
{
    cmptlsclose_struct c{RTS_INVALID_HANDLE, 99};
    cmptlsclose(&c);
    EXPECT_NE(c.CmpTlsClose, 99u); // state or handle refused, answered in the record
    cmptlsbufferdatatosendavailable_struct a{RTS_INVALID_HANDLE, 7};
    cmptlsbufferdatatosendavailable(&a);
    EXPECT_EQ(a.CmpTlsBufferDataToSendAvailable, 0);
    RTS_IEC_RESULT r = 0;
    RTS_IEC_BYTE buf[4];
    cmptlsread_struct rd{RTS_INVALID_HANDLE, buf, (RTS_INTPTR)1 << 40, &r, 5};
    cmptlsread(&rd);
    EXPECT_EQ(rd.CmpTlsRead, 0);
    EXPECT_NE(r, 0u);
}

} // namespace
