// The generated status codes: the standard's table, the layer's own codes and
// the severity tests. The drift test proves the header matches the schema
// file; this one pins the codes that callers branch on.
#include <opcua_identifiers.h>
#include <opcua_statuscodes.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Pins numeric values that callers compare against, partly at compile time and partly in tests. A
// changed number of standard codes stops the build here, while the table below feeds one test per
// code that checks its value and the four severity macros. The last test does the same for a few
// type and node identifiers.
static_assert(OpcUa_StatusCodes_StandardCount == 235, "the v1.04 table has 235 codes");

// code comes from the generated header and expected is written out by hand, so a changed header
// shows up as a mismatch.
struct CodeCase
{
    const char* name;
    std::uint32_t code;
    std::uint32_t expected;
};

// Builds the printed name and the constant from one word: CODE(BadTimeout, 0x800A0000) becomes
// {"BadTimeout", OpcUa_BadTimeout, 0x800A0000}.
#define CODE(xName, xValue) {#xName, OpcUa_##xName, xValue}

const CodeCase kCodes[] = {
    CODE(Good, 0x00000000),
    CODE(Uncertain, 0x40000000),
    CODE(Bad, 0x80000000),
    CODE(BadUnexpectedError, 0x80010000),
    CODE(BadInternalError, 0x80020000),
    CODE(BadOutOfMemory, 0x80030000),
    CODE(BadCommunicationError, 0x80050000),
    CODE(BadTimeout, 0x800A0000),
    CODE(BadNoCommunication, 0x80310000),
    CODE(BadTcpServerTooBusy, 0x807D0000),
    CODE(BadTcpNotEnoughResources, 0x80810000),
    CODE(BadTcpInternalError, 0x80820000),
    CODE(BadRequestInterrupted, 0x80840000),
    CODE(BadDisconnect, 0x80AD0000),
    CODE(BadConnectionClosed, 0x80AE0000),
    CODE(BadInvalidState, 0x80AF0000),
    CODE(BadSyntaxError, 0x80B60000),
    CODE(BadCertificateChainIncomplete, 0x810D0000),
    CODE(GoodCompletesAsynchronously, 0x002E0000),
    CODE(StartOfStackStatusCodes, 0xA0000000),
    CODE(BadSignatureInvalid, 0xA0010000),
    CODE(BadExtensibleParameterInvalid, 0xA0040000),
    CODE(BadExtensibleParameterUnsupported, 0xA0050000),
    CODE(BadHostUnknown, 0xA0060000),
    CODE(BadTooManyPosts, 0xA0070000),
    CODE(BadSecurityConfig, 0xA0080000),
    CODE(BadFileNotFound, 0xA0090000),
    CODE(BadContinue, 0xA00A0000),
    CODE(BadHttpMethodNotAllowed, 0xA00B0000),
    CODE(BadFileExists, 0xA00C0000),
    CODE(BadCryptoKeyTooShort, 0xA0120000),
    CODE(BadCryptoKeyTooLong, 0xA0130000),
    CODE(BadSignatureAlgorithmNotAllowed, 0xA0140000),
};

class StatusCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(StatusCode, ValueAndSeverity)
{
    const CodeCase& c = GetParam();
    EXPECT_EQ(c.code, c.expected);
    // The top two bits hold the severity: 00 is good, 01 uncertain, and a set top bit bad. The
    // layer's own codes from 0xA0000000 up have that bit set, so they count as bad like the
    // standard ones.
    EXPECT_EQ(OpcUa_IsBad(c.code), (c.expected & 0x80000000U) != 0);
    EXPECT_EQ(OpcUa_IsGood(c.code), (c.expected & 0xC0000000U) == 0);
    EXPECT_EQ(OpcUa_IsUncertain(c.code), (c.expected & 0xC0000000U) == 0x40000000U);
    EXPECT_EQ(OpcUa_IsNotGood(c.code), !OpcUa_IsGood(c.code));
}

INSTANTIATE_TEST_SUITE_P(Core, StatusCode, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Identifiers, TypeIdsTheSdkComparesAgainst)
{
    EXPECT_EQ(OpcUaId_Boolean, 1);
    EXPECT_EQ(OpcUaId_ServiceFault, 395);
    EXPECT_EQ(OpcUaId_ReadResponse, 632);
    // A type and its binary encoding have separate identifiers, here 632 and 634, and must not be
    // swapped in comparisons.
    EXPECT_EQ(OpcUaId_ReadResponse_Encoding_DefaultBinary, 634);
    EXPECT_EQ(OpcUaId_PublishResponse, 827);
    EXPECT_EQ(OpcUaId_EnumValueType, 7594);
    EXPECT_EQ(OpcUaId_OptionSet, 12755);
    EXPECT_EQ(OpcUaId_Server_ServerStatus_CurrentTime, 2258);
}

} // namespace
